// Movements whose stored values no column of the journal can take, written
// into the file around the engine: each is reported in Portuguese and never
// reaches the journal.
#include "PostingFixture.h"
#include "RawFile.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

class StoredValues : public Posting {
protected:
    void SetUp() override
    {
        Posting::SetUp();
        insert({201, 1, 0, 2, u"2025-03-20"_s, 5.0, Caixa, Vendas});
    }

    void spoil(const QString& assignment)
    {
        ASSERT_EQ(writeAroundTheEngine(path_, u"UPDATE \"NORVA_FIS.INTEGRACAO_CONTABIL\" SET "_s + assignment +
                                                  u" WHERE ID_INTEGRACAO_CONTABIL = 201"_s),
                  QString());
    }
};

struct Spoiled {
    const char* name;
    const char16_t* assignment;  // SQLite's SET clause
    const char16_t* row;         // the inconsistency row
};

const Spoiled spoiled[] = {
    {"a text in a date", u"DATA_MOVIMENTO = 'zzz'", u"1|201|NF-E|DOC201|<null>|A data do movimento (zzz) é inválida.|201"},
    {"31 February", u"DATA_MOVIMENTO = '2025-02-31 00:00:00'",
     u"1|201|NF-E|DOC201|<null>|A data do movimento (2025-02-31 00:00:00) é inválida.|201"},
    {"a day without its time", u"DATA_MOVIMENTO = '2025-03-20'",
     u"1|201|NF-E|DOC201|<null>|A data do movimento (2025-03-20) é inválida.|201"},
    {"a number in a date", u"DATA_MOVIMENTO = 45000",
     u"1|201|NF-E|DOC201|<null>|A data do movimento (45000) é inválida.|201"},
    {"a text in the value", u"VALOR = 'abc'",
     u"1|201|NF-E|DOC201|2025-03-20 00:00:00|O valor do movimento (abc) não é um número de até 13 dígitos "
     u"inteiros.|201"},
    {"a value too large", u"VALOR = 1e14",
     u"1|201|NF-E|DOC201|2025-03-20 00:00:00|O valor do movimento (100000000000000) não é um número de até 13 "
     u"dígitos inteiros.|201"},
    {"a text in the key", u"CHAVE = 'x1'",
     u"1|<null>|NF-E|DOC201|2025-03-20 00:00:00|A chave do movimento (x1) não é um número inteiro de até 12 "
     u"dígitos.|201"},
    {"a text in the origin", u"ID_ORIGEM = 'dois'",
     u"1|201|NF-E|DOC201|2025-03-20 00:00:00|A origem do movimento (dois) não é um número.|201"},
    {"a species longer than its column", u"ESPECIE = 'ESPÉCIE DE MOVIMENTO COM 34 LETRAS'",
     u"1|201|ESPÉCIE DE MOVIMENTO COM 34 LE|DOC201|2025-03-20 00:00:00|A espécie do movimento tem mais de 30 "
     u"caracteres.|201"},
    {"a history longer than its column", u"HISTORICO = printf('%.201c', 'H')",
     u"1|201|NF-E|DOC201|2025-03-20 00:00:00|O histórico do movimento tem mais de 200 caracteres.|201"},
    // Rounded into the journal, these would fail its check (VALOR > 0) or
    // overflow its column, and stop the whole run; a fraction of a cent is
    // never rounded away unseen.
    {"a value below a cent", u"VALOR = 0.004",
     u"1|201|NF-E|DOC201|2025-03-20 00:00:00|O valor do movimento (0.004) tem frações de centavo.|201"},
    {"a value with a fraction of a cent", u"VALOR = 10.004",
     u"1|201|NF-E|DOC201|2025-03-20 00:00:00|O valor do movimento (10.004) tem frações de centavo.|201"},
    {"a value that rounds beyond its column", u"VALOR = 9999999999999.996",
     u"1|201|NF-E|DOC201|2025-03-20 00:00:00|O valor do movimento (9999999999999.996) tem frações de centavo.|201"},
    // The description quotes a long value only in part, so that it fits its
    // own column.
    {"a long text in the date", u"DATA_MOVIMENTO = printf('%.5000c', 'z')",
     u"1|201|NF-E|DOC201|<null>|A data do movimento (zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz... (5000 caracteres)) "
     u"é inválida.|201"},
    {"a long text in the value", u"VALOR = printf('%.5000c', 'x')",
     u"1|201|NF-E|DOC201|2025-03-20 00:00:00|O valor do movimento (xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx... "
     u"(5000 caracteres)) não é um número de até 13 dígitos inteiros.|201"},
    {"a long text in an account", u"CONTA_DEBITO = printf('%.5000c', 'x')",
     u"1|201|NF-E|DOC201|2025-03-20 00:00:00|Conta de débito xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx... "
     u"(5000 caracteres) não cadastrada.|201"},
    {"an unknown situation", u"SITUACAO = 'X'",
     u"1|201|NF-E|DOC201|2025-03-20 00:00:00|A situação do movimento (X) não é A nem C.|201"},
    {"several at once", u"DATA_MOVIMENTO = 'zzz', VALOR = 'abc'",
     u"1|201|NF-E|DOC201|<null>|A data do movimento (zzz) é inválida. O valor do movimento (abc) não é um número "
     u"de até 13 dígitos inteiros.|201"},
};

class StoredValue : public StoredValues, public ::testing::WithParamInterface<Spoiled> {};

TEST_P(StoredValue, IsReportedAndNeverJournalled)
{
    spoil(QString::fromUtf16(GetParam().assignment));
    ASSERT_EQ(post(1, 0, QDate(2025, 2, 1), marchLast), QString());
    EXPECT_EQ(posted(), u"101;102;103;105"_s);
    EXPECT_EQ(query(u"SELECT * FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s), QString::fromUtf16(GetParam().row));
}

INSTANTIATE_TEST_SUITE_P(Posting, StoredValue, ::testing::ValuesIn(spoiled), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

TEST_F(StoredValues, ADateOutsideEveryPeriodIsReportedByEveryRunOfItsBooks)
{
    spoil(u"DATA_MOVIMENTO = 'zzz'"_s);
    for (double branchKey : {0.0, 1.0}) {
        exec(u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s);
        ASSERT_EQ(post(1, branchKey, QDate(2025, 5, 1), QDate(2025, 5, 31)), QString());
        EXPECT_EQ(inconsistencies(), u"201|A data do movimento (zzz) é inválida."_s);
    }
    // Not by a run of another branch.
    exec(u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s);
    ASSERT_EQ(post(1, 2, QDate(2025, 5, 1), QDate(2025, 5, 31)), QString());
    EXPECT_EQ(inconsistencies(), QString());
}

TEST_F(StoredValues, AnOnlineCompanyRefusesThemLikeAnyInconsistency)
{
    insert({401, 4, 0, 2, u"2025-03-02"_s, 15.0, Caixa, Vendas});
    ASSERT_EQ(writeAroundTheEngine(path_, u"UPDATE \"NORVA_FIS.INTEGRACAO_CONTABIL\" SET VALOR = 'abc' "
                                           u"WHERE ID_INTEGRACAO_CONTABIL = 401"_s),
              QString());
    EXPECT_TRUE(post(4, 0, marchFirst, marchLast).startsWith(u"ORA-20002: CTB_ONLINE"_s));
    ASSERT_EQ(runBlock(u"BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"_s), QString());
    EXPECT_EQ(inconsistencies(), u"401|O valor do movimento (abc) não é um número de até 13 dígitos inteiros."_s);
    EXPECT_EQ(posted(), QString());
}

}  // namespace
