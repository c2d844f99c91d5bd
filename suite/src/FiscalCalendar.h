#pragma once

#include <QDate>
#include <QList>

namespace norva::engine {
class Connection;
}

namespace norva::suite {

// What a company's fiscal years and closings say about a day of its books.
enum class YearState {
    Open,          // not closed, and inside a fiscal year: entries may be posted and removed
    Closed,        // covered by a closing in force: never touched
    Unconfigured,  // neither: nothing is posted, nothing removed
};

// A stretch of days, by whole days, that lies wholly in one state.
struct PeriodPart {
    QDate first;
    QDate last;
    YearState state = YearState::Open;
};

// A company's fiscal years and closings in force, by whole days.
//
// A closing covers its own fiscal year and every day up to its base date,
// so that what it covered stays covered whatever the fiscal years are made to
// say later: a year shortened below its closing's date, or an open year laid
// over a closed one, leaves those days closed. Closed wins over open.
class FiscalCalendar {
public:
    struct Year {
        QDate first;
        QDate last;
        bool closed = false;  // has a closing in force
    };

    FiscalCalendar(QList<Year> years, QDate lastClosing);
    static FiscalCalendar of(engine::Connection& connection, qint64 company);

    YearState stateOf(QDate day) const;
    // [first, last] cut where the state changes, in date order.
    QList<PeriodPart> split(QDate first, QDate last) const;
    // Every closed day, as stretches in date order.
    QList<PeriodPart> closedStretches() const;

private:
    QList<Year> years_;
    QDate lastClosing_;  // the latest base date of a closing in force; invalid when none
};

}  // namespace norva::suite
