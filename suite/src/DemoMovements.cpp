/*
 * Fills the sub-ledger integration table with a repeatable set of demo movements for 2025. One
 * seeded Generator builds each movement in index order: it takes the next profile in rotation,
 * draws a book by weight and a value from its Random, and spreads dates evenly over the year by
 * index. Every 50th index from 25 is then spoiled with one problem kind and one book, each taken
 * from a fixed rotation. insertMovements numbers the movements from 1 and binds each one to a
 * single prepared insert, so the random draws depend only on the seed.
 */
#include "DemoMovements.h"

#include <QDate>
#include <QString>

#include "DemoChart.h"
#include "DemoRandom.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Statement.h"

namespace norva::suite::demo {

using namespace Qt::StringLiterals;

namespace {

// Where a company's movements are kept: its head office (branch 0) or one of
// its branch records, with the share of movements it gets.
struct Book {
    qint64 company;
    qint64 branch;
    int weight;
};

// The weights add up to 100, so each weight is the percentage of the unspoiled movements that go
// to that book.
const Book books[] = {
    {1, 0, 30}, {1, 1, 12}, {1, 2, 12}, {4, 3, 10}, {5, 0, 15}, {5, 4, 6}, {7, 0, 10}, {8, 0, 5},
};

// The order in which the movements that cannot be posted visit the books:
// the online company first, so that even a small database shows its failure.
const Book badBooks[] = {
    {7, 0, 0}, {1, 0, 0}, {5, 0, 0}, {4, 3, 0}, {1, 1, 0}, {8, 0, 0}, {1, 2, 0}, {5, 4, 0},
};

// A profile gives the origin code, the species, the history text and the debit and credit accounts
// in chart notation; next turns the accounts into codes through DemoChart::code.
struct Profile {
    int origin;
    const char16_t* species;
    const char16_t* history;
    const char16_t* debit;
    const char16_t* credit;
};

const Profile profiles[] = {
    {1, u"NF-E ENTRADA", u"COMPRA CONFORME NF-E", u"1.1.03.001", u"2.1.01.001"},
    {2, u"NF-E SAÍDA", u"VENDA CONFORME NF-E", u"1.1.02.001", u"3.1.01.001"},
    {3, u"DUPLICATA A PAGAR", u"PAGAMENTO DA DUPLICATA", u"2.1.01.001", u"1.1.01.002"},
    {4, u"DUPLICATA A RECEBER", u"RECEBIMENTO DA DUPLICATA", u"1.1.01.002", u"1.1.02.001"},
    {5, u"RECIBO", u"ALUGUEL PAGO CONFORME RECIBO", u"4.2.01.003", u"1.1.01.001"},
    {6, u"EXTRATO", u"TARIFA BANCÁRIA CONFORME EXTRATO", u"4.2.02.002", u"1.1.01.002"},
    {7, u"REQUISIÇÃO", u"BAIXA DE ESTOQUE CONFORME REQUISIÇÃO", u"4.1.01.001", u"1.1.03.002"},
    {8, u"FOLHA", u"FOLHA DE PAGAMENTO", u"4.2.01.001", u"2.1.02.001"},
    {9, u"LANÇAMENTO MANUAL", u"APLICAÇÃO FINANCEIRA CONFORME LANÇAMENTO", u"1.1.01.003", u"1.1.01.002"},
    {10, u"DEPRECIAÇÃO", u"DEPRECIAÇÃO DO MÊS CONFORME CÁLCULO", u"4.2.01.005", u"1.2.01.003"},
    {11, u"APURAÇÃO", u"APURAÇÃO DE ICMS CONFORME LIVRO", u"3.1.02.001", u"2.1.03.001"},
    {15, u"RATEIO", u"APROPRIAÇÃO DE MÃO DE OBRA CONFORME RATEIO", u"1.1.03.002", u"4.1.02.001"},
    {99, u"ENCERRAMENTO", u"TRANSFERÊNCIA DE RESULTADO CONFORME APURAÇÃO", u"3.1.01.001", u"2.3.02.002"},
};
constexpr qint64 profileCount = qint64(std::size(profiles));

enum class Problem { None, UnknownAccount, InactiveAccount, SyntheticAccount, InvalidStructure, Value, ClosedYear };
// Counts the kinds after None: spoil uses 1 + turn % 6, so None is never picked and the six
// problems take turns.
constexpr qint64 problemKinds = 6;
constexpr qint64 unknownAccount = 99999;

const Book& pickBook(Random& random)
{
    // Sums the weights, so the draw stays correct when books are added or reweighted.
    int total = 0;
    for (const Book& book : books)
        total += book.weight;
    qint64 ticket = random.below(total);
    for (const Book& book : books) {
        // Walks the cumulative weights. For example, ticket 45 goes 45-30=15, then 15-12=3, then
        // 3-12=-9 < 0, which picks company 1, branch 2.
        if ((ticket -= book.weight) < 0)
            return book;
    }
    // Reached only if the ticket is not below the total, which below(total) rules out.
    return books[0];
}

struct Movement {
    Book book;
    const Profile* profile;
    QDate date;
    double value;
    qint64 debit;
    qint64 credit;
    bool cancelled;
};

class Generator {
public:
    explicit Generator(quint64 seed) : random_(seed) {}

    // Movements come in date order, as a module hands them over day by day,
    // so that a period's movements lie together in the file; the origins take
    // turns, so that each has movements in every month once a month has 13.
    Movement next(qint64 index, qint64 count)
    {
        const QDate firstDay(2025, 1, 1);
        Movement m;
        // The profiles rotate by index modulo 13, so index 14 gets the second profile (origin 2).
        m.profile = &profiles[index % profileCount];
        m.book = pickBook(random_);
        // Spreads the movements evenly over the year by index. For example, with count 1000, index
        // 500 gives 500*365/1000 = 182 days, which is 2 July 2025.
        m.date = firstDay.addDays(index * firstDay.daysInYear() / count);
        // Values come in whole cents from 1000 to 5,000,999, that is 10.00 to 50,009.99.
        m.value = double(1000 + random_.below(5'000'000)) / 100.0;
        m.debit = DemoChart::code(QString::fromUtf16(m.profile->debit));
        m.credit = DemoChart::code(QString::fromUtf16(m.profile->credit));
        // Cancels indices 113, 313, 513 and so on. Since 113 % 50 = 13, none of them is a spoiled
        // index.
        m.cancelled = index % 200 == 113;
        // Spoils indices 25, 75, 125 and so on, with turns 0, 1, 2 and so on.
        if (index % 50 == 25)
            spoil(m, index / 50);
        return m;
    }

private:
    static void spoil(Movement& m, qint64 turn)
    {
        // The book also rotates by turn: turn 0 goes to company 7's head office, turn 1 to company
        // 1's head office.
        m.book = badBooks[turn % qint64(std::size(badBooks))];
        // A spoiled movement is never cancelled, so its problem stays visible.
        m.cancelled = false;
        switch (Problem(1 + turn % problemKinds)) {
        case Problem::UnknownAccount:
            m.credit = unknownAccount;
            break;
        case Problem::InactiveAccount:
            m.debit = DemoChart::inactiveAccount();
            break;
        case Problem::SyntheticAccount:
            m.credit = DemoChart::syntheticAccount();
            break;
        case Problem::InvalidStructure:
            // When the rotated company has no account with an invalid structure, the movement goes
            // to company 5's head office instead.
            if (!DemoChart::hasInvalidStructure(m.book.company))
                m.book = {5, 0, 0};
            m.debit = DemoChart::invalidStructureAccount(m.book.company);
            break;
        case Problem::Value:
            m.value = turn % 2 ? -m.value : 0.0;
            break;
        case Problem::ClosedYear:
            // Puts the movement on day 1 to 31 of December 2024. For example, turn 5 gives 6
            // December.
            m.date = QDate(2024, 12, 1 + int(turn % 31));
            break;
        case Problem::None:
            break;
        }
    }

    Random random_;
};

}  // namespace

void insertMovements(engine::Connection& connection, quint64 seed, qint64 count)
{
    engine::Statement insert(connection.shared_from_this(),
                             u"INSERT INTO NORVA_FIS.INTEGRACAO_CONTABIL (ID_INTEGRACAO_CONTABIL, CODIGO_EMPRESA, "
                             u"ID_FILIAL, ID_ORIGEM, DATA_MOVIMENTO, ESPECIE, CHAVE, DOCUMENTO, VALOR, CONTA_DEBITO, "
                             u"CONTA_CREDITO, HISTORICO, SITUACAO) VALUES (:1, :2, :3, :4, :5, :6, :7, :8, :9, :10, "
                             u":11, :12, :13)"_s);
    Generator generator(seed);
    for (qint64 index = 0; index < count; ++index) {
        const Movement m = generator.next(index, count);
        const qint64 id = index + 1;
        // The document number is the id padded to seven digits, so id 42 becomes 0000042.
        const QString document = u"%1"_s.arg(id, 7, 10, QChar(u'0'));
        insert.bind(0, id);
        insert.bind(1, m.book.company);
        // Branch 0 stands for the head office and is stored as NULL.
        insert.bind(2, m.book.branch ? QVariant(m.book.branch) : QVariant());
        insert.bind(3, m.profile->origin);
        insert.bind(4, m.date);
        insert.bind(5, QString::fromUtf16(m.profile->species));
        insert.bind(6, id);
        insert.bind(7, document);
        insert.bind(8, m.value);
        insert.bind(9, m.debit);
        insert.bind(10, m.credit);
        // The history is the profile's text followed by a space and the document number.
        insert.bind(11, QString::fromUtf16(m.profile->history) + u' ' + document);
        // C marks a cancelled movement; A marks every other movement.
        insert.bind(12, m.cancelled ? u"C"_s : u"A"_s);
        insert.execute();
    }
}

}  // namespace norva::suite::demo
