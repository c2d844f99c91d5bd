#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <functional>

namespace norva::data {

// Where the library connects when it has to log on by itself (no host handle
// yet), and the role it then enables. Read from an INI file:
//
//   [Connection]
//   ServerName=/srv/norva/empresa.norvadb
//   UserName=NORVA
//   Password=...
//   RoleName=NORVA_USER
//   RolePassword=...
//
// The file is the one named by NORVA_SETTINGS, or norva/contabilizacao.ini in
// the user's configuration folder. The variables NORVA_SERVER_NAME,
// NORVA_USER_NAME, NORVA_PASSWORD, NORVA_ROLE_NAME and NORVA_ROLE_PASSWORD
// override the file. Passwords in a file that other users may read are
// ignored. None of the values is ever logged or shown.
struct DeploymentSettings {
    QString serverName;
    QString userName;
    QString password;
    QString roleName = QStringLiteral("NORVA_USER");
    QString rolePassword;

    // The last copy of a password wipes it (data/Wipe.h).
    ~DeploymentSettings();
    DeploymentSettings() = default;
    DeploymentSettings(const DeploymentSettings&) = default;
    DeploymentSettings& operator=(const DeploymentSettings&) = default;

    static DeploymentSettings load(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    static QString defaultPath();
};

// Where the library reads its deployment settings each time it needs them, so
// that a password is read for the log-on that uses it and not kept after.
class SettingsSource {
public:
    // Values the program holds itself (an embedding program's own, or a
    // test's); none at all by default.
    SettingsSource(DeploymentSettings values = {});  // NOLINT: a value is a source
    explicit SettingsSource(std::function<DeploymentSettings()> read) : read_(std::move(read)) {}
    // The settings file and the environment of the process, read anew on
    // every call.
    static SettingsSource ofProcess();

    DeploymentSettings read() const { return read_(); }

private:
    std::function<DeploymentSettings()> read_;
};

}  // namespace norva::data
