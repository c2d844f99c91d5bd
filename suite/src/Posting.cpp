#include "Posting.h"

#include <QDateTime>

#include "ApplicationErrors.h"
#include "PendingInconsistencies.h"
#include "PostingScope.h"
#include "Savepoint.h"
#include "norva/engine/Clock.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Errors.h"
#include "norva/engine/Statement.h"

namespace norva::suite::posting {

using namespace Qt::StringLiterals;

namespace {

const QString movementScope = PostingScope::condition(u"m"_s, u"DATA_MOVIMENTO"_s);
const QString entryScope = PostingScope::condition(u"l"_s, u"DATA_LANCAMENTO"_s);

// Whether a movement is posted is told by the journal alone, so the two can
// never disagree.
const QString posted = u"EXISTS (SELECT 1 FROM NORVA_FIS.LANCAMENTO_CONTABIL p "
                       u"WHERE p.ID_INTEGRACAO_CONTABIL = m.ID_INTEGRACAO_CONTABIL)"_s;
const QString pending = u"m.SITUACAO = 'A' AND NOT "_s + posted;

// Accounts that take postings. Uncorrelated, so it is read once per statement.
const QString postable = u"(SELECT v.CODIGO_CONTA_CONTABIL FROM NORVA_FIS.CONTA_CONTABIL v "
                         u"WHERE v.CODIGO_EMPRESA = :codigo_empresa AND v.ATIVA = 1 AND v.TIPO = 'A' "
                         u"AND v.ESTRUTURA_VALIDA = 1)"_s;

QString accountProblem(const QString& side, const QString& column, const QString& account)
{
    const QString name = u"'Conta de %1 ' || %2.CLASSIFICACAO || "_s.arg(side, account);
    return u"CASE WHEN %2 IS NULL THEN 'Conta de %1 não informada. ' "
           u"WHEN %3.CODIGO_CONTA_CONTABIL IS NULL THEN 'Conta de %1 ' || %2 || ' não cadastrada. ' "
           u"WHEN %3.ATIVA <> 1 THEN %4' inativa. ' "
           u"WHEN %3.TIPO <> 'A' THEN %4' é sintética e não recebe lançamentos. ' "
           u"WHEN %3.ESTRUTURA_VALIDA <> 1 THEN %4' tem estrutura inválida no plano de contas. ' END"_s.arg(
               side, column, account, name);
}

// The movements of a period part that cannot be posted, in the column order of
// the inconsistency table, each with all of its problems in one description.
const QString inconsistencies =
    u"SELECT m.CODIGO_EMPRESA, m.CHAVE, m.ESPECIE, m.DOCUMENTO, m.DATA_MOVIMENTO, "
    u"TRIM(CASE WHEN :exercicio_encerrado = 1 THEN 'A data do movimento pertence a um exercício encerrado. ' END "
    u"|| CASE WHEN m.VALOR IS NULL OR m.VALOR <= 0 THEN 'O valor do movimento deve ser maior que zero. ' END "
    u"|| "_s + accountProblem(u"débito"_s, u"m.CONTA_DEBITO"_s, u"d"_s) + u" || "_s +
    accountProblem(u"crédito"_s, u"m.CONTA_CREDITO"_s, u"c"_s) +
    u"), m.ID_INTEGRACAO_CONTABIL "
    u"FROM NORVA_FIS.INTEGRACAO_CONTABIL m "
    u"LEFT JOIN NORVA_FIS.CONTA_CONTABIL d ON d.CODIGO_EMPRESA = m.CODIGO_EMPRESA "
    u"AND d.CODIGO_CONTA_CONTABIL = m.CONTA_DEBITO "
    u"LEFT JOIN NORVA_FIS.CONTA_CONTABIL c ON c.CODIGO_EMPRESA = m.CODIGO_EMPRESA "
    u"AND c.CODIGO_CONTA_CONTABIL = m.CONTA_CREDITO "
    u"WHERE "_s + movementScope +
    u" AND (:exercicio_encerrado = 1 OR m.VALOR IS NULL OR m.VALOR <= 0 "
    u"OR m.CONTA_DEBITO IS NULL OR m.CONTA_DEBITO NOT IN "_s + postable +
    u" OR m.CONTA_CREDITO IS NULL OR m.CONTA_CREDITO NOT IN "_s + postable + u") AND "_s + pending;

const QString insertInconsistencies =
    u"INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
    u"(CODIGO_EMPRESA, CHAVE, ESPECIE, DOCUMENTO, DATA, DESCRICAO_ERRO, ID_INTEGRACAO_CONTABIL) "_s +
    inconsistencies;

// Removing earlier postings goes by the entries' own copy of the scope
// columns, so that a first run finds nothing to remove at index speed.
const QString removeLines = u"DELETE NORVA_FIS.LANCAMENTO_CONTABIL_ITEM WHERE ID_LANCAMENTO IN "
                            u"(SELECT l.ID_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_CONTABIL l WHERE "_s +
                            entryScope + u")"_s;
const QString removeEntries = u"DELETE NORVA_FIS.LANCAMENTO_CONTABIL WHERE ID_LANCAMENTO IN "
                              u"(SELECT l.ID_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_CONTABIL l WHERE "_s +
                              entryScope + u")"_s;

// In an open fiscal year the run has just removed the scope's postings, so
// every active movement of the scope is pending; the journal's unique key on
// the movement catches one that was posted with other data (see post()).
const QString postEntries =
    u"INSERT INTO NORVA_FIS.LANCAMENTO_CONTABIL (ID_INTEGRACAO_CONTABIL, CODIGO_EMPRESA, ID_FILIAL, ID_ORIGEM, "
    u"DATA_LANCAMENTO, ESPECIE, CHAVE, DOCUMENTO, HISTORICO, VALOR, USUARIO, DATA_GERACAO) "
    u"SELECT m.ID_INTEGRACAO_CONTABIL, m.CODIGO_EMPRESA, m.ID_FILIAL, m.ID_ORIGEM, m.DATA_MOVIMENTO, m.ESPECIE, "
    u"m.CHAVE, m.DOCUMENTO, m.HISTORICO, m.VALOR, :usuario, :data_geracao "
    u"FROM NORVA_FIS.INTEGRACAO_CONTABIL m WHERE "_s +
    movementScope + u" AND m.SITUACAO = 'A' AND m.VALOR > 0 AND m.CONTA_DEBITO IN "_s + postable +
    u" AND m.CONTA_CREDITO IN "_s + postable;

const QString postedElsewhere = u"SELECT MIN(m.ID_INTEGRACAO_CONTABIL) FROM NORVA_FIS.INTEGRACAO_CONTABIL m WHERE "_s +
                                movementScope + u" AND "_s + posted;

const QString postLines =
    u"INSERT INTO NORVA_FIS.LANCAMENTO_CONTABIL_ITEM (ID_LANCAMENTO, ID_INTEGRACAO_CONTABIL, CODIGO_EMPRESA, "
    u"CODIGO_CONTA_CONTABIL, NATUREZA, VALOR) "
    u"SELECT l.ID_LANCAMENTO, l.ID_INTEGRACAO_CONTABIL, l.CODIGO_EMPRESA, "
    u"CASE n.NATUREZA WHEN 'D' THEN m.CONTA_DEBITO ELSE m.CONTA_CREDITO END, n.NATUREZA, l.VALOR "
    u"FROM NORVA_FIS.LANCAMENTO_CONTABIL l "
    u"JOIN NORVA_FIS.INTEGRACAO_CONTABIL m ON m.ID_INTEGRACAO_CONTABIL = l.ID_INTEGRACAO_CONTABIL "
    u"CROSS JOIN (SELECT 'D' NATUREZA FROM DUAL UNION ALL SELECT 'C' FROM DUAL) n "
    u"WHERE l.ID_LANCAMENTO > :ultimo_lancamento"_s;

bool postsOnline(engine::Connection& connection, qint64 company)
{
    return connection
               .queryValue(u"SELECT CONTABILIZACAO_ONLINE FROM NORVA.CONFIG_NORVA_EMPRESA WHERE CODIGO_EMPRESA = :e"_s,
                           {{u"e"_s, company}})
               .toInt() == 1;
}

class PostingRun {
public:
    PostingRun(engine::Connection& connection, PostingScope scope)
        : connection_(connection), scope_(std::move(scope)), parts_(scope_.parts(connection))
    {
    }

    void run()
    {
        Savepoint savepoint(connection_, u"GERA_CONTABILIZACAO"_s);
        for (const PeriodPart& part : std::as_const(parts_)) {
            if (!part.closedYear) {
                execute(removeLines, part);
                execute(removeEntries, part);
            }
        }
        if (postsOnline(connection_, scope_.company()))
            refuseInconsistencies();
        else
            recordInconsistencies();
        post();
        savepoint.release();
    }

private:
    qint64 execute(const QString& sql, const PeriodPart& part, const QVariantHash& extra = {})
    {
        engine::Statement statement(connection_.shared_from_this(), sql);
        bindAll(statement, scope_.binds(part));
        bindAll(statement, extra);
        statement.execute();
        return statement.rowsAffected();
    }

    static void bindAll(engine::Statement& statement, const QVariantHash& binds)
    {
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            statement.bind(it.key(), it.value());
    }

    static QVariantHash closedFlag(const PeriodPart& part)
    {
        return {{u"exercicio_encerrado"_s, part.closedYear ? 1 : 0}};
    }

    void recordInconsistencies()
    {
        for (const PeriodPart& part : std::as_const(parts_))
            execute(insertInconsistencies, part, closedFlag(part));
    }

    void refuseInconsistencies()
    {
        QVariantList rows;
        for (const PeriodPart& part : std::as_const(parts_)) {
            engine::Statement select(connection_.shared_from_this(), inconsistencies);
            bindAll(select, scope_.binds(part));
            bindAll(select, closedFlag(part));
            select.execute();
            while (select.next()) {
                QVariantList row;
                for (int column = 0; column < select.columnCount(); ++column)
                    row << select.value(column);
                rows.append(QVariant(row));
            }
        }
        if (rows.isEmpty())
            return;
        pending::keep(connection_, rows);
        engine::raiseApplicationError(
            applicationError::OnlinePostingInconsistent,
            u"CTB_ONLINE: a contabilização on-line da empresa %1 não foi feita porque %2 movimento(s) têm "
            u"inconsistências."_s.arg(scope_.company())
                .arg(rows.size()));
    }

    void post()
    {
        const QVariant lastEntry =
            connection_.queryValue(u"SELECT NVL(MAX(ID_LANCAMENTO), 0) FROM NORVA_FIS.LANCAMENTO_CONTABIL"_s);
        const QVariantHash stamp = {{u"usuario"_s, connection_.user()},
                                    {u"data_geracao"_s, engine::serverNow()}};
        qint64 entries = 0;
        for (const PeriodPart& part : std::as_const(parts_)) {
            if (part.closedYear)
                continue;
            try {
                entries += execute(postEntries, part, stamp);
            } catch (const engine::OracleError& e) {
                if (e.code() == engine::ora::UniqueConstraint)
                    refusePostedElsewhere(part);
                throw;
            }
        }
        if (entries > 0)
            connection_.execute(postLines, {{u"ultimo_lancamento"_s, lastEntry}});
    }

    // A movement whose company, branch, origin or date changed after it was
    // posted keeps its entry under the old data, where this run does not
    // look. Posting it again would post it twice; the run that removes the
    // old entry is the one for the period it was posted in.
    [[noreturn]] void refusePostedElsewhere(const PeriodPart& part)
    {
        engine::Statement find(connection_.shared_from_this(), postedElsewhere);
        bindAll(find, scope_.binds(part));
        find.execute();
        find.next();
        engine::raiseApplicationError(
            applicationError::PostedWithOtherData,
            u"O movimento %1 já foi contabilizado com empresa, filial, origem ou data diferentes das atuais. "
            u"Contabilize de novo o período em que ele foi contabilizado e depois este."_s.arg(
                find.value(0).toLongLong()));
    }

    engine::Connection& connection_;
    const PostingScope scope_;
    const QList<PeriodPart> parts_;
};

}  // namespace

QVariant generate(engine::Connection& connection, const QVariantList& arguments)
{
    PostingRun(connection, PostingScope::fromArguments(connection, arguments)).run();
    return {};
}

}  // namespace norva::suite::posting
