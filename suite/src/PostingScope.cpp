/*
 * Turns the five procedure arguments into a checked scope, then writes that scope as SQL text and
 * binds. requestOf keeps the arguments as given for the run log. fromArguments checks company,
 * branch key, period and origin in that order against the database and stops at the first wrong
 * one. condition, wholeRun and conditionWithoutDate only name placeholders, so each is run with
 * the hash that binds() builds for the same period part.
 */
#include "PostingScope.h"

#include <cmath>

#include "ApplicationErrors.h"
#include "Arguments.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Errors.h"

namespace norva::suite {

using namespace Qt::StringLiterals;

namespace {

// Never returns, so each check below needs no else branch.
[[noreturn]] void invalid(const QString& text)
{
    engine::raiseApplicationError(applicationError::InvalidArgument, text);
}

// A key argument: a whole number not below zero.
std::optional<qint64> key(const QVariantList& arguments, qsizetype index)
{
    // A missing, negative or fractional number gives nullopt, which the callers report as not
    // given. For example, 2.5 is rejected.
    const std::optional<double> value = arguments::number(arguments, index);
    if (!value || *value < 0 || std::trunc(*value) != *value)
        return std::nullopt;
    // No key is that large, and converting it would give a nonsense number.
    constexpr double firstBeyondKeys = 0x1p63;
    // 0x1p63 is 2^63, the first double outside qint64's range.
    if (*value >= firstBeyondKeys)
        throw engine::OracleError(engine::ora::NumericOrValueError,
                                  u"PL/SQL: numeric or value error: number precision too large"_s);
    return qint64(*value);
}

bool exists(engine::Connection& connection, const QString& sql, const QVariantHash& binds)
{
    return connection.queryValue(sql, binds).isValid();
}

template <typename Convert>
QVariant convertedOrNull(Convert convert)
{
    // A conversion that raises an OracleError yields null, so one bad argument is logged as null
    // and does not stop the request record.
    try {
        if (const auto value = convert())
            return QVariant(*value);
    } catch (const engine::OracleError&) {
    }
    return {};
}

}  // namespace

PostingScope::Request PostingScope::requestOf(const QVariantList& arguments)
{
    auto number = [&](qsizetype index) { return convertedOrNull([&] { return arguments::number(arguments, index); }); };
    auto day = [&](qsizetype index) { return convertedOrNull([&] { return arguments::day(arguments, index); }); };
    // The order is company, branch key, start, end, origin, the same order fromArguments reads.
    return {number(0), number(1), day(2), day(3), number(4)};
}

PostingScope PostingScope::fromArguments(engine::Connection& connection, const QVariantList& arguments)
{
    PostingScope scope;
    const std::optional<qint64> company = key(arguments, 0);
    // Zero counts as no company.
    if (!company || *company == 0)
        invalid(u"Informe a empresa a contabilizar."_s);
    scope.company_ = *company;
    if (!exists(connection, u"SELECT 1 FROM NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :e"_s, {{u"e"_s, *company}}))
        invalid(u"A empresa %1 não está cadastrada."_s.arg(*company));

    const std::optional<qint64> branchKey = key(arguments, 1);
    if (!branchKey)
        invalid(u"Informe a filial a contabilizar."_s);
    scope.branchKey_ = *branchKey;
    // Keys 0 (all) and 1 (head office) need no branch row. For a key n, the branch is ID_FILIAL n
    // - 1: key 5 checks branch 4, owned by the company either directly or as its affiliate.
    if (*branchKey > 1) {
        const QVariant affiliate = connection.queryValue(
            u"SELECT CASE WHEN COLIGADA = 1 AND CODIGO_EMPRESA_FILIAL = :e THEN 1 ELSE 0 END "
            u"FROM NORVA_FIS.FILIAL WHERE ID_FILIAL = :f AND (CODIGO_EMPRESA = :e OR CODIGO_EMPRESA_FILIAL = :e)"_s,
            {{u"f"_s, *branchKey - 1}, {u"e"_s, *company}});
        if (!affiliate.isValid())
            invalid(u"A filial %1 não pertence à empresa %2."_s.arg(*branchKey - 1).arg(*company));
        // The affiliate's own branch record widens the scope to all of the company's books.
        if (affiliate.toInt() == 1)
            scope.branchKey_ = 0;
    }

    const std::optional<QDate> first = arguments::day(arguments, 2);
    const std::optional<QDate> last = arguments::day(arguments, 3);
    if (!first || !last)
        invalid(u"Informe o período a contabilizar."_s);
    // Equal days are allowed and give a one-day period.
    if (*first > *last)
        invalid(u"O período inicial não pode ser maior que o final."_s);
    scope.first_ = *first;
    scope.last_ = *last;

    const std::optional<qint64> origin = key(arguments, 4);
    if (!origin)
        invalid(u"Informe a origem a contabilizar."_s);
    scope.origin_ = *origin;
    // Origin 0 means every origin, so it is not looked up.
    if (*origin > 0 &&
        !exists(connection, u"SELECT 1 FROM NORVA_FIS.ORIGEM WHERE ID_ORIGEM = :o"_s, {{u"o"_s, *origin}}))
        invalid(u"A origem %1 não está cadastrada."_s.arg(*origin));
    return scope;
}

QString PostingScope::conditionWithoutDate(const QString& alias)
{
    // Branch key 0 matches every row, key 1 only rows with a NULL ID_FILIAL, and any other key
    // matches ID_FILIAL = key - 1.
    return u"%1.CODIGO_EMPRESA = :codigo_empresa "
           u"AND (:id_origem = 0 OR %1.ID_ORIGEM = :id_origem) "
           u"AND (:chave_filial = 0 OR (:chave_filial = 1 AND %1.ID_FILIAL IS NULL) "
           u"OR %1.ID_FILIAL = :chave_filial - 1)"_s.arg(alias);
}

QString PostingScope::condition(const QString& alias, const QString& dateColumn)
{
    return conditionWithoutDate(alias) +
           u" AND %1.%2 >= :data_inicial AND %1.%2 < :data_limite"_s.arg(alias, dateColumn);
}

QString PostingScope::wholeRun(const QString& alias, const QString& dateColumn)
{
    return conditionWithoutDate(alias) +
           u" AND %1.%2 >= :periodo_inicial AND %1.%2 < :periodo_limite"_s.arg(alias, dateColumn);
}

QVariantHash PostingScope::binds(const PeriodPart& part) const
{
    // Each upper bound is the day after the last day, so a strict < still takes every time on the
    // last day. For a last day of 10/02/2025, the bound is < 11/02/2025.
    return {{u"codigo_empresa"_s, company_},
            {u"data_inicial"_s, part.first},
            {u"data_limite"_s, part.last.addDays(1)},
            {u"periodo_inicial"_s, first_},
            {u"periodo_limite"_s, last_.addDays(1)},
            {u"id_origem"_s, origin_},
            {u"chave_filial"_s, branchKey_}};
}

}  // namespace norva::suite
