// The user's text for an error, as the error dialog asks for it.
#include "SuiteFixture.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

// Several different codes share one user sentence, so each shared sentence is a single constant;
// editing one changes every row that points to it.
const char16_t* const missingObject =
    u"Uma tabela ou visão usada nesta operação não existe ou seu usuário não tem acesso a ela. Informe o "
    u"administrador do sistema.";
// Expected for the busy, deadlock and wait-timeout messages alike.
const char16_t* const lock =
    u"Os dados estão sendo alterados por outro usuário neste momento. Aguarde alguns instantes e tente novamente.";
// Expected for end-of-file, not-connected and no-listener messages alike.
const char16_t* const lostConnection = u"A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.";
const char16_t* const tooLarge = u"Um dos valores informados é maior do que o campo permite.";
const char16_t* const badDate = u"Uma das datas informadas não é uma data válida.";

// One case: message is the raw server text bound as :1, and text is what the function must return.
// Both point at string literals, so the static array needs no ownership.
struct Translation {
    const char16_t* message;
    const char16_t* text;
};

// Each row becomes one instance of the test below. The rows expect the following: a nested
// ORA-00942 inside ORA-06550 wrappers still yields the missing-object sentence; a user-raised code
// (ORA-20xxx) loses its code and every ORA-06512 stack line; CR LF inside the text comes back as
// LF; nested user codes unwrap to the innermost text; and a message that is only a stack line
// comes back whole rather than empty.
const Translation translations[] = {
    // Errors a user can meet, in plain words.
    {u"ORA-00942: table or view does not exist", missingObject},
    {u"ORA-06550: line 1, column 7:\nPL/SQL: ORA-00942: table or view does not exist\nORA-06550: line 1, column 7:\n"
     u"PL/SQL: SQL Statement ignored",
     missingObject},
    {u"ORA-01031: insufficient privileges",
     u"Seu usuário não tem permissão para realizar esta operação. Informe o administrador do sistema."},
    {u"ORA-00001: unique constraint (NORVA_FIS.EMPRESA) violated\nORA-06512: at line 1",
     u"Já existe um registro com estas informações. Verifique os dados e tente novamente."},
    {u"ORA-12899: value too large for column \"NORVA_FIS\".\"EMPRESA\".\"CGC\" (actual: 20, maximum: 18)", tooLarge},
    {u"ORA-01438: value larger than specified precision allowed for this column", tooLarge},
    {u"ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired", lock},
    {u"ORA-00060: deadlock detected while waiting for resource", lock},
    {u"ORA-30006: resource busy; acquire with WAIT timeout expired", lock},
    {u"ORA-03113: end-of-file on communication channel", lostConnection},
    {u"ORA-03114: not connected to ORACLE", lostConnection},
    {u"ORA-12541: TNS:no listener", lostConnection},
    {u"ORA-01722: invalid number", u"Um dos valores informados não é um número válido."},
    {u"ORA-01843: not a valid month", badDate},
    {u"ORA-01847: day of month must be between 1 and last day of month", badDate},
    {u"ORA-01858: a non-numeric character was found where a numeric was expected", badDate},
    {u"ORA-01861: literal does not match format string", badDate},
    // A procedure's own words, without their codes and call stack.
    {u"ORA-20001: Saldo insuficiente na conta 1.1.01.001\nORA-06512: at \"NORVA_FIS.PKG_SALDO\", line 10\n"
     u"ORA-06512: at line 1",
     u"Saldo insuficiente na conta 1.1.01.001"},
    {u"ORA-20002: Linha um\r\nLinha dois\r\nORA-06512: at line 3", u"Linha um\nLinha dois"},
    {u"ORA-20999: ORA-20001: Texto repassado", u"Texto repassado"},
    {u"Erro ao executar a consulta: ORA-20010: Período fechado\nORA-06512: at line 1", u"Período fechado"},
    // Anything else, without codes and call stack.
    {u"ORA-06550: line 1, column 7:\nPLS-00201: identifier 'NORVA.X' must be declared\nORA-06550: line 1, column 7:\n"
     u"PL/SQL: Statement ignored",
     u"identifier 'NORVA.X' must be declared"},
    {u"ORA-00600: internal error code, arguments: [1]", u"internal error code, arguments: [1]"},
    {u"Database handle owned by a different session", u"Database handle owned by a different session"},
    // Never empty for a message that is not.
    {u"ORA-06512: at line 1", u"ORA-06512: at line 1"},
};

// Adds the gtest parameter to SuiteTest, which supplies query(); GetParam() yields the current
// Translation.
class ErrorMessage : public SuiteTest, public ::testing::WithParamInterface<Translation> {};

TEST_P(ErrorMessage, IsTranslatedForTheUser)
{
    // The bind name is the positional "1" for :1; query returns the single selected value as a
    // string, compared with the expected text converted from UTF-16.
    EXPECT_EQ(query(u"select norva.pkg_erro.mensagem_erro(:1) mensagem from dual"_s,
                    {{u"1"_s, QString::fromUtf16(GetParam().message)}}),
              QString::fromUtf16(GetParam().text));
}

// No name generator is given, so instances are named by their index in translations.
INSTANTIATE_TEST_SUITE_P(ErrorMessage, ErrorMessage, ::testing::ValuesIn(translations));

TEST_F(SuiteTest, ErrorMessageOfNullIsNull)
{
    // query shows a SQL NULL as "<null>", so this checks that a NULL argument gives NULL back
    // rather than an empty string.
    EXPECT_EQ(query(u"select norva.pkg_erro.mensagem_erro(NULL) mensagem from dual"_s), u"<null>"_s);
}

}  // namespace
