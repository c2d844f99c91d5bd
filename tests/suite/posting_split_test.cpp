// The books do not depend on how a period was cut into runs: after random
// changes to the movements (values, dates in and out of the closed year and
// of every fiscal year, company, branch and origin, cancellations, accounts),
// runs that together cover a period, in any order and overlapping, leave the
// journal that one run of the period leaves. Each run reports and logs every
// entry it removes without replacing it, reports every entry it keeps because
// its movement cannot be posted where it now lies and every change to a
// closed year's posted movements; the closed year never changes.
//
// NORVA_TEST_SEED chooses another sequence; a failure names its seed.
#include <QDate>
#include <QHash>
#include <algorithm>
#include <random>

#include "PostingFixture.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

struct RunScope {
    double company;
    double branchKey;
    double origin;
    QDate first;
    QDate last;
};

// Where an entry or a movement lies.
struct Entry {
    qint64 movement;
    qint64 company;
    qint64 branch;  // 0: head office
    qint64 origin;
    QDate day;
};

// The fixture's calendar for companies 1 and 3: 2024 and every day before it
// closed, 2025 open, nothing configured after it.
bool openDay(QDate day)
{
    return day.year() == 2025;
}

class PostingSplits : public Posting {
protected:
    void SetUp() override
    {
        Posting::SetUp();
        const QByteArray chosen = qgetenv("NORVA_TEST_SEED");
        seed_ = chosen.isEmpty() ? 20250523u : chosen.toUInt();
        random_.seed(seed_);
        // Companies 1 and 3 from November 2024 to June 2025, at their head
        // offices and branches, two origins.
        for (qint64 id = 1001; id <= 1060; ++id) {
            const qint64 company = id % 4 == 0 ? 3 : 1;
            const qint64 branch = company == 1 ? (id % 3 == 0 ? 1 : 0) : (id % 5 == 0 ? 2 : 0);
            insert({id, company, branch, id % 2 ? 2 : 3,
                    QDate(2024, 11, 1).addDays((id * 7) % 240).toString(u"yyyy-MM-dd"_s), double(id % 50) + 1.25,
                    Caixa, Vendas});
        }
        // Posted while 2024 was open, then 2024 was closed; 2025 posted once.
        setClosings2024(false);
        for (double company : {1.0, 3.0})
            EXPECT_EQ(post(company, 0, QDate(2024, 11, 1), QDate(2024, 12, 31)), QString());
        setClosings2024(true);
        for (double company : {1.0, 3.0})
            EXPECT_EQ(post(company, 0, QDate(2025, 1, 1), QDate(2025, 12, 31)), QString());
        closedYear_ = closedJournal();
    }

    void setClosings2024(bool inForce)
    {
        exec(u"UPDATE NORVA_FIS.ENCERRAMENTO_EXERCICIO SET DATA_CANCELAMENTO = :c "
             u"WHERE ID_ENCERRAMENTO_EXERCICIO IN (1, 3)"_s,
             {{u"c"_s, inForce ? QVariant() : QVariant(QDate(2025, 1, 5))}});
    }

    int pick(int below) { return int(random_() % unsigned(below)); }
    QDate day() { return QDate(2024, 10, 1).addDays(pick(517)); }  // to the end of February 2026

    // One random change to one movement.
    void change()
    {
        // :v and :d take a random value and day.
        static const char16_t* const changes[] = {
            u"SET VALOR = :v",
            u"SET DATA_MOVIMENTO = :d",
            u"SET CODIGO_EMPRESA = DECODE(CODIGO_EMPRESA, 1, 3, 1), ID_FILIAL = NULL",
            u"SET ID_FILIAL = CASE WHEN ID_FILIAL IS NOT NULL THEN NULL WHEN CODIGO_EMPRESA = 1 THEN 1 ELSE 2 END",
            u"SET ID_ORIGEM = DECODE(ID_ORIGEM, 2, 3, 2)",
            u"SET SITUACAO = DECODE(SITUACAO, 'A', 'C', 'A')",
            u"SET CONTA_CREDITO = DECODE(CONTA_CREDITO, :vendas, :desconhecida, :vendas)",
        };
        static const qint64 fixtures[] = {101, 102, 103, 104, 105, 301, 302};
        const int which = pick(60 + int(std::size(fixtures)));
        exec(u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL "_s + QString::fromUtf16(changes[pick(int(std::size(changes)))]) +
                 u" WHERE ID_INTEGRACAO_CONTABIL = :id"_s,
             {{u"id"_s, which < 60 ? 1001 + which : fixtures[which - 60]},
              {u"v"_s, double(1 + pick(100000)) / 100},
              {u"d"_s, day()},
              {u"vendas"_s, int(Vendas)},
              {u"desconhecida"_s, int(Unknown)}});
    }

    RunScope scope()
    {
        const double company = pick(2) ? 3 : 1;
        const QDate a = day(), b = day();
        return {company, double(pick(company == 1 ? 3 : 2)), double(std::array{0, 2, 3}[pick(3)]), std::min(a, b),
                std::max(a, b)};
    }

    // Pieces that together cover the scope's period, some overlapping, in a
    // random order.
    QList<RunScope> split(const RunScope& whole)
    {
        const qint64 days = whole.first.daysTo(whole.last);
        QList<QDate> starts{whole.first};
        for (int cut = pick(4); cut > 0; --cut)
            starts.append(whole.first.addDays(pick(int(days) + 1)));
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        QList<RunScope> pieces;
        for (qsizetype i = 0; i < starts.size(); ++i) {
            RunScope piece = whole;
            piece.first = starts[i];
            piece.last = i + 1 < starts.size() ? starts[i + 1].addDays(-1) : whole.last;
            if (pick(2)) {
                piece.first = std::max(whole.first, piece.first.addDays(-pick(40)));
                piece.last = std::min(whole.last, piece.last.addDays(pick(40)));
            }
            pieces.append(piece);
        }
        std::shuffle(pieces.begin(), pieces.end(), random_);
        return pieces;
    }

    QString run(const RunScope& s)
    {
        exec(u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s);
        return post(s.company, s.branchKey, s.first, s.last, s.origin);
    }

    // The journal without its entry and line numbers and its stamps.
    QString books()
    {
        return query(u"SELECT l.ID_INTEGRACAO_CONTABIL, l.CODIGO_EMPRESA, l.ID_FILIAL, l.ID_ORIGEM, l.DATA_LANCAMENTO, "
                     u"l.ESPECIE, l.CHAVE, l.DOCUMENTO, l.HISTORICO, l.VALOR, i.CODIGO_CONTA_CONTABIL, i.NATUREZA, "
                     u"i.VALOR FROM NORVA_FIS.LANCAMENTO_CONTABIL l JOIN NORVA_FIS.LANCAMENTO_CONTABIL_ITEM i "
                     u"ON i.ID_LANCAMENTO = l.ID_LANCAMENTO ORDER BY l.ID_INTEGRACAO_CONTABIL, i.NATUREZA"_s);
    }

    // Rows of a key, a movement, its company, branch, origin and day.
    QHash<qint64, Entry> places(const QString& sql)
    {
        QHash<qint64, Entry> found;
        engine::Statement statement(db_, sql);
        statement.execute();
        while (statement.next()) {
            found.insert(statement.value(0).toLongLong(),
                         {statement.value(1).toLongLong(), statement.value(2).toLongLong(),
                          statement.value(3).toLongLong(), statement.value(4).toLongLong(),
                          statement.value(5).toDateTime().date()});
        }
        return found;
    }

    QHash<qint64, Entry> entries()
    {
        return places(u"SELECT ID_LANCAMENTO, ID_INTEGRACAO_CONTABIL, CODIGO_EMPRESA, NVL(ID_FILIAL, 0), ID_ORIGEM, "
                      u"DATA_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_CONTABIL"_s);
    }

    // The active movements, by their number.
    QHash<qint64, Entry> movements()
    {
        return places(u"SELECT ID_INTEGRACAO_CONTABIL, ID_INTEGRACAO_CONTABIL, CODIGO_EMPRESA, NVL(ID_FILIAL, 0), "
                      u"ID_ORIGEM, DATA_MOVIMENTO FROM NORVA_FIS.INTEGRACAO_CONTABIL WHERE SITUACAO = 'A'"_s);
    }

    static bool inScope(const RunScope& s, qint64 company, qint64 branch, qint64 origin, QDate day)
    {
        const qint64 key = qint64(s.branchKey);
        return company == qint64(s.company) && s.first <= day && day <= s.last &&
               (s.origin == 0 || origin == qint64(s.origin)) &&
               (key == 0 || (key == 1 && branch == 0) || branch == key - 1);
    }
    static bool inScope(const RunScope& s, const Entry& e) { return inScope(s, e.company, e.branch, e.origin, e.day); }

    QString reportOf(qint64 entry, const Entry& e)
    {
        return query(u"SELECT COUNT(*) FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE ID_INTEGRACAO_CONTABIL = :m "
                     u"AND INSTR(DESCRICAO_ERRO, :named) > 0"_s,
                     {{u"m"_s, e.movement},
                      {u"named"_s, u"lançamento %1 de %2"_s.arg(entry).arg(e.day.toString(u"dd/MM/yyyy"_s))}});
    }

    void checkRun(const RunScope& s)
    {
        SCOPED_TRACE(testing::Message() << "run of company " << s.company << ", branch key " << s.branchKey
                                        << ", origin " << s.origin << ", " << qPrintable(s.first.toString(Qt::ISODate))
                                        << " to " << qPrintable(s.last.toString(Qt::ISODate)));
        const QHash<qint64, Entry> before = entries();
        const QHash<qint64, Entry> current = movements();
        qint64 highest = 0;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            highest = std::max(highest, it.key());
        ASSERT_EQ(run(s), QString());
        const QHash<qint64, Entry> after = entries();
        QHash<qint64, qint64> postedNow;  // movement -> entry this run posted
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (it.key() > highest)
                postedNow.insert(it->movement, it.key());
        }

        qint64 removed = 0;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const Entry& e = it.value();
            const bool active = current.contains(e.movement);
            const Entry m = current.value(e.movement);
            const bool cannotMove = openDay(e.day) && active && !openDay(m.day) && (inScope(s, e) || inScope(s, m));
            if (!after.contains(it.key())) {
                ++removed;
                const bool replaced = inScope(s, e) && postedNow.contains(e.movement);
                if (!replaced)
                    EXPECT_EQ(reportOf(it.key(), e), u"1"_s) << "entry " << it.key() << " removed unreported";
                EXPECT_FALSE(cannotMove) << "entry " << it.key() << " removed while its movement cannot be posted";
            } else if (cannotMove) {
                EXPECT_EQ(reportOf(it.key(), e), u"1"_s) << "entry " << it.key() << " kept unreported";
            }
        }
        EXPECT_EQ(query(u"SELECT LANCAMENTOS_REMOVIDOS FROM NORVA_FIS.LOG_CONTABILIZACAO "
                        u"WHERE ID_LOG = (SELECT MAX(ID_LOG) FROM NORVA_FIS.LOG_CONTABILIZACAO)"_s),
                  QString::number(removed));
        EXPECT_EQ(closedJournal(), closedYear_);

        // Every change to a posted movement of the company's closed year.
        EXPECT_EQ(query(u"SELECT l.ID_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_CONTABIL l "
                        u"JOIN NORVA_FIS.INTEGRACAO_CONTABIL m ON m.ID_INTEGRACAO_CONTABIL = l.ID_INTEGRACAO_CONTABIL "
                        u"JOIN NORVA_FIS.LANCAMENTO_CONTABIL_ITEM c ON c.ID_LANCAMENTO = l.ID_LANCAMENTO "
                        u"AND c.NATUREZA = 'C' WHERE l.CODIGO_EMPRESA = :e AND l.DATA_LANCAMENTO < DATE '2025-01-01' "
                        u"AND (m.VALOR <> l.VALOR OR m.CODIGO_EMPRESA <> l.CODIGO_EMPRESA "
                        u"OR NVL(m.ID_FILIAL, 0) <> NVL(l.ID_FILIAL, 0) OR m.ID_ORIGEM <> l.ID_ORIGEM "
                        u"OR TRUNC(m.DATA_MOVIMENTO) <> l.DATA_LANCAMENTO OR m.SITUACAO <> 'A' "
                        u"OR m.CONTA_CREDITO <> c.CODIGO_CONTA_CONTABIL) "
                        u"AND NOT EXISTS (SELECT 1 FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO i "
                        u"WHERE i.ID_INTEGRACAO_CONTABIL = l.ID_INTEGRACAO_CONTABIL)"_s,
                        {{u"e"_s, s.company}}),
                  QString())
            << "closed entries whose change is not reported";
    }

    unsigned seed_ = 0;
    std::mt19937 random_;
    QString closedYear_;
};

TEST_F(PostingSplits, LeaveTheJournalOneRunOfThePeriodLeaves)
{
    SCOPED_TRACE(testing::Message() << "seed " << seed_ << " (NORVA_TEST_SEED)");
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (int changes = 1 + pick(6); changes > 0; --changes)
            change();
        const RunScope whole = scope();

        db_->beginTransaction();
        const QString failure = run(whole);
        const QString oneRun = books();
        db_->rollback();
        ASSERT_EQ(failure, QString());

        for (const RunScope& piece : split(whole)) {
            checkRun(piece);
            if (HasFatalFailure())
                return;
        }
        ASSERT_EQ(books(), oneRun) << "company " << whole.company << ", branch key " << whole.branchKey
                                   << ", origin " << whole.origin << ", "
                                   << qPrintable(whole.first.toString(Qt::ISODate)) << " to "
                                   << qPrintable(whole.last.toString(Qt::ISODate));
    }
}

}  // namespace
