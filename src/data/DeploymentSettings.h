#pragma once

#include <QProcessEnvironment>
#include <QString>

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

    static DeploymentSettings load(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    static QString defaultPath();
};

}  // namespace norva::data
