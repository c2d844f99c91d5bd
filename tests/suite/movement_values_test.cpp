// The suite's tables refuse what their declarations do not allow, whichever
// statement brings it, and keep nothing of the refused statement: a movement
// dated on a day that does not exist, or with an amount or a text its
// columns cannot hold, never reaches the posting.
#include "SuiteFixture.h"

#include <utility>

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

class MovementValues : public SuiteTest {
protected:
    void SetUp() override
    {
        SuiteTest::SetUp();
        exec(u"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Indústria São João Ltda')"_s);
        insertMovement(valid());
    }

    // One movement's columns by bind name, valid as given.
    static QVariantHash valid()
    {
        return {{u"id"_s, 1},
                {u"d"_s, QDate(2025, 3, 10)},
                {u"v"_s, 1500.25},
                {u"doc"_s, u"NF 1"_s},
                {u"hist"_s, u"Venda à vista"_s}};
    }

    void insertMovement(const QVariantHash& binds)
    {
        exec(u"INSERT INTO NORVA_FIS.INTEGRACAO_CONTABIL (ID_INTEGRACAO_CONTABIL, CODIGO_EMPRESA, ID_ORIGEM, "
             u"DATA_MOVIMENTO, ESPECIE, CHAVE, DOCUMENTO, VALOR, HISTORICO) "
             u"VALUES (:id, 1, 1, :d, 'NF-E', :id, :doc, :v, :hist)"_s,
             binds);
    }

    QString movements()
    {
        return query(u"SELECT ID_INTEGRACAO_CONTABIL, DATA_MOVIMENTO, VALOR, DOCUMENTO, HISTORICO "
                     u"FROM NORVA_FIS.INTEGRACAO_CONTABIL ORDER BY 1"_s);
    }
};

struct Invalid {
    const char* what;
    const char16_t* bind;
    QVariant value;
    const char16_t* error;
};

TEST_F(MovementValues, InvalidValuesAreRefusedAndNothingIsStored)
{
    const Invalid cases[] = {
        {"a day beyond the month's end", u"d", u"2025-02-31"_s, u"ORA-01839: date not valid for month specified"},
        {"a date that is no date", u"d", u"zzz"_s,
         u"ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"an amount that is no number", u"v", u"lots"_s, u"ORA-01722: invalid number"},
        {"an amount beyond NUMBER(15,2)", u"v", 1.2e17,
         u"ORA-01438: value larger than specified precision allowed for this column"},
        {"a text longer than its column", u"hist", QString(5000, u'x'),
         u"ORA-12899: value too large for column \"NORVA_FIS\".\"INTEGRACAO_CONTABIL\".\"HISTORICO\" "
         u"(actual: 5000, maximum: 200)"},
    };
    const QString before = movements();
    for (const Invalid& c : cases) {
        QVariantHash binds = valid();
        binds[u"id"_s] = 2;
        binds[QString::fromUtf16(c.bind)] = c.value;
        EXPECT_EQ(failureOf([&] { insertMovement(binds); }), QString::fromUtf16(c.error)) << c.what;
        EXPECT_EQ(movements(), before) << c.what;
    }
}

// The first row would take the new value; the second cannot, so neither does.
TEST_F(MovementValues, AnUpdateFailingOnOneRowChangesNoRow)
{
    insertMovement({{u"id"_s, 2}, {u"d"_s, QDate(2025, 2, 28)}, {u"v"_s, 10}, {u"doc"_s, u"NF 2"_s}, {u"hist"_s, {}}});
    const QString before = movements();
    const std::pair<const char16_t*, const char16_t*> updates[] = {
        {u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET DATA_MOVIMENTO = CASE ID_INTEGRACAO_CONTABIL "
         u"WHEN 1 THEN DATA_MOVIMENTO + 1 ELSE '2025-02-31' END",
         u"ORA-01839: date not valid for month specified"},
        {u"UPDATE NORVA_FIS.INTEGRACAO_CONTABIL SET DOCUMENTO = CASE ID_INTEGRACAO_CONTABIL "
         u"WHEN 1 THEN 'NF 1-A' ELSE 'NF 2 - 012345678901234567890123' END",
         u"ORA-12899: value too large for column \"NORVA_FIS\".\"INTEGRACAO_CONTABIL\".\"DOCUMENTO\" "
         u"(actual: 31, maximum: 30)"},
    };
    for (const auto& [update, error] : updates) {
        EXPECT_EQ(failureOf([&] { exec(QString::fromUtf16(update)); }), QString::fromUtf16(error));
        EXPECT_EQ(movements(), before);
    }
}

TEST_F(MovementValues, AmountsAreStoredRoundedToTheCent)
{
    insertMovement({{u"id"_s, 2}, {u"d"_s, QDate(2025, 3, 11)}, {u"v"_s, 0.125}, {u"doc"_s, {}}, {u"hist"_s, {}}});
    EXPECT_EQ(query(u"SELECT VALOR FROM NORVA_FIS.INTEGRACAO_CONTABIL WHERE ID_INTEGRACAO_CONTABIL = 2"_s), u".13"_s);
}

}  // namespace
