#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantHash>
#include <QVariantList>

#include "FiscalCalendar.h"

namespace norva::engine {
class Connection;
}

namespace norva::suite {

// What one call of GERA_CONTABILIZACAO posts: one company's movements of a
// period (both ends included, compared by day), of one branch or all, of one
// origin or all.
class PostingScope {
public:
    // The procedure's arguments as given, before any check, for the run log:
    // each one that does not convert is null.
    struct Request {
        QVariant company;
        QVariant branchKey;
        QVariant first;
        QVariant last;
        QVariant origin;
    };
    static Request requestOf(const QVariantList& arguments);

    // Checks the procedure's arguments (company, branch key, start, end,
    // origin) against the database; ORA-20001 names the first wrong one.
    static PostingScope fromArguments(engine::Connection& connection, const QVariantList& arguments);

    qint64 company() const { return company_; }

    // The scope as a condition on a table with the columns CODIGO_EMPRESA,
    // ID_FILIAL (NULL for the head office), ID_ORIGEM and a date, for the
    // binds of binds(): the date within the part (:data_inicial,
    // :data_limite); wholeRun() puts the whole period's bounds in
    // (:periodo_inicial, :periodo_limite).
    static QString condition(const QString& alias, const QString& dateColumn);
    // The same without the date: every day of the company's books.
    static QString conditionWithoutDate(const QString& alias);
    static QString wholeRun(const QString& alias, const QString& dateColumn);
    QVariantHash binds(const PeriodPart& part) const;

    // The period cut where the company's calendar changes state.
    QList<PeriodPart> parts(const FiscalCalendar& calendar) const { return calendar.split(first_, last_); }

private:
    qint64 company_ = 0;
    // 0 all, 1 head office, n the branch whose ID_FILIAL is n - 1. An
    // affiliate's own branch record stands for all of its books: that is the
    // only choice the screens give an affiliate.
    qint64 branchKey_ = 0;
    QDate first_;
    QDate last_;
    qint64 origin_ = 0;  // 0 all
};

}  // namespace norva::suite
