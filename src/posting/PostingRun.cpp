/*
 * Runs the posting procedures for one scope on the session's connection and reads back what they
 * left. requireOffered checks a scope against the lists the processing screen offers; post() runs
 * the clearing and then the posting; simulate() runs the simulation procedure inside a transaction
 * that is always rolled back, handing the totals to a callback before the rollback. Guard objects
 * undo state on every exit: RolledBackTransaction rolls back, SessionAction puts the earlier
 * session action back.
 */
#include "posting/PostingRun.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <optional>

#include "data/ConnectionName.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "posting/PostingStatements.h"

namespace norva::posting {

using namespace Qt::StringLiterals;
using namespace statements;

namespace {

// Whatever transaction is active when it ends is rolled back, also after a
// failure. One that cannot begin (another run keeps the database past the
// wait) is a failure: a simulation run outside a transaction would commit
// what it posts.
class RolledBackTransaction {
public:
    RolledBackTransaction() : connection_(data::Database::find(data::connectionName())->connection())
    {
        // A refused begin throws the driver's error, so no caller runs its statements outside the
        // transaction.
        if (!connection_.transaction())
            throw data::DatabaseError(connection_.lastError());
    }
    // No path commits: the rollback runs on a normal exit and during unwinding alike.
    ~RolledBackTransaction() { connection_.rollback(); }
    RolledBackTransaction(const RolledBackTransaction&) = delete;
    RolledBackTransaction& operator=(const RolledBackTransaction&) = delete;

private:
    QSqlDatabase connection_;
};

void execute(const QStringList& statement)
{
    data::Query query;
    query.setSql(statement);
    query.execute();
}

// The session's action (Oracle's application info) while it lives; the one
// before is put back at the end, also after a failure.
class SessionAction {
public:
    explicit SessionAction(const QString& action)
    {
        data::Query current;
        current.setSql(acaoSessaoSql);
        current.open();
        earlier_ = current.fieldByName(u"acao"_s).asString();
        set(action);
    }
    ~SessionAction()
    {
        // After an explicit restore() nothing is left; otherwise an error is swallowed, as a
        // destructor that throws while unwinding ends the program.
        if (restored_)
            return;
        try {
            restore();
        } catch (const std::exception&) {
            // unwinding from the run's own failure, which is the one to tell
        }
    }
    SessionAction(const SessionAction&) = delete;
    SessionAction& operator=(const SessionAction&) = delete;

    void restore()
    {
        // The flag goes first, so a failing set() here propagates once and the destructor does not
        // try again.
        restored_ = true;
        set(earlier_);
    }

private:
    static void set(const QString& action)
    {
        data::Query query;
        query.setSql(defineAcaoSql);
        query.setString(u"acao"_s, action);
        query.execute();
    }

    QString earlier_;
    bool restored_ = false;
};

void bindScope(data::Query& query, const PostingScope& scope)
{
    query.setFloat(u"codigo_empresa"_s, scope.company);
    query.setFloat(u"id_filial"_s, scope.branch);
    query.setDate(u"data_inicial"_s, scope.start);
    query.setFloat(u"id_origem"_s, scope.origin);
}

}  // namespace

QString requireOffered(const PostingScope& scope)
{
    // Whole numbers for the messages: 12.0 becomes "12".
    const auto number = [](double value) { return QString::number(value, 'f', 0).toStdString(); };
    data::Query companies;
    companies.setSql(empresaSql);
    companies.open();
    QString companyText;
    // Every company row is read; if the code appears twice the last name wins, and an empty name
    // counts as not offered.
    for (; !companies.eof(); companies.next()) {
        if (companies.fieldByName(u"CODIGO_EMPRESA"_s).asFloat() == scope.company)
            companyText = companies.fieldByName(u"EMPRESA"_s).asString();
    }
    if (companyText.isEmpty())
        throw ScopeRefused("company " + number(scope.company) + " is not one the processing screen offers");

    data::Query branches;
    branches.setSql(filialSql);
    branches.setFloat(u"CODIGO_EMPRESA"_s, scope.company);
    branches.open();
    bool offered = false;
    std::optional<double> fixed;
    {
        data::Query affiliated;
        affiliated.setSql(filialColigadaSql);
        affiliated.setFloat(u"codigo_empresa"_s, scope.company);
        affiliated.open();
        // The first branch row is the fixed branch, taken before the loop below moves past it; it
        // applies only when the affiliated query returns a row.
        if (!affiliated.eof() && !branches.eof())
            fixed = branches.fieldByName(u"ID_FILIAL"_s).asFloat();
    }
    for (; !branches.eof(); branches.next())
        offered = offered || branches.fieldByName(u"ID_FILIAL"_s).asFloat() == scope.branch;
    // Checked before the offered list, so an affiliated company given a wrong key is told the key
    // it must use.
    if (fixed && *fixed != scope.branch)
        throw ScopeRefused("company " + number(scope.company) + " is an affiliated branch: its branch key is " +
                           number(*fixed));
    if (!offered)
        throw ScopeRefused("branch key " + number(scope.branch) + " is not offered for company " +
                           number(scope.company));

    data::Query origins;
    origins.setSql(origemSql);
    origins.open();
    offered = false;
    for (; !origins.eof(); origins.next())
        offered = offered || origins.fieldByName(u"ORIGEM"_s).asFloat() == scope.origin;
    if (!offered)
        throw ScopeRefused("origin " + number(scope.origin) + " is not one the processing screen offers");
    return companyText;
}

PostingRun::PostingRun(PostingScope scope) : scope_(std::move(scope)) {}

bool PostingRun::hasInvalidStructure() const
{
    data::Query query;
    query.setSql(estruturaInvalidaSql);
    query.setFloat(u"CODIGO_EMPRESA"_s, scope_.company);
    query.open();
    return !query.eof() && query.fieldByName(u"QTDE"_s).asFloat() > 0;
}

void PostingRun::revalidateStructure(const std::function<void(const RootProgress&)>& progress,
                                     const std::function<void(const QString&)>& failed) const
{
    revalidateRoots(atualizaEstruturaSql, progress, failed);
}

void PostingRun::revalidateRoots(const QStringList& statement,
                                 const std::function<void(const RootProgress&)>& progress,
                                 const std::function<void(const QString&)>& failed) const
{
    data::Query roots;
    roots.setSql(planoContaEstruturaInvalidaSql);
    roots.setFloat(u"codigo_empresa"_s, scope_.company);
    roots.open();
    try {
        data::Query clear;
        clear.setSql(limpaInconsistenciasSql);
        clear.execute();
    } catch (const data::DatabaseError&) {
        // the revalidation goes on, as it does on the screen
    }
    RootProgress position;
    // qtde_total comes from the first row; 0 when there are no roots.
    position.total = roots.eof() ? 0 : roots.fieldByName(u"qtde_total"_s).asInteger();
    while (!roots.eof()) {
        position.root = roots.fieldByName(u"CLASSIFICACAO_RAIZ"_s).asString();
        // Reports the root about to be updated and the count done before it: for roots of 3 and 2
        // with a total of 5, the calls are (first, 0), (second, 3) and finally (empty, 5).
        progress(position);
        try {
            data::Query update;
            update.setSql(statement);
            update.setFloat(u"p_codigo_empresa"_s, roots.fieldByName(u"CODIGO_EMPRESA"_s).asFloat());
            update.setString(u"p_classificacao_raiz"_s, position.root);
            update.execute();
        } catch (const data::DatabaseError& failure) {
            // Without a failed callback the first update error ends the revalidation; with one,
            // the error is reported and the next root follows, its count still added.
            if (!failed)
                throw;
            failed(QString::fromUtf8(failure.what()));
        }
        position.done += roots.fieldByName(u"qtde_por_linha"_s).asInteger();
        roots.next();
    }
    position.root.clear();
    progress(position);
}

bool PostingRun::recordFiscalYearClosing() const
{
    data::Query query;
    query.setSql(limpaInconsistenciasSql);
    try {
        query.execute();
    } catch (const data::DatabaseError&) {
        // the check goes on without clearing
    }
    query.setSql(encerramentoSql);
    query.setFloat(u"CODIGO_EMPRESA"_s, scope_.company);
    query.setDate(u"data_inicial"_s, scope_.start);
    query.setDateTime(u"data_final"_s, scope_.end.startOfDay());
    query.open();
    if (query.eof())
        return false;
    const QString identificador = query.fieldByName(u"identificador"_s).asString();
    // The query is reused: close() releases the closing row before the statement becomes the
    // recording.
    query.close();
    query.setSql(registraEncerramentoSql);
    query.setFloat(u"P_CODIGO_EMPRESA"_s, scope_.company);
    query.setString(u"P_DOCUMENTO"_s, identificador);
    query.setString(u"P_DESCRICAO_ERRO"_s, descricaoEncerramento);
    try {
        query.execute();
    } catch (const data::DatabaseError&) {
        // the closing still stops the run
    }
    // True whenever a closing was found, even if recording it failed.
    return true;
}

void PostingRun::clearInconsistencies() const
{
    data::Query clear;
    clear.setSql(limpaInconsistenciasSql);
    clear.execute();
}

void PostingRun::runProcedure(const QStringList& sql) const
{
    data::Query run;
    run.setSql(sql);
    bindScope(run, scope_);
    run.setDateTime(u"data_final"_s, scope_.end.startOfDay());
    run.execute();
}

void PostingRun::post() const
{
    // A failure of the clearing propagates here and the posting does not run, unlike the ignored
    // clears of the revalidation and the closing check.
    clearInconsistencies();
    runProcedure(contabilizacaoSql);
}

void PostingRun::simulate(const std::function<void(const PostingTotals&)>& inspect) const
{
    // Made before the transaction and restored after its block, so the action is put back after
    // the rollback.
    SessionAction simulation(acaoSimulacao);
    {
        RolledBackTransaction transaction;
        PostingTotals forecast;
        bool stopped = false;
        if (hasInvalidStructure()) {
            // The empty failed callback makes any update error throw out of simulate(), rolling
            // the transaction back.
            revalidateRoots(atualizaEstruturaSimuladaSql, [](const RootProgress&) {}, {});
            // Inconsistencies left by the revalidation stop the simulation: the procedure does not
            // run and inspect receives an empty PostingTotals, still inside the transaction.
            stopped = countInconsistencies() > 0;  // as the real run stops
        }
        if (!stopped) {
            clearInconsistencies();
            runProcedure(simulacaoSql);
            forecast = postedTotals();
        }
        // Runs before the block ends, while the simulated postings are still visible; the rollback
        // follows.
        inspect(forecast);
    }
    // An explicit restore lets its failure reach the caller; after a failure above, the destructor
    // restores quietly instead.
    simulation.restore();
}

void PostingRun::inspectPending(const std::function<void()>& inspect)
{
    RolledBackTransaction transaction;
    inspect();
}

bool PostingRun::isOnlineRefusal(const std::exception& failure)
{
    // Any exception whose message holds the database's CTB_ONLINE marker counts.
    return QString::fromUtf8(failure.what()).contains(u"CTB_ONLINE"_s);
}

void PostingRun::inspectOnlineInconsistencies(const std::function<void()>& inspect)
{
    // A failure to store throws before inspect and the clearing run.
    execute(storeOnlineInconsistencies);
    std::exception_ptr failure;
    try {
        inspect();
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    // The clearing runs whether or not inspect failed; the first failure, inspect's before the
    // clearing's, is rethrown once it is done.
    try {
        execute(clearOnlineInconsistencies);
    } catch (const std::exception&) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

double PostingRun::countInconsistencies()
{
    data::Query count;
    count.setSql(contagemInconsistenciasSql);
    count.open();
    return count.fieldByName(u"qtde"_s).asFloat();
}

QList<InconsistencyKind> PostingRun::inconsistencyKinds()
{
    data::Query query;
    query.setSql(tiposInconsistenciaSql);
    query.open();
    QList<InconsistencyKind> kinds;
    for (; !query.eof(); query.next())
        kinds.append({query.fieldByName(u"descricao_erro"_s).asString(), query.fieldByName(u"qtde"_s).asFloat()});
    return kinds;
}

PostingTotals PostingRun::postedEntries()
{
    PostingTotals totals;
    data::Query entries;
    entries.setSql(lancamentosSql);
    entries.open();
    // One row: the entries counted once and their value; debit, credit and accounts keep their
    // defaults.
    totals.entries = entries.fieldByName(u"lancamentos"_s).asFloat();
    totals.value = entries.fieldByName(u"valor"_s).asFloat();
    return totals;
}

PostingTotals PostingRun::postedTotals()
{
    // Entries and value come from postedEntries, not from the accounts, whose counts repeat an
    // entry per account it moves; only debit and credit are summed here.
    PostingTotals totals = postedEntries();
    data::Query accounts;
    accounts.setSql(lancamentosPorContaSql);
    accounts.open();
    for (; !accounts.eof(); accounts.next()) {
        AccountPosting account{accounts.fieldByName(u"classificacao"_s).asString(),
                               accounts.fieldByName(u"descricao"_s).asString(),
                               accounts.fieldByName(u"debito"_s).asFloat(),
                               accounts.fieldByName(u"credito"_s).asFloat(),
                               accounts.fieldByName(u"lancamentos"_s).asFloat(),
                               accounts.fieldByName(u"valor"_s).asFloat()};
        totals.debit += account.debit;
        totals.credit += account.credit;
        totals.accounts.append(account);
    }
    return totals;
}

QStringList PostingRun::inconsistencyRowsSql()
{
    return inconsistenciasSql;
}

}  // namespace norva::posting
