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

// A stretch of a posting period, by whole days, that lies either wholly
// inside or wholly outside closed fiscal years.
struct PeriodPart {
    QDate first;
    QDate last;
    bool closedYear = false;
};

// [first, last] cut at the borders of the closed fiscal years given as
// (start, end) days, in date order.
QList<PeriodPart> splitByClosedYears(QDate first, QDate last, QList<std::pair<QDate, QDate>> closedYears);

// What one call of GERA_CONTABILIZACAO posts: one company's movements of a
// period (both ends included, compared by day), of one branch or all, of one
// origin or all.
class PostingScope {
public:
    // Checks the procedure's arguments (company, branch key, start, end,
    // origin) against the database; ORA-20001 names the first wrong one.
    static PostingScope fromArguments(engine::Connection& connection, const QVariantList& arguments);

    qint64 company() const { return company_; }

    // The scope as a condition on a table with the columns CODIGO_EMPRESA,
    // ID_FILIAL (NULL for the head office), ID_ORIGEM and a date, for the
    // binds of binds().
    static QString condition(const QString& alias, const QString& dateColumn);
    QVariantHash binds(const PeriodPart& part) const;

    // The period cut at the company's closed fiscal years.
    QList<PeriodPart> parts(engine::Connection& connection) const;

private:
    qint64 company_ = 0;
    qint64 branchKey_ = 0;  // 0 all, 1 head office, n the branch whose ID_FILIAL is n - 1
    QDate first_;
    QDate last_;
    qint64 origin_ = 0;  // 0 all
};

}  // namespace norva::suite
