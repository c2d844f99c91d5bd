#include "data/DeploymentSettings.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "data/Logging.h"
#include "data/Wipe.h"

namespace norva::data {
namespace {

using namespace Qt::StringLiterals;

struct Setting {
    const char* key;
    const char* variable;
    QString DeploymentSettings::*value;
    bool secret;
};

constexpr Setting settings[] = {
    {"ServerName", "NORVA_SERVER_NAME", &DeploymentSettings::serverName, false},
    {"UserName", "NORVA_USER_NAME", &DeploymentSettings::userName, false},
    {"Password", "NORVA_PASSWORD", &DeploymentSettings::password, true},
    {"RoleName", "NORVA_ROLE_NAME", &DeploymentSettings::roleName, false},
    {"RolePassword", "NORVA_ROLE_PASSWORD", &DeploymentSettings::rolePassword, true},
};

bool othersMayRead(const QString& path)
{
#ifdef Q_OS_UNIX
    return QFileInfo(path).permissions().testAnyFlags(QFileDevice::ReadGroup | QFileDevice::ReadOther);
#else
    Q_UNUSED(path);
    return false;  // the user's profile folder is private there
#endif
}

// The whole file in one buffer that the caller wipes: read without Qt's
// device buffer, which would keep a copy of its own.
QByteArray fileBytes(const QString& path)
{
    QByteArray bytes;
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return bytes;
    struct stat status {};
    if (::fstat(file, &status) == 0 && status.st_size > 0) {
        bytes.resize(qsizetype(status.st_size));
        qsizetype filled = 0;
        while (filled < bytes.size()) {
            const ssize_t read = ::read(file, bytes.data() + filled, size_t(bytes.size() - filled));
            if (read < 0 && errno == EINTR)
                continue;
            if (read <= 0)
                break;
            filled += read;
        }
        bytes.truncate(filled);  // shrinking keeps the one buffer
    }
    ::close(file);
    return bytes;
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && std::isspace(static_cast<unsigned char>(text.front())))
        text = text.sliced(1);
    while (!text.isEmpty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.chop(1);
    return text;
}

// The [Connection] entries of an INI file. Read here rather than through
// QSettings, which keeps every file it parsed in a process-wide cache: an
// ignored file's passwords must not stay in memory, and no file's should.
// The file is parsed in its own bytes, so that only the values kept become
// strings: an ignored password is never copied. Values may be quoted; ';'
// and '#' start comment lines.
QHash<QString, QString> connectionEntries(const QString& path, bool keepSecrets)
{
    QHash<QString, QString> entries;
    QByteArray text = fileBytes(path);
    const QByteArrayView whole(text);
    bool inConnection = false;
    for (qsizetype start = 0; start < whole.size();) {
        qsizetype end = whole.indexOf('\n', start);
        if (end < 0)
            end = whole.size();
        const QByteArrayView line = trimmed(whole.sliced(start, end - start));
        start = end + 1;
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inConnection = QString::fromUtf8(line).compare(u"[Connection]"_s, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inConnection || equals < 0)
            continue;
        const QString key = QString::fromUtf8(trimmed(line.first(equals)));
        const bool secret = std::any_of(std::begin(settings), std::end(settings), [&key](const Setting& setting) {
            return setting.secret && key == QLatin1StringView(setting.key);
        });
        if (secret && !keepSecrets) {
            entries.insert(key, QString());  // present, and ignored
            continue;
        }
        QByteArrayView value = trimmed(line.sliced(equals + 1));
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.sliced(1, value.size() - 2);
        entries.insert(key, QString::fromUtf8(value));
    }
    text.fill('\0');  // the file's passwords go with the bytes
    return entries;
}

void readFile(const QString& path, DeploymentSettings& result)
{
    if (!QFileInfo::exists(path))
        return;
    const bool exposed = othersMayRead(path);
    const QHash<QString, QString> entries = connectionEntries(path, !exposed);
    bool ignored = false;
    for (const Setting& setting : settings) {
        const auto entry = entries.constFind(QLatin1StringView(setting.key));
        if (entry == entries.cend())
            continue;
        if (setting.secret && exposed) {
            ignored = true;
            continue;
        }
        result.*setting.value = *entry;
    }
    if (ignored)
        qCWarning(lcData).noquote() << path
                                    << "can be read by other users: its passwords are ignored (chmod 600 to use them)";
}

}  // namespace

DeploymentSettings::~DeploymentSettings()
{
    wipeIfLast(password);
    wipeIfLast(rolePassword);
}

QString DeploymentSettings::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/norva/contabilizacao.ini"_s;
}

DeploymentSettings DeploymentSettings::load(const QProcessEnvironment& environment)
{
    DeploymentSettings result;
    readFile(environment.value(u"NORVA_SETTINGS"_s, defaultPath()), result);
    for (const Setting& setting : settings) {
        const QString variable = QLatin1StringView(setting.variable);
        if (environment.contains(variable))
            result.*setting.value = environment.value(variable);
    }
    return result;
}

SettingsSource::SettingsSource(DeploymentSettings values)
    : read_([values = std::move(values)] { return values; })
{
}

SettingsSource SettingsSource::ofProcess()
{
    return SettingsSource([] { return DeploymentSettings::load(); });
}

}  // namespace norva::data
