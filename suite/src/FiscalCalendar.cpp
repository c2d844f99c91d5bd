/*
 * Works out, for one company, whether each day is closed, open or outside every fiscal year. of()
 * reads each fiscal year, whether it has a closing in force, and the latest base date of such a
 * closing. stateOf judges one day. split cuts a range only where the state can change and judges
 * each piece by its first day. closedStretches runs split from the earliest possible date to the
 * last closed day and keeps only the closed pieces.
 */
#include "FiscalCalendar.h"

#include <algorithm>

#include "norva/engine/Connection.h"
#include "norva/engine/Statement.h"

namespace norva::suite {

using namespace Qt::StringLiterals;

namespace {

// The first day any stored date can be; a closing covers everything before it.
const QDate firstDay(1, 1, 1);

}  // namespace

FiscalCalendar::FiscalCalendar(QList<Year> years, QDate lastClosing)
    : years_(std::move(years)), lastClosing_(lastClosing)
{
}

FiscalCalendar FiscalCalendar::of(engine::Connection& connection, qint64 company)
{
    engine::Statement years(connection.shared_from_this(),
                            u"SELECT y.DATA_INICIO, y.DATA_FINAL, CASE WHEN EXISTS (SELECT 1 "
                            u"FROM NORVA_FIS.ENCERRAMENTO_EXERCICIO k "
                            u"WHERE k.ID_CONFIGURACAO_EXERCICIO = y.ID_CONFIGURACAO_EXERCICIO "
                            u"AND k.DATA_CANCELAMENTO IS NULL) THEN 1 ELSE 0 END "
                            u"FROM NORVA_FIS.CONFIGURACAO_EXERCICIO y WHERE y.CODIGO_EMPRESA = :codigo_empresa"_s);
    years.bind(u"codigo_empresa"_s, company);
    years.execute();
    QList<Year> found;
    while (years.next()) {
        found.append(
            {years.value(0).toDateTime().date(), years.value(1).toDateTime().date(), years.value(2).toInt() == 1});
    }
    // MAX gives NULL when no closing is in force, which becomes an invalid date and means there is
    // no closing.
    const QVariant lastClosing = connection.queryValue(
        u"SELECT MAX(k.DATA_BASE) FROM NORVA_FIS.ENCERRAMENTO_EXERCICIO k "
        u"JOIN NORVA_FIS.CONFIGURACAO_EXERCICIO y ON y.ID_CONFIGURACAO_EXERCICIO = k.ID_CONFIGURACAO_EXERCICIO "
        u"WHERE y.CODIGO_EMPRESA = :codigo_empresa AND k.DATA_CANCELAMENTO IS NULL"_s,
        {{u"codigo_empresa"_s, company}});
    return FiscalCalendar(found, lastClosing.toDateTime().date());
}

YearState FiscalCalendar::stateOf(QDate day) const
{
    // The closing base date covers every earlier day, whatever the years now say.
    if (lastClosing_.isValid() && day <= lastClosing_)
        return YearState::Closed;
    bool inYear = false;
    for (const Year& year : years_) {
        if (year.first <= day && day <= year.last) {
            // A closed year wins even when an open year also covers the day.
            if (year.closed)
                return YearState::Closed;
            inYear = true;
        }
    }
    return inYear ? YearState::Open : YearState::Unconfigured;
}

QList<PeriodPart> FiscalCalendar::split(QDate first, QDate last) const
{
    // The state can change only on the day after a border.
    QList<QDate> starts{first};
    auto border = [&](QDate start) {
        // Only borders after first and up to last cut the range; first is always a start.
        if (start.isValid() && first < start && start <= last)
            starts.append(start);
    };
    for (const Year& year : years_) {
        border(year.first);
        border(year.last.addDays(1));
    }
    if (lastClosing_.isValid())
        border(lastClosing_.addDays(1));
    std::sort(starts.begin(), starts.end());
    // Removes duplicates, since several borders can fall on the same day.
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

    QList<PeriodPart> parts;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        // For example, with 2024 closed and 2025 open, split(1 Dec 2024, 31 Jan 2025) gives two
        // parts: 1 to 31 Dec 2024 closed, and 1 to 31 Jan 2025 open.
        const QDate end = i + 1 < starts.size() ? starts[i + 1].addDays(-1) : last;
        const YearState state = stateOf(starts[i]);
        // Adjacent pieces in the same state are joined into one part.
        if (!parts.isEmpty() && parts.last().state == state)
            parts.last().last = end;
        else
            parts.append({starts[i], end, state});
    }
    return parts;
}

QList<PeriodPart> FiscalCalendar::closedStretches() const
{
    QDate last = lastClosing_;
    for (const Year& year : years_) {
        // The last closed day is the later of the closing base date and the end of any closed
        // year.
        if (year.closed && (!last.isValid() || year.last > last))
            last = year.last;
    }
    // With no closing and no closed year, there is nothing closed.
    if (!last.isValid())
        return {};
    QList<PeriodPart> closed = split(firstDay, last);
    closed.removeIf([](const PeriodPart& part) { return part.state != YearState::Closed; });
    return closed;
}

}  // namespace norva::suite
