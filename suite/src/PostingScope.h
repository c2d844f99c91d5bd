#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantHash>
#include <QVariantList>

namespace norva::engine {
class Connection;
}

namespace norva::suite {

// What the fiscal years say about a stretch of days: whether entries may be
// posted and removed there.
enum class YearState {
    Open,          // inside a fiscal year without a closing in force
    Closed,        // inside a fiscal year with a closing in force: never touched
    Unconfigured,  // inside no fiscal year of the company: nothing is posted
};

// A fiscal year of a company, by whole days.
struct FiscalYear {
    QDate first;
    QDate last;
    bool closed = false;
};

// A stretch of a posting period, by whole days, that lies wholly in one
// state.
struct PeriodPart {
    QDate first;
    QDate last;
    YearState state = YearState::Open;
    // The whole of the fiscal years the part lies in (for a stretch no year
    // covers, the part itself).
    QDate yearsFirst;
    QDate yearsLast;
};

// [first, last] cut at the borders of the fiscal years, in date order; days
// no year covers make parts of their own.
QList<PeriodPart> splitByFiscalYears(QDate first, QDate last, QList<FiscalYear> years);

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

    // The period cut at the company's fiscal years.
    QList<PeriodPart> parts(engine::Connection& connection) const;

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
