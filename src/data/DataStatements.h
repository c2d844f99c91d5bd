#pragma once

#include <QString>
#include <QStringList>

// The statements of the connection and its shared helpers, as the database
// receives them. Functions rather than constants: some run from the library's
// load hook, before dynamic initialisation.
namespace norva::data::statements {

// The host's parameter rows, in position order, and their removal.
inline QStringList sessionParameters()
{
    return {QStringLiteral("select * from norva.norva_session where name like '*BDE*%' order by n_value")};
}

inline QStringList deleteSessionParameters()
{
    return {QStringLiteral("delete norva.norva_session where name like '*BDE*%'")};
}

// The role and password are checked by the caller: the password is quoted, so
// it cannot end the statement.
inline QStringList setRole(const QString& role, const QString& password)
{
    return {QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(role, password)};
}

inline QStringList setNlsParameters()
{
    return {QStringLiteral("BEGIN NORVA.SET_NLS_PARAMETERS; END;")};
}

inline QStringList setCompany()
{
    return {QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;")};
}

inline QStringList companyName()
{
    return {QStringLiteral("select RAZAO_SOCIAL NOME from NORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")};
}

inline QStringList currentCompany()
{
    return {QStringLiteral("select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual")};
}

inline QStringList serverDate()
{
    return {QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")};
}

}  // namespace norva::data::statements
