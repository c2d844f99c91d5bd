#include "data/DeploymentSettings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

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

void readFile(const QString& path, DeploymentSettings& result)
{
    if (!QFileInfo::exists(path))
        return;
    QSettings file(path, QSettings::IniFormat);
    const bool exposed = othersMayRead(path);
    bool ignored = false;
    for (const Setting& setting : settings) {
        const QString key = u"Connection/"_s + QLatin1StringView(setting.key);
        if (!file.contains(key))
            continue;
        if (setting.secret && exposed) {
            ignored = true;
            continue;
        }
        result.*setting.value = file.value(key).toString();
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

}  // namespace norva::data
