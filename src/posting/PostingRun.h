#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

namespace norva::posting {

// What a processing run posts: the selections of the processing screen.
struct PostingScope {
    double company = 0;
    double branch = 0;  // the branch list's key: 0 all, 1 head office, otherwise ID_FILIAL + 1
    QDate start;
    QDate end;
    double origin = 0;  // 0 all
};

// A scope the processing screen's lists would not offer.
struct ScopeRefused : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// Checks the company, branch and origin against the lists the screen offers
// them from (an affiliated company's branch is the one the screen fixes).
// Returns the company as its list shows it; throws ScopeRefused.
QString requireOffered(const PostingScope& scope);

// What the entries of a scope post to one account.
struct AccountPosting {
    QString classification;
    QString description;
    double debit = 0;
    double credit = 0;
    double entries = 0;  // entries with a line on the account
    double value = 0;    // their total
};

// The entries of a scope, per account and in all.
struct PostingTotals {
    QList<AccountPosting> accounts;
    double debit = 0;
    double credit = 0;
    double entries = 0;
    double value = 0;
};

// How many inconsistency rows share one description.
struct InconsistencyKind {
    QString description;
    double count = 0;
};

// The steps of "&Processar" and "&Inconsistências" on the session's
// connection, without any window: the screen drives them with its questions
// and messages in between, the unattended run drives them in a row. Every
// failure is a DatabaseError with the database's words.
class PostingRun {
public:
    explicit PostingRun(PostingScope scope);

    const PostingScope& scope() const { return scope_; }

    // The company has active accounts whose structure is flagged invalid.
    bool hasInvalidStructure() const;
    // Empties the inconsistency table and has the database revalidate the
    // accounts of each root classification whose structure is flagged invalid,
    // one root at a time. `progress` hears of each root before it is
    // revalidated (its position counted in accounts, of `total`); a root that
    // fails goes to `failed` with the database's words and the others go on.
    struct RootProgress {
        QString root;
        int done = 0;
        int total = 0;
    };
    void revalidateStructure(const std::function<void(const RootProgress&)>& progress,
                             const std::function<void(const QString& message)>& failed) const;

    // A non-cancelled fiscal-year closing concerns the period: the table is
    // emptied and the closing recorded in it as its one row.
    bool recordFiscalYearClosing() const;

    // Empties the table, runs the posting procedure and commits.
    void post() const;
    // The run of post() in a transaction that is rolled back after `inspect`
    // has read what it left, also after a failure; a transaction that cannot
    // begin fails the simulation before anything runs. It takes the steps a
    // real run commits first: when the company has accounts flagged invalid,
    // their revalidation, which stops the run if rows are left (failures
    // propagate here instead of going on). `forecast` is what the run would
    // post: nothing when it stopped. The session's action says SIMULACAO
    // meanwhile, so that the posting procedure does not log it.
    void simulate(const std::function<void(const PostingTotals& forecast)>& inspect) const;
    // `inspect` in the same kind of transaction, without a run: the table as
    // a stopped pre-check left it.
    static void inspectPending(const std::function<void()>& inspect);

    // A failed online posting: the database undid the run and kept what it
    // collected, saying so with the marker "CTB_ONLINE" in its message.
    static bool isOnlineRefusal(const std::exception& failure);
    // Has the database store what a failed online posting collected into the
    // inconsistency table, runs `inspect`, then has it cleared, also after a
    // failure of `inspect`. Throws the storing's failure before anything else
    // runs; otherwise the inspection's or the clearing's, the first of them,
    // once the clearing has run.
    static void inspectOnlineInconsistencies(const std::function<void()>& inspect);

    // The rows of the inconsistency table that carry a company code.
    static double countInconsistencies();
    // Its rows per description, the most frequent first.
    static QList<InconsistencyKind> inconsistencyKinds();
    // What the session's last run of the posting procedure posted, as its run
    // log row numbers it: after post(), what the run posted.
    static PostingTotals postedTotals();
    // Only their count and value, without the per-account reading.
    static PostingTotals postedEntries();

    // The statement that lists the inconsistency table as the review shows it.
    static QStringList inconsistencyRowsSql();

private:
    // Without `failed`, a root's failure propagates.
    void revalidateRoots(const QStringList& statement, const std::function<void(const RootProgress&)>& progress,
                         const std::function<void(const QString& message)>& failed) const;
    void clearInconsistencies() const;
    void runProcedure(const QStringList& sql) const;

    PostingScope scope_;
};

}  // namespace norva::posting
