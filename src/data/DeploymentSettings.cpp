#include "data/DeploymentSettings.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <algorithm>
#include <iterator>

#include "data/Logging.h"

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

// The [Connection] entries of an INI file. Read here rather than through
// QSettings, which keeps every file it parsed in a process-wide cache: an
// ignored file's passwords must not stay in memory, and no file's should.
// Values may be quoted; ';' and '#' start comment lines.
QHash<QString, QString> connectionEntries(const QString& path, bool keepSecrets)
{
    QHash<QString, QString> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QByteArray text = file.readAll();
    bool inConnection = false;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QString line = QString::fromUtf8(QByteArrayView(text).sliced(start, end - start)).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inConnection = line.compare(u"[Connection]"_s, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inConnection || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const bool secret = std::any_of(std::begin(settings), std::end(settings), [&key](const Setting& setting) {
            return setting.secret && key == QLatin1StringView(setting.key);
        });
        if (secret && !keepSecrets) {
            entries.insert(key, QString());  // present, and ignored
            continue;
        }
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        entries.insert(key, value);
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
