// Every statement the accounting-posting library sends, exactly as it sends
// it and bound as it binds it, run on a demo database and checked against
// the rows the library relies on.
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <functional>

#include "DemoDatabase.h"
#include "EngineFixture.h"
#include "norva/engine/Clock.h"
#include "data/DataStatements.h"
#include "forms/ErrorStatements.h"
#include "posting/PostingStatements.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

namespace connectionSql = norva::data::statements;
namespace errorSql = norva::forms::statements;
namespace postingSql = norva::posting::statements;

// The library's statement objects join their lines with CR LF.
QString text(const QStringList& lines)
{
    // Joining with CR LF makes the executed text match the library's byte for byte, line ends
    // included.
    return lines.join(u"\r\n"_s);
}

// Converted once, at static initialisation, from the fixture's Latin-1 constant.
const QString demoRolePassword = QString::fromLatin1(testRolePassword);

// A follow-up query run after a statement, whose result shows what the statement left behind;
// binds defaults to empty because most checks need none.
struct Check {
    QStringList statement;
    QString rows;  // rows() of the check's result
    QVariantHash binds = {};
};

// The defaulted members let trailing fields be omitted in the brace initialisers of cases;
// initialisers bind in declaration order, so a case naming a user must also spell out after and
// setUp.
struct LibraryCase {
    const char* name;
    QStringList statement;
    QVariantHash binds;
    // For a query: its column headings and rows (rows() format).
    QString columns;
    // Only compared when columns is non-empty, so a query expected to return nothing still names
    // its headings, as "company name of no company" does.
    QString rows;
    // For a block: a query of what it left, and that query's rows.
    std::optional<Check> after = std::nullopt;
    // Runs on the fresh copy before the statement; it may record a gtest failure itself, as
    // failOnlinePosting does.
    std::function<void(engine::Connection&)> setUp = nullptr;
    // Passed unchanged as OpenOptions::user; cases naming SUPERVISOR or CONTADOR expect that
    // user's visibility, e.g. company 8 appears only for SUPERVISOR.
    QString user = QString();
};

// Bind hash for the posting statements, with codes as doubles. data_final is a QDateTime at
// midnight while data_inicial stays a QDate. Example: period(1, 0, 2025-03-01, 2025-03-31, 0)
// binds branch 0 and origin 0, the values the lists below show as <Todas>.
QVariantHash period(double company, double branch, QDate first, QDate last, double origin)
{
    return {{u"codigo_empresa"_s, company},
            {u"id_filial"_s, branch},
            {u"data_inicial"_s, first},
            {u"data_final"_s, QDateTime(last, QTime(0, 0))},
            {u"id_origem"_s, origin}};
}

// Like period, but with the company key in upper case and no branch or origin.
QVariantHash closingPeriod(double company, QDate first, QDate last)
{
    return {{u"CODIGO_EMPRESA"_s, company},
            {u"data_inicial"_s, first},
            {u"data_final"_s, QDateTime(last, QTime(0, 0))}};
}

// Shorthand for the setUp lambdas: runs one statement with no binds.
void exec(engine::Connection& c, const QString& sql)
{
    c.execute(sql);
}

// The date the closing record is expected to carry, in rows() format with zero time, computed once
// when the program starts.
const QString today = QDate::currentDate().toString(u"yyyy-MM-dd 00:00:00"_s);

// What the demo database holds, as the library shows it.
const QString nameOf1 = u"Indústria São João Ltda"_s;
// Headings in the order inconsistenciasSql returns them; inactiveDebitRow and closingRow follow
// the same order.
const QString inconsistencyColumns =
    u"CODIGO_EMPRESA|CHAVE|ESPECIE|DOCUMENTO|DATA|DESCRICAO_ERRO|ID_INTEGRACAO_CONTABIL|DESCRICAO"_s;
// Movement 76 of the demo (seed 1) debits an inactive account in March 2025.
const QString inactiveDebitRow = u"1|76|APURAÇÃO|0000076|2025-03-10 00:00:00|Conta de débito 1.1.01.009 "
                                 u"inativa.|76|Conta de débito 1.1.01.009 inativa."_s;
// Company 1, no key or species, document 2024, today's date, the library's description, no
// integration id, then the description again.
const QString closingRow = u"1|<null>|<null>|2024|"_s + today + u"|"_s + postingSql::descricaoEncerramento + u"|<null>|"_s +
                           postingSql::descricaoEncerramento;
// The rows() format separates rows with ';' and columns with '|'; origin 15 is appended only while
// cost accounting is enabled.
const QString originsWithoutCosts =
    u"<Todas>|0;( 01) Compras|1;( 02) Faturamento|2;( 03) Contas a Pagar|3;( 04) Contas a Receber|4;"
    u"( 05) Tesouraria|5;( 06) Conciliação Bancária|6;( 07) Estoque|7;( 08) Folha de Pagamento|8;"
    u"( 10) Ativo Imobilizado|10;( 11) Livros Fiscais|11"_s;
const QString companyColumns = u"CODIGO_EMPRESA|RAZAO_SOCIAL|EMPRESA|CGC|INSCRICAO_ESTADUAL"_s;
const QString branchColumns = u"ID_FILIAL|CODIGO_EMPRESA|CODIGO_EMPRESA_FILIAL|CODIGO_FILIAL|RAZAO_SOCIAL|ORDENAR"_s;
const QString rootColumns = u"CODIGO_EMPRESA|CLASSIFICACAO_RAIZ|QTDE_POR_LINHA|QTDE_TOTAL"_s;
const QString closingColumns =
    u"ID_CONFIGURACAO_EXERCICIO|IDENTIFICADOR|DATA_INICIO|DATA_FINAL|SITUACAO|CODIGO_EMPRESA"_s;
// Company 1's 2024 year in state E. Both a period that contains its end date and one inside the
// year expect this row.
const QString closed2024 = u"14|2024|2024-01-01 00:00:00|2024-12-31 00:00:00|E|1"_s;

// Posts company 7 over all of 2025, branch 0, origin 0. The posting must raise OracleError, and
// the inconsistencies it produced are what the stored and cleared cases count.
void failOnlinePosting(engine::Connection& c)
{
    try {
        c.execute(text(postingSql::contabilizacaoSql),
                  period(7, 0, QDate(2025, 1, 1), QDate(2025, 12, 31), 0));
    } catch (const engine::OracleError&) {
        // Swallowing the expected error lets the setUp continue with the failed posting's results
        // in place.
        return;
    }
    // FAIL returns only from this function, so the case still runs its statement and expectations.
    FAIL() << "the online company posted despite its inconsistencies";
}

// Each case opens its own copy of the demo database, so neither setUp changes nor a statement's
// effects reach other cases.
const LibraryCase cases[] = {
    // Connection handoff: only the marker's rows, in position order, and
    // only they are deleted.
    {"session parameters", connectionSql::sessionParameters(), {}, u"NAME|C_VALUE|N_VALUE"_s,
     u"*BDE*SERVER NAME|orcl|1;*BDE*LANGUAGE|3|2"_s, std::nullopt,
     [](engine::Connection& c) {
         // Inserted out of position order, with one unmarked row; the expected result lists
         // position 1 before 2 and omits HOST TIMEOUT.
         exec(c, u"INSERT INTO norva.norva_session VALUES ('*BDE*LANGUAGE', '3', 2)"_s);
         exec(c, u"INSERT INTO norva.norva_session VALUES ('HOST TIMEOUT', '30', 0)"_s);
         exec(c, u"INSERT INTO norva.norva_session VALUES ('*BDE*SERVER NAME', 'orcl', 1)"_s);
     }},
    {"session parameters deleted", connectionSql::deleteSessionParameters(), {}, {}, {},
     Check{{u"select name from norva.norva_session"_s}, u"HOST TIMEOUT"_s},
     [](engine::Connection& c) {
         // One marked and one unmarked row; the check expects only HOST TIMEOUT to survive the
         // delete.
         exec(c, u"INSERT INTO norva.norva_session VALUES ('*BDE*LANGUAGE', '3', 2)"_s);
         exec(c, u"INSERT INTO norva.norva_session VALUES ('HOST TIMEOUT', '30', 0)"_s);
     }},

    // Connection setup.
    {"role enabled", connectionSql::setRole(u"NORVA_USER"_s, demoRolePassword), {}, {}, {}, std::nullopt},
    {"language settings", connectionSql::setNlsParameters(), {}, {}, {}, std::nullopt},
    {"company set", connectionSql::setCompany(), {{u"empresa"_s, 12.0}}, {}, {}, Check{connectionSql::currentCompany(), u"12"_s}},

    // Shared helpers.
    {"company name", connectionSql::companyName(), {{u"empresa"_s, 1.0}}, u"NOME"_s, nameOf1},
    {"company name of no company", connectionSql::companyName(), {{u"empresa"_s, 42.0}}, u"NOME"_s, {}},
    {"current company before any is set", connectionSql::currentCompany(), {}, u"EMPRESA"_s, u"<null>"_s},
    {"current company", connectionSql::currentCompany(), {}, u"EMPRESA"_s, u"7"_s, std::nullopt,
     [](engine::Connection& c) { exec(c, u"BEGIN NORVA.PKG_NORVA.SET_EMPRESA(7); END;"_s); }},

    // Error dialog.
    {"error message", errorSql::errorMessage,
     {{u"1"_s, u"ORA-20001: Período bloqueado para lançamentos\nORA-06512: at line 2"_s}}, u"MENSAGEM"_s,
     u"Período bloqueado para lançamentos"_s},
    {"online inconsistencies stored", postingSql::storeOnlineInconsistencies, {}, {}, {},
     Check{postingSql::contagemInconsistenciasSql, u"1"_s}, failOnlinePosting},
    {"online inconsistencies cleared", postingSql::clearOnlineInconsistencies, {}, {}, {},
     Check{postingSql::contagemInconsistenciasSql, u"0"_s},
     [](engine::Connection& c) {
         // First produces online inconsistencies, then stores them, so the clear statement has one
         // row to remove (count 1 becomes 0).
         failOnlinePosting(c);
         c.execute(text(postingSql::storeOnlineInconsistencies));
     }},

    // Processing screen lists. The demo user may not see Horizonte, and
    // branches posted with their head company are not offered.
    {"companies", postingSql::empresaSql, {}, companyColumns,
     u"7|Agropecuária Vale Verde S.A.| 07-Agropecuária Vale Verde S.A.|45.678.901/0001-23|13.456.789-0;"
     u"5|Comércio de Alimentos Bom Preço Ltda| 05-Comércio de Alimentos Bom Preço Ltda|34.567.890/0001-12|9012345-67;"
     u"1|Indústria São João Ltda| 01-Indústria São João Ltda|12.345.678/0001-90|110.042.490.114;"
     u"4|Transportadora São João Ltda| 04-Transportadora São João Ltda|23.456.789/0001-01|110.220.330.115"_s},
    {"companies of a user who sees all", postingSql::empresaSql, {}, companyColumns,
     u"7|Agropecuária Vale Verde S.A.| 07-Agropecuária Vale Verde S.A.|45.678.901/0001-23|13.456.789-0;"
     u"5|Comércio de Alimentos Bom Preço Ltda| 05-Comércio de Alimentos Bom Preço Ltda|34.567.890/0001-12|9012345-67;"
     u"8|Horizonte Participações S.A.| 08-Horizonte Participações S.A.|56.789.012/0001-34|ISENTO;"
     u"1|Indústria São João Ltda| 01-Indústria São João Ltda|12.345.678/0001-90|110.042.490.114;"
     u"4|Transportadora São João Ltda| 04-Transportadora São João Ltda|23.456.789/0001-01|110.220.330.115"_s,
     std::nullopt, nullptr, u"SUPERVISOR"_s},
    {"branches of a head company", postingSql::filialSql, {{u"CODIGO_EMPRESA"_s, 1.0}}, branchColumns,
     u"2|1|2|1|( 01) Indústria São João Ltda - Campinas|1;3|1|3|2|( 02) Indústria São João Ltda - Recife|1;"
     u"1|1|1|1|<Matriz>|1;0|0|0|0|<Todas>|1"_s},
    {"branches of an affiliate", postingSql::filialSql, {{u"CODIGO_EMPRESA"_s, 4.0}}, branchColumns,
     u"4|1|4|3|( 03) Transportadora São João Ltda|0;1|1|1|1|<Matriz>|1;0|0|0|0|<Todas>|1"_s},
    {"branches the user may not see", postingSql::filialSql, {{u"CODIGO_EMPRESA"_s, 1.0}}, branchColumns,
     u"1|1|1|1|<Matriz>|1;0|0|0|0|<Todas>|1"_s, std::nullopt, nullptr, u"CONTADOR"_s},
    {"branches of all companies", postingSql::filialSql, {{u"CODIGO_EMPRESA"_s, 0.0}}, branchColumns,
     u"5|5|6|1|( 01) Bom Preço Atacado Ltda|1;2|1|2|1|( 01) Indústria São João Ltda - Campinas|1;"
     u"3|1|3|2|( 02) Indústria São João Ltda - Recife|1;1|1|1|1|<Matriz>|1;0|0|0|0|<Todas>|1"_s},
    {"origins with cost accounting", postingSql::origemSql, {}, u"DESCRICAO|ORIGEM"_s,
     originsWithoutCosts + u";( 15) Contabilização de Custos|15"_s},
    {"origins without cost accounting", postingSql::origemSql, {}, u"DESCRICAO|ORIGEM"_s, originsWithoutCosts, std::nullopt,
     [](engine::Connection& c) { exec(c, u"UPDATE NORVA.CONFIG_NORVA SET UTILIZA_CTB_CUSTO = 0"_s); }},
    {"affiliate", postingSql::filialColigadaSql, {{u"codigo_empresa"_s, 4.0}}, u"1"_s, u"1"_s},
    {"not an affiliate", postingSql::filialColigadaSql, {{u"codigo_empresa"_s, 1.0}}, u"1"_s, {}},
    {"preselection of a head company", postingSql::preselecaoSql, {{u"CODIGO_EMPRESA"_s, 1.0}},
     u"CODIGO_EMPRESA"_s, u"1"_s},
    {"preselection of a branch posted with its head", postingSql::preselecaoSql, {{u"CODIGO_EMPRESA"_s, 3.0}},
     u"CODIGO_EMPRESA"_s, u"1"_s},
    {"preselection of an affiliate", postingSql::preselecaoSql, {{u"CODIGO_EMPRESA"_s, 4.0}},
     u"CODIGO_EMPRESA"_s, u"4"_s},
    {"preselection of no company", postingSql::preselecaoSql, {{u"CODIGO_EMPRESA"_s, 42.0}},
     u"CODIGO_EMPRESA"_s, {}},

    // Processing run.
    {"accounts of invalid structure", postingSql::estruturaInvalidaSql, {{u"CODIGO_EMPRESA"_s, 5.0}}, u"QTDE"_s,
     u"5"_s},
    {"no accounts of invalid structure", postingSql::estruturaInvalidaSql, {{u"CODIGO_EMPRESA"_s, 7.0}}, u"QTDE"_s,
     u"0"_s},
    {"closing dated inside the period", postingSql::encerramentoSql,
     closingPeriod(1, QDate(2024, 12, 1), QDate(2025, 1, 31)), closingColumns, closed2024},
    {"closed year overlapping the period", postingSql::encerramentoSql,
     closingPeriod(1, QDate(2024, 3, 1), QDate(2024, 3, 31)), closingColumns, closed2024},
    {"cancelled closing", postingSql::encerramentoSql, closingPeriod(1, QDate(2025, 6, 1), QDate(2025, 6, 30)),
     closingColumns, {}},
    {"closing recorded", postingSql::registraEncerramentoSql,
     {{u"P_CODIGO_EMPRESA"_s, 1.0},
      {u"P_DOCUMENTO"_s, u"2024"_s},
      {u"P_DESCRICAO_ERRO"_s, postingSql::descricaoEncerramento}},
     {}, {}, Check{postingSql::inconsistenciasSql, closingRow}},
    {"table cleared", postingSql::limpaInconsistenciasSql, {}, {}, {}, Check{postingSql::contagemInconsistenciasSql, u"0"_s},
     [](engine::Connection& c) { c.execute(text(postingSql::storeOnlineInconsistencies)); }},
    {"table cleared before the closing check", postingSql::limpaInconsistenciasSql, {}, {}, {},
     Check{postingSql::contagemInconsistenciasSql, u"0"_s}},
    {"posting", postingSql::contabilizacaoSql, period(1, 0, QDate(2025, 3, 1), QDate(2025, 3, 31), 0), {}, {},
     Check{postingSql::inconsistenciasSql, inactiveDebitRow}},
    {"simulated posting", postingSql::simulacaoSql, period(1, 0, QDate(2025, 3, 1), QDate(2025, 3, 31), 0), {}, {},
     Check{postingSql::inconsistenciasSql, inactiveDebitRow}},
    {"session's action", postingSql::acaoSessaoSql, {}, u"ACAO"_s, u"<null>"_s},
    {"session's action named", postingSql::defineAcaoSql, {{u"acao"_s, postingSql::acaoSimulacao}}, {}, {},
     Check{postingSql::acaoSessaoSql, u"SIMULACAO"_s}},

    // Inconsistency review.
    {"inconsistencies", postingSql::inconsistenciasSql, {}, inconsistencyColumns, closingRow, std::nullopt,
     [](engine::Connection& c) {
         // Same binds as the "closing recorded" case, so the review query is expected to return
         // closingRow.
         c.execute(text(postingSql::registraEncerramentoSql), {{u"P_CODIGO_EMPRESA"_s, 1.0},
                                                            {u"P_DOCUMENTO"_s, u"2024"_s},
                                                            {u"P_DESCRICAO_ERRO"_s, postingSql::descricaoEncerramento}});
     }},

    // Structure validation: roots in descending order, each with its count.
    {"roots of a company with invalid accounts", postingSql::planoContaEstruturaInvalidaSql, {{u"codigo_empresa"_s, 5.0}},
     rootColumns, u"5|5.1|1|5;5|4.2.03|2|5;5|1.1.5|1|5;5|1.1.01|1|5"_s},
    {"roots of accounts waiting for revalidation", postingSql::planoContaEstruturaInvalidaSql, {{u"codigo_empresa"_s, 1.0}},
     rootColumns, u"1|4.2.01|1|2;1|1.1.01|1|2"_s},
    {"root revalidated", postingSql::atualizaEstruturaSql,
     {{u"p_codigo_empresa"_s, 1.0}, {u"p_classificacao_raiz"_s, u"1.1.01"_s}}, {}, {},
     Check{postingSql::planoContaEstruturaInvalidaSql, u"1|4.2.01|1|1"_s, {{u"codigo_empresa"_s, 1.0}}}},
    {"root that stays invalid", postingSql::atualizaEstruturaSql,
     {{u"p_codigo_empresa"_s, 5.0}, {u"p_classificacao_raiz"_s, u"1.1.01"_s}}, {}, {},
     Check{{u"select chave, documento, descricao_erro from norva_fis.inconsistencia_contabilizacao"_s},
           u"902|1.1.01.001.01|Conta 1.1.01.001.01 - CAIXA PEQUENO com estrutura inválida: a classificação não "
           u"segue a máscara 9.9.99.999; a conta superior 1.1.01.001 é analítica."_s}},
};

// Each test gets its own QTemporaryDir, removed with the fixture, to hold its database copy.
class LibraryStatements : public ::testing::TestWithParam<LibraryCase> {
protected:
    std::shared_ptr<engine::Connection> openCopy(const QString& user)
    {
        // Fixed file name inside the per-test folder.
        const QString copy = caseFolder_.filePath(u"case.norvadb"_s);
        copyDemoDatabase(400, copy);
        engine::OpenOptions options;
        options.user = user;
        // The connection comes back in a shared_ptr, which run needs because it calls
        // shared_from_this.
        return engine::Connection::open(copy, engine::Session::defaultSession(), options);
    }

    QTemporaryDir caseFolder_;
};

// Prepares the text exactly as the library sends it and binds every hash entry by name;
// QVariantHash iteration order is unspecified, so only named binding keeps this deterministic.
// Returns rows() and, when asked, the column headings.
QString run(engine::Connection& c, const QStringList& statement, const QVariantHash& binds, QString* columns = nullptr)
{
    engine::Statement s(c.shared_from_this(), text(statement));
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        s.bind(it.key(), it.value());
    s.execute();
    // Headings are read after execute, from the executed statement.
    if (columns)
        *columns = columnNames(s);
    return rows(s);
}

TEST_P(LibraryStatements, ReturnWhatTheLibraryReliesOn)
{
    const LibraryCase& c = GetParam();
    auto db = openCopy(c.user);
    // setUp runs before the statement, on the same connection.
    if (c.setUp)
        c.setUp(*db);
    QString columns;
    const QString result = run(*db, c.statement, c.binds, &columns);
    // An empty columns field marks a block, whose own result is ignored.
    if (!c.columns.isEmpty()) {
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(result, c.rows);
    }
    // The check runs on the same connection, after the statement, and must see what the statement
    // left.
    if (c.after) {
        EXPECT_EQ(run(*db, c.after->statement, c.after->binds), c.after->rows);
    }
}

// Turns each case name into a gtest name by replacing every run of non-alphanumerics with one
// underscore, e.g. "session's action named" becomes session_s_action_named. Names must stay unique
// after this replacement.
INSTANTIATE_TEST_SUITE_P(Library, LibraryStatements, ::testing::ValuesIn(cases),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QRegularExpression(u"[^A-Za-z0-9]+"_s), u"_"_s);
                             return name.toStdString();
                         });

// The server's clock, under the heading the library reads it by.
TEST_F(LibraryStatements, ServerDate)
{
    auto db = openCopy({});
    // Shifts the server clock one hour forward for this query only; it is set back to zero right
    // after the query runs.
    engine::setServerClockOffset(3600);
    QString columns;
    const QString result = run(*db, connectionSql::serverDate(), {}, &columns);
    engine::setServerClockOffset(0);
    // The heading must be exactly "Data", the name the library reads the value by.
    EXPECT_EQ(columns, u"Data"_s);
    const QDateTime server = QDateTime::fromString(result, u"yyyy-MM-dd HH:mm:ss"_s);
    // Allows five seconds between the returned time and local time plus the hour; on failure the
    // raw result is printed.
    EXPECT_LE(std::abs(server.secsTo(QDateTime::currentDateTime().addSecs(3600))), 5) << result.toStdString();
}

}  // namespace
