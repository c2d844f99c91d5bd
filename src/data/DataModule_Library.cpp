#include "data/DataModule_Library.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

#include "data/ConnectionName.h"
#include "data/DataStatements.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/Wipe.h"

namespace norva::data {

TDataModule_Library* DataModule_Library = nullptr;

namespace {

using namespace Qt::StringLiterals;

// The company the connect step makes current: "DEFAULT COMPANY" as a decimal
// number in the workstation's notation, 1 when it is missing or not a number.
double defaultCompany(const ParameterList& params)
{
    QLocale workstation = QLocale::system();
    workstation.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double company = workstation.toDouble(params.value(u"DEFAULT COMPANY"_s).trimmed(), &ok);
    return ok ? company : 1.0;
}

// The role statement is built from two deployment settings. The role name
// must be a plain identifier and the password is quoted, so that neither can
// change the statement; the messages name the setting, never its value.
QStringList roleStatement(const DeploymentSettings& settings)
{
    static const QRegularExpression identifier(u"^[A-Za-z][A-Za-z0-9_$#]*$"_s);
    if (!identifier.match(settings.roleName).hasMatch())
        throw std::runtime_error("The setting RoleName is not a valid role name");
    if (settings.rolePassword.isEmpty())
        throw std::runtime_error("The setting RolePassword is not configured");
    if (settings.rolePassword.contains(u'"') || settings.rolePassword.contains(QRegularExpression(u"[\\x00-\\x1f]"_s)))
        throw std::runtime_error("The setting RolePassword holds a character that a role password cannot have");
    return statements::setRole(settings.roleName, settings.rolePassword);
}

// The role statement carries the password, so it runs as it is written, not
// prepared: Qt's rewriting of a prepared text for its bound values makes
// copies that it frees where nothing can wipe them. Once the statement is
// gone its text, shared by every holder, is wiped.
void enableRole(QSqlDatabase connection, const DeploymentSettings& settings)
{
    QStringList lines = roleStatement(settings);
    QString text = lines.takeFirst();
    QSqlError failure;
    {
        QSqlQuery query(connection);
        if (!query.exec(text))
            failure = query.lastError();
    }
    wipe(text);
    if (failure.isValid())
        throw DatabaseError(failure);
}

}  // namespace

TDataModule_Library::TDataModule_Library(DataModuleSetup setup)
    : Database1(connectionName()), setup_(std::move(setup))
{
    Database1.setParams(builtInParams(setup_.settings.read()));
    Database1.setPasswordSource([this] { return setup_.settings.read().password; });
    Database1.setAfterConnect([this](Database& sender) { Database1AfterConnect(sender); });
}

ParameterList TDataModule_Library::builtInParams(const DeploymentSettings& settings)
{
    return ParameterList({
        u"SERVER NAME="_s + settings.serverName,
        u"NET PROTOCOL=TNS"_s,
        u"OPEN MODE=READ/WRITE"_s,
        u"SCHEMA CACHE SIZE=8"_s,
        u"LANGDRIVER=BLLT1PT0"_s,
        u"SQLQRYMODE=SERVER"_s,
        u"SQLPASSTHRU MODE=SHARED AUTOCOMMIT"_s,
        u"SCHEMA CACHE TIME=-1"_s,
        u"MAX ROWS=-1"_s,
        u"BATCH COUNT=200"_s,
        u"ENABLE SCHEMA CACHE=FALSE"_s,
        u"SCHEMA CACHE DIR="_s,
        u"ENABLE BCD=FALSE"_s,
        u"ENABLE INTEGERS=FALSE"_s,
        u"LIST SYNONYMS=NONE"_s,
        u"ROWSET SIZE=20"_s,
        u"BLOBS TO CACHE=6144"_s,
        u"BLOB SIZE=8192"_s,
        u"USER NAME="_s + settings.userName,
        u"PASSWORD="_s,
        u"DEFAULT COMPANY=1"_s,
    });
}

void TDataModule_Library::DataModuleCreate()
{
    const QString path = QDir(setup_.hostFolder).filePath(u"traducaodevexpress.ini"_s);
    if (!QFileInfo::exists(path))
        return;
    cxLocalizer.loadFromFile(path);
    cxLocalizer.selectLanguage(1);
    if (setup_.installTranslator)
        setup_.installTranslator(cxLocalizer);
}

void TDataModule_Library::Database1AfterConnect(Database& sender)
{
    enableRole(sender.connection(), setup_.settings.read());
    Query query(connectionName());
    query.setSql(statements::setNlsParameters());
    query.execute();
    query.setSql(statements::setCompany());
    query.setFloat(u"empresa"_s, defaultCompany(sender.params()));
    query.execute();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    Query query(connectionName());
    query.setSql(statements::setCompany());
    query.setFloat(u"empresa"_s, codigo_empresa);
    query.execute();
}

}  // namespace norva::data
