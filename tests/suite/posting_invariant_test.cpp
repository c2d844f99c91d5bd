// After any sequence of runs, re-runs, simulations, changes and cancellations
// of movements: every active movement of an open period in a run's scope is
// posted once with its current data or reported; every entry is balanced; no
// entry or line number is used twice; the closed year stays byte for byte as
// it was; the run log holds what each run did.
#include <QDate>
#include <QHash>
#include <random>

#include "PostingFixture.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

struct RunScope {
    double branchKey;
    double origin;
    QDate first;
    QDate last;
};

class PostingInvariants : public Posting {
protected:
    void SetUp() override
    {
        Posting::SetUp();
        // Company 1's movements from November 2024 to April 2025 at the head
        // office and branch 1, two origins; every ninth one on an unknown
        // account.
        for (qint64 id = 1001; id <= 1060; ++id) {
            const QDate day = QDate(2024, 11, 1).addDays((id * 7) % 180);
            insert({id, 1, id % 3 == 0 ? 1 : 0, id % 2 ? 2 : 3, day.toString(u"yyyy-MM-dd"_s), double(id % 50 + 1),
                    id % 9 == 0 ? Unknown : Caixa, Vendas});
        }
        // Posted while 2024 was open, then 2024 was closed.
        exec(u"UPDATE NORVA_FIS.ENCERRAMENTO_EXERCICIO SET DATA_CANCELAMENTO = SYSDATE "
             u"WHERE ID_ENCERRAMENTO_EXERCICIO = 1"_s);
        EXPECT_EQ(post(1, 0, QDate(2024, 11, 1), QDate(2024, 12, 31)), QString());
        exec(u"UPDATE NORVA_FIS.ENCERRAMENTO_EXERCICIO SET DATA_CANCELAMENTO = NULL "
             u"WHERE ID_ENCERRAMENTO_EXERCICIO = 1"_s);
        closedYear_ = closedJournal();
        remember();
    }

    QHash<qint64, qint64> numbers(const QString& sql)
    {
        QHash<qint64, qint64> found;
        engine::Statement statement(db_, sql);
        statement.execute();
        while (statement.next())
            found.insert(statement.value(0).toLongLong(), statement.value(1).toLongLong());
        return found;
    }

    // Entry and line numbers with the movement each belongs to.
    void remember()
    {
        entries_ = numbers(u"SELECT ID_LANCAMENTO, ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.LANCAMENTO_CONTABIL"_s);
        lines_ = numbers(u"SELECT ID_LANCAMENTO_ITEM, ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM"_s);
        for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
            highestEntry_ = std::max(highestEntry_, it.key());
        for (auto it = lines_.cbegin(); it != lines_.cend(); ++it)
            highestLine_ = std::max(highestLine_, it.key());
    }

    // A number still in use belongs to the movement it belonged to; a new one
    // lies above every number ever used.
    static void expectNoNumberReused(const QHash<qint64, qint64>& before, const QHash<qint64, qint64>& now,
                                     qint64 highest, const char* what)
    {
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (before.contains(it.key()))
                EXPECT_EQ(before[it.key()], it.value()) << what << ' ' << it.key();
            else
                EXPECT_GT(it.key(), highest) << what << ' ' << it.key() << " used again";
        }
    }

    void run(const RunScope& s, int step)
    {
        SCOPED_TRACE(testing::Message() << "step " << step << ": branch key " << s.branchKey << ", origin "
                                        << s.origin << ", " << s.first.toString(Qt::ISODate).toStdString() << " to "
                                        << s.last.toString(Qt::ISODate).toStdString());
        exec(u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s);
        const QHash<qint64, qint64> entriesBefore = entries_;
        const QHash<qint64, qint64> linesBefore = lines_;
        const qint64 highestEntry = highestEntry_;
        const qint64 highestLine = highestLine_;
        ASSERT_EQ(post(1, s.branchKey, s.first, s.last, s.origin), QString());
        remember();

        const QVariantHash scope = {{u"f"_s, s.branchKey},
                                    {u"o"_s, s.origin},
                                    {u"i"_s, std::max(s.first, QDate(2025, 1, 1))},
                                    {u"l"_s, s.last.addDays(1)}};
        EXPECT_EQ(query(u"SELECT m.ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.INTEGRACAO_CONTABIL m "
                        u"WHERE m.CODIGO_EMPRESA = 1 AND m.SITUACAO = 'A' "
                        u"AND m.DATA_MOVIMENTO >= :i AND m.DATA_MOVIMENTO < :l "
                        u"AND (:o = 0 OR m.ID_ORIGEM = :o) "
                        u"AND (:f = 0 OR (:f = 1 AND m.ID_FILIAL IS NULL) OR m.ID_FILIAL = :f - 1) "
                        u"AND NOT EXISTS (SELECT 1 FROM NORVA_FIS.LANCAMENTO_CONTABIL l "
                        u"WHERE l.ID_INTEGRACAO_CONTABIL = m.ID_INTEGRACAO_CONTABIL AND l.VALOR = m.VALOR "
                        u"AND l.DATA_LANCAMENTO = TRUNC(m.DATA_MOVIMENTO) AND l.ID_ORIGEM = m.ID_ORIGEM "
                        u"AND NVL(l.ID_FILIAL, 0) = NVL(m.ID_FILIAL, 0)) "
                        u"AND NOT EXISTS (SELECT 1 FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO i "
                        u"WHERE i.ID_INTEGRACAO_CONTABIL = m.ID_INTEGRACAO_CONTABIL)"_s,
                        scope),
                  QString())
            << "neither posted with its current data nor reported";
        EXPECT_EQ(query(u"SELECT l.ID_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_CONTABIL l "
                        u"LEFT JOIN NORVA_FIS.LANCAMENTO_CONTABIL_ITEM i ON i.ID_LANCAMENTO = l.ID_LANCAMENTO "
                        u"GROUP BY l.ID_LANCAMENTO, l.VALOR HAVING COUNT(i.ID_LANCAMENTO_ITEM) <> 2 "
                        u"OR NVL(SUM(DECODE(i.NATUREZA, 'D', i.VALOR)), 0) <> l.VALOR "
                        u"OR NVL(SUM(DECODE(i.NATUREZA, 'C', i.VALOR)), 0) <> l.VALOR"_s),
                  QString())
            << "unbalanced entries";
        expectNoNumberReused(entriesBefore, entries_, highestEntry, "entry");
        expectNoNumberReused(linesBefore, lines_, highestLine, "line");
        EXPECT_EQ(closedJournal(), closedYear_);

        // The run's log row against the journal.
        qint64 removed = 0;
        for (auto it = entriesBefore.cbegin(); it != entriesBefore.cend(); ++it)
            removed += entries_.contains(it.key()) ? 0 : 1;
        const QString posted = query(u"SELECT COUNT(DISTINCT ID_LANCAMENTO), NVL(SUM(DECODE(NATUREZA, 'D', VALOR)), 0), "
                                     u"NVL(SUM(DECODE(NATUREZA, 'C', VALOR)), 0) "
                                     u"FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM WHERE ID_LANCAMENTO > :e"_s,
                                     {{u"e"_s, highestEntry}});
        EXPECT_EQ(query(u"SELECT SITUACAO, LANCAMENTOS_REMOVIDOS, LANCAMENTOS_GERADOS, TOTAL_DEBITO, TOTAL_CREDITO, "
                        u"INC_DADOS_INVALIDOS + INC_EXERCICIO_ENCERRADO + INC_SEM_EXERCICIO + "
                        u"INC_ALTERADO_APOS_ENCERRAMENTO + INC_JA_CONTABILIZADO + INC_CADASTRO + INC_LANCAMENTO_REMOVIDO "
                        u"FROM NORVA_FIS.LOG_CONTABILIZACAO WHERE ID_LOG = (SELECT MAX(ID_LOG) "
                        u"FROM NORVA_FIS.LOG_CONTABILIZACAO)"_s),
                  u"CONTABILIZADO|%1|%2|%3"_s.arg(removed)
                      .arg(posted, query(u"SELECT COUNT(*) FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s)));
    }

    QString closedYear_;
    QHash<qint64, qint64> entries_;
    QHash<qint64, qint64> lines_;
    qint64 highestEntry_ = 0;
    qint64 highestLine_ = 0;
};

TEST_F(PostingInvariants, HoldAfterAnySequenceOfRunsAndChanges)
{
    std::mt19937 random(20250301);
    auto pick = [&](int below) { return int(random() % unsigned(below)); };
    auto movement = [&] { return 1001 + pick(60); };
    auto day = [&] { return QDate(2024, 11, 1).addDays(pick(181)); };
    RunScope last{0, 0, QDate(2025, 1, 1), QDate(2025, 4, 30)};
    for (int step = 0; step < 150; ++step) {
        const QVariantHash id = {{u"id"_s, movement()}};
        switch (pick(8)) {
        case 0: {
            const QDate a = day(), b = day();
            last = {double(pick(3)), double(std::array{0, 2, 3}[pick(3)]), std::min(a, b), std::max(a, b)};
            run(last, step);
            break;
        }
        case 1:
            run(last, step);
            break;
        case 2: {
            const QString journal = query(u"SELECT * FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM ORDER BY 1"_s);
            const QString log = query(u"SELECT COUNT(*) FROM NORVA_FIS.LOG_CONTABILIZACAO"_s);
            db_->beginTransaction();
            ASSERT_EQ(post(1, 0, QDate(2024, 12, 1), QDate(2025, 4, 30)), QString());
            db_->rollback();
            EXPECT_EQ(query(u"SELECT * FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM ORDER BY 1"_s), journal);
            EXPECT_EQ(query(u"SELECT COUNT(*) FROM NORVA_FIS.LOG_CONTABILIZACAO"_s), log);
            break;
        }
        case 3:
            exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET VALOR = VALOR + 1 WHERE ID_INTEGRACAO_CONTABIL = :id"_s, id);
            break;
        case 4:
            exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET DATA_MOVIMENTO = :d WHERE ID_INTEGRACAO_CONTABIL = :id"_s,
                 {{u"id"_s, id[u"id"_s]}, {u"d"_s, day()}});
            break;
        case 5:
            exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET SITUACAO = DECODE(SITUACAO, 'A', 'C', 'A') "
                 u"WHERE ID_INTEGRACAO_CONTABIL = :id"_s,
                 id);
            break;
        case 6:
            exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET ID_FILIAL = DECODE(ID_FILIAL, NULL, 1, NULL) "
                 u"WHERE ID_INTEGRACAO_CONTABIL = :id"_s,
                 id);
            break;
        case 7:
            exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET ID_ORIGEM = DECODE(ID_ORIGEM, 2, 3, 2) "
                 u"WHERE ID_INTEGRACAO_CONTABIL = :id"_s,
                 id);
            break;
        }
        if (HasFatalFailure())
            return;
    }
}

}  // namespace
