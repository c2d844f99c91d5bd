#include "SessionPackages.h"

#include <cmath>

#include "Arguments.h"
#include "norva/engine/Connection.h"

namespace norva::suite::session {

using namespace Qt::StringLiterals;

namespace {

const QString currentCompany = u"NORVA.PKG_NORVA.EMPRESA"_s;

struct NlsParameter {
    const char16_t* name;
    const char16_t* value;
};

constexpr NlsParameter nlsParameters[] = {
    {u"NLS_LANGUAGE", u"BRAZILIAN PORTUGUESE"},
    {u"NLS_TERRITORY", u"BRAZIL"},
    {u"NLS_DATE_FORMAT", u"DD/MM/YYYY"},
    {u"NLS_NUMERIC_CHARACTERS", u",."},
};

}  // namespace

QVariant setNlsParameters(engine::Connection& connection, const QVariantList&)
{
    for (const NlsParameter& parameter : nlsParameters)
        connection.setPackageVariable(u"NORVA."_s + QString::fromUtf16(parameter.name),
                                      QString::fromUtf16(parameter.value));
    return {};
}

QVariant setCompany(engine::Connection& connection, const QVariantList& arguments)
{
    const std::optional<double> code = arguments::number(arguments, 0);
    QVariant value;
    if (code && std::trunc(*code) == *code)
        value = qlonglong(*code);
    else if (code)
        value = *code;
    connection.setPackageVariable(currentCompany, value);
    return {};
}

QVariant company(engine::Connection& connection, const QVariantList&)
{
    return connection.packageVariable(currentCompany);
}

}  // namespace norva::suite::session
