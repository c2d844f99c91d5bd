// The unattended posting run, on demo databases made by norva-db.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ShellCommand.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;

// What a run printed, its standard error apart.
struct Outcome : ShellOutcome {
    std::string errors;
};

Outcome run(const std::string& command, const std::string& errorFile)
{
    Outcome outcome{runShell(command + " 2>" + shellQuoted(errorFile)), {}};
    QFile errors(QString::fromStdString(errorFile));
    if (errors.open(QIODevice::ReadOnly))
        outcome.errors = errors.readAll().toStdString();
    return outcome;
}

// "name: value" lines; the name is everything before the last ": ".
std::map<std::string, std::string> summaryOf(const std::string& output)
{
    std::map<std::string, std::string> summary;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.rfind(": ");
        if (colon != std::string::npos)
            summary[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return summary;
}

// Debit and credit per account classification.
using AccountTotals = std::map<std::string, std::pair<double, double>>;

class NorvaPostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        database_ = file("demo.norvadb");
        const Outcome created = run(shellQuoted(NORVA_DB_PATH) + " create --demo " + shellQuoted(database_), file("create.err"));
        ASSERT_EQ(created.status, 0) << created.errors;
    }

    std::string file(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }

    Outcome post(const std::string& arguments)
    {
        return run(shellQuoted(NORVA_POST_PATH) + " --database " + shellQuoted(database_) + " " + arguments, file("post.err"));
    }

    // Tab-separated rows after the heading line.
    std::vector<std::vector<std::string>> sql(const std::string& statement)
    {
        const Outcome outcome = run(shellQuoted(NORVA_DB_PATH) + " sql " + shellQuoted(database_) + " " + shellQuoted(statement),
                                    file("sql.err"));
        EXPECT_EQ(outcome.status, 0) << outcome.errors;
        std::vector<std::vector<std::string>> rows;
        std::istringstream lines(outcome.output);
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            std::vector<std::string> row;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '\t');)
                row.push_back(cell);
            rows.push_back(row);
        }
        return rows;
    }

    int journalEntries() { return std::stoi(sql("select count(*) from norva_fis.lancamento_contabil")[0][0]); }

    // What the journal holds for company 1 in the period, per account.
    AccountTotals journalPerAccount(const std::string& from, const std::string& to)
    {
        AccountTotals totals;
        for (const auto& row :
             sql("select c.classificacao, sum(case when i.natureza = 'D' then i.valor else 0 end),"
                 " sum(case when i.natureza = 'C' then i.valor else 0 end)"
                 " from norva_fis.lancamento_contabil l"
                 " join norva_fis.lancamento_contabil_item i on i.id_lancamento = l.id_lancamento"
                 " join norva_fis.conta_contabil c on c.codigo_empresa = i.codigo_empresa"
                 " and c.codigo_conta_contabil = i.codigo_conta_contabil"
                 " where l.codigo_empresa = 1 and l.data_lancamento between date '" +
                 from + "' and date '" + to + "' group by c.classificacao"))
            totals[row[0]] = {std::stod(row[1]), std::stod(row[2])};
        return totals;
    }

    QTemporaryDir dir_;
    std::string database_;
};

// "account CLASSIFICATION DESCRIPTION: debit D, credit C, entries N, value V"
AccountTotals simulatedPerAccount(const std::string& output)
{
    AccountTotals totals;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("account ", 0) != 0)
            continue;
        const std::string classification = line.substr(8, line.find(' ', 8) - 8);
        double debit = 0;
        double credit = 0;
        const std::string figures = line.substr(line.rfind(": debit ") + 8);
        EXPECT_EQ(std::sscanf(figures.c_str(), "%lf, credit %lf", &debit, &credit), 2) << line;
        totals[classification] = {debit, credit};
    }
    return totals;
}

TEST_F(NorvaPostTest, ASimulatedRunPostsNothingAndForetellsWhatTheRealRunPosts)
{
    const std::string scope = "--company 1 --from 2025-03-01 --to 2025-03-31";
    const int before = journalEntries();
    const Outcome simulated = post(scope + " --simulate");
    ASSERT_EQ(simulated.status, 3) << simulated.errors;
    EXPECT_EQ(journalEntries(), before);
    const auto foretold = summaryOf(simulated.output);
    EXPECT_GT(std::stoi(foretold.at("entries")), 0);
    EXPECT_EQ(foretold.at("debit"), foretold.at("credit"));
    EXPECT_EQ(foretold.at("debit"), foretold.at("value"));  // one debit and one credit line per entry

    const Outcome posted = post(scope);
    ASSERT_EQ(posted.status, 3) << posted.errors;
    const auto summary = summaryOf(posted.output);
    for (const char* line : {"entries", "value", "inconsistencies"})
        EXPECT_EQ(summary.at(line), foretold.at(line)) << line;
    EXPECT_EQ(journalEntries(), before + std::stoi(summary.at("entries")));

    const AccountTotals journal = journalPerAccount("2025-03-01", "2025-03-31");
    const AccountTotals simulatedTotals = simulatedPerAccount(simulated.output);
    ASSERT_EQ(simulatedTotals.size(), journal.size());
    for (const auto& [account, amounts] : journal) {
        SCOPED_TRACE(account);
        ASSERT_TRUE(simulatedTotals.count(account));
        EXPECT_NEAR(simulatedTotals.at(account).first, amounts.first, 0.005);
        EXPECT_NEAR(simulatedTotals.at(account).second, amounts.second, 0.005);
    }
}

// The only branch an affiliate is offered stands for all of its books: the
// summary counts its head office's movements as the run posts them.
TEST_F(NorvaPostTest, TheSummaryIsWhatTheRunPostedForAnAffiliateToo)
{
    sql("insert into norva_fis.integracao_contabil (id_integracao_contabil, codigo_empresa, id_filial, id_origem,"
        " data_movimento, especie, chave, documento, valor, conta_debito, conta_credito, historico)"
        " select max(id_integracao_contabil) + 1, 4, null, 2, date '2025-03-10', 'NF-E', 1, 'MATRIZ', 1234.56,"
        " (select codigo_conta_contabil from norva_fis.conta_contabil where codigo_empresa = 4"
        " and classificacao = '1.1.02.001'),"
        " (select codigo_conta_contabil from norva_fis.conta_contabil where codigo_empresa = 4"
        " and classificacao = '3.1.01.001'), 'VENDA' from norva_fis.integracao_contabil");
    const Outcome posted = post("--company 4 --branch 4 --from 2025-03-01 --to 2025-03-31");
    ASSERT_TRUE(posted.status == 0 || posted.status == 3) << posted.errors;
    const auto summary = summaryOf(posted.output);
    const auto journal = sql("select count(*), sum(valor), count(case when documento = 'MATRIZ' then 1 end)"
                             " from norva_fis.lancamento_contabil where codigo_empresa = 4");
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0][2], "1");
    EXPECT_EQ(summary.at("entries"), journal[0][0]);
    EXPECT_NEAR(std::stod(summary.at("value")), std::stod(journal[0][1]), 0.005);
}

TEST_F(NorvaPostTest, ExitStatusTellsHowTheRunEnded)
{
    struct Case {
        const char* name;
        std::string arguments;
        int status;
        const char* said;  // on standard output or error
    };
    const Case cases[] = {
        {"a clean period", "--company 1 --from 2025-03-01 --to 2025-03-05", 0, "inconsistencies: 0"},
        {"a period with inconsistencies", "--company 1 --from 2025-01-01 --to 2025-12-31", 3,
         "O valor do movimento deve ser maior que zero.: "},
        {"a fiscal-year closing", "--company 1 --from 2024-12-01 --to 2025-01-31", 2,
         "Existe um processamento de encerramento do exercício"},
        {"a company the screen does not offer", "--company 99 --from 2025-01-01 --to 2025-01-31", 1,
         "company 99 is not one the processing screen offers"},
        {"a branch key the list does not offer", "--company 1 --branch 77 --from 2025-01-01 --to 2025-01-31", 1,
         "branch key 77 is not offered for company 1"},
        {"an affiliated company's other branch", "--company 4 --from 2025-02-01 --to 2025-02-28", 1,
         "company 4 is an affiliated branch: its branch key is 4"},
        {"an origin the list does not offer", "--company 1 --origin 99 --from 2025-01-01 --to 2025-01-31", 1,
         "origin 99 is not one the processing screen offers"},
        {"a reversed period", "--company 1 --from 2025-02-01 --to 2025-01-31", 1, "--from is later than --to"},
        {"no day", "--company 1 --from 2025-02-30 --to 2025-03-31", 1, "--from takes a day as YYYY-MM-DD"},
        {"no company", "--from 2025-01-01 --to 2025-01-31", 1, "--company is required"},
        {"a report that is no PDF", "--company 1 --from 2025-01-01 --to 2025-01-31 --report x.txt", 1,
         "--report writes a PDF file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = post(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << outcome.output << outcome.errors;
        EXPECT_NE((outcome.output + outcome.errors).find(c.said), std::string::npos)
            << outcome.output << outcome.errors;
    }
    const Outcome missing = run(shellQuoted(NORVA_POST_PATH) + " --database " + shellQuoted(file("none.norvadb")) +
                                    " --company 1 --from 2025-01-01 --to 2025-01-31",
                                file("post.err"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("not found"), std::string::npos) << missing.errors;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file("none.norvadb"))));
}

TEST_F(NorvaPostTest, HistoryListsThePostingProceduresRunsOfACompany)
{
    ASSERT_EQ(post("--company 1 --from 2025-03-01 --to 2025-03-31 --simulate").status, 3);  // leaves no run
    const Outcome posted = post("--company 1 --from 2025-03-01 --to 2025-03-31");
    ASSERT_EQ(posted.status, 3) << posted.errors;
    const std::string entries = summaryOf(posted.output).at("entries");

    const Outcome mine = post("--history --company 1");
    ASSERT_EQ(mine.status, 0) << mine.errors;
    std::vector<std::vector<std::string>> lines;
    std::istringstream text(mine.output);
    for (std::string line; std::getline(text, line);) {
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string cell; std::getline(split, cell, '\t');)
            cells.push_back(cell);
        lines.push_back(cells);
    }
    ASSERT_EQ(lines.size(), 2u) << mine.output;
    const std::vector<std::string>& heading = lines[0];
    const auto at = [&](const std::string& name) {
        const auto found = std::find(heading.begin(), heading.end(), name);
        EXPECT_NE(found, heading.end()) << name;
        return lines[1].at(found - heading.begin());
    };
    EXPECT_EQ(at("codigo_empresa"), "1");
    EXPECT_EQ(at("data_inicial"), "2025-03-01");
    EXPECT_EQ(at("data_final"), "2025-03-31");
    EXPECT_EQ(at("situacao"), "CONTABILIZADO");
    EXPECT_EQ(at("lancamentos_gerados"), entries);
    EXPECT_EQ(at("total_debito"), at("total_credito"));

    const Outcome other = post("--history --company 5");
    EXPECT_EQ(other.status, 0);
    EXPECT_EQ(std::count(other.output.begin(), other.output.end(), '\n'), 1) << other.output;

    // A run the database stops (an online company's inconsistencies) fails
    // the command and still leaves its row, written after the command let go.
    const Outcome stopped = post("--company 7 --from 2025-01-01 --to 2025-12-31");
    EXPECT_EQ(stopped.status, 1);
    EXPECT_NE(stopped.errors.find("CTB_ONLINE"), std::string::npos) << stopped.errors;
    const Outcome online = post("--history --company 7");
    EXPECT_NE(online.output.find("\tINTERROMPIDO\t"), std::string::npos) << online.output;
    const Outcome mixed = post("--history --simulate");
    EXPECT_EQ(mixed.status, 1);
    EXPECT_NE(mixed.errors.find("--history takes --database and --company only"), std::string::npos);
}

TEST_F(NorvaPostTest, HelpNamesEveryOptionAndExitStatus)
{
    const Outcome help = run(shellQuoted(NORVA_POST_PATH) + " --help", file("help.err"));
    EXPECT_EQ(help.status, 0);
    for (const char* text : {"--database FILE", "--company N", "--from", "--branch KEY", "--origin N", "--simulate",
                             "--report FILE", "--export FILE", "--history", "0  completed with no inconsistency",
                             "3  completed with inconsistencies", "2  stopped by a pre-check", "1  failed"})
        EXPECT_NE(help.output.find(text), std::string::npos) << text;
}

TEST_F(NorvaPostTest, ReportAndExportsHoldTheRowsTheRunLeft)
{
    const std::string pdf = file("report.pdf");
    const std::string csv = file("rows.csv");
    const std::string xlsx = file("rows.xlsx");
    const Outcome outcome = post("--company 1 --from 2025-01-01 --to 2025-12-31 --simulate --report " + shellQuoted(pdf) +
                                 " --export " + shellQuoted(csv) + " --export " + shellQuoted(xlsx));
    ASSERT_EQ(outcome.status, 3) << outcome.errors;
    const auto summary = summaryOf(outcome.output);
    const int inconsistencies = std::stoi(summary.at("inconsistencies"));
    ASSERT_GT(inconsistencies, 0);

    const Outcome text = run("pdftotext " + shellQuoted(pdf) + " -", file("pdf.err"));
    ASSERT_EQ(text.status, 0) << text.errors;
    for (const char* said : {"Relação Inconsistências Contabilização", "01/01/2025 a 31/12/2025",
                             "O valor do movimento deve ser maior que zero."})
        EXPECT_NE(text.output.find(said), std::string::npos) << said;

    QFile csvFile(QString::fromStdString(csv));
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csvFile.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), inconsistencies + 1);
    EXPECT_EQ(lines[0], u"Empresa,Data,Chave,Espécie,Documento,Descrição"_s);
    EXPECT_TRUE(lines.filter(QRegularExpression(u"^1,2025-\\d\\d-\\d\\d,\\d+,"_s)).size() == inconsistencies)
        << lines.join(u'\n').toStdString();

    const Outcome sheet = run("unzip -p " + shellQuoted(xlsx) + " xl/worksheets/sheet1.xml", file("unzip.err"));
    ASSERT_EQ(sheet.status, 0) << sheet.errors;
    EXPECT_NE(sheet.output.find("ySplit=\"1\""), std::string::npos) << "header not frozen";
    EXPECT_NE(sheet.output.find("<row r=\"" + std::to_string(inconsistencies + 1) + "\""), std::string::npos);
    EXPECT_EQ(sheet.output.find("<row r=\"" + std::to_string(inconsistencies + 2) + "\""), std::string::npos);
    // Typed cells: the company a number, the day a date serial with a date
    // format, the description a string.
    EXPECT_TRUE(QString::fromStdString(sheet.output)
                    .contains(QRegularExpression(u"<c r=\"A2\"><v>1</v></c><c r=\"B2\" s=\"\\d+\"><v>4\\d{4}</v>"_s)))
        << sheet.output;
    EXPECT_NE(sheet.output.find("<c r=\"F2\" t=\"s\">"), std::string::npos);
    const Outcome strings = run("unzip -p " + shellQuoted(xlsx) + " xl/sharedStrings.xml", file("unzip.err"));
    for (const char* said : {"Espécie", "Descrição", "Quantidade", "O valor do movimento deve ser maior que zero."})
        EXPECT_NE(strings.output.find(said), std::string::npos) << said;
    const Outcome kinds = run("unzip -p " + shellQuoted(xlsx) + " xl/worksheets/sheet2.xml", file("unzip.err"));
    const std::string valueKind = summary.at("O valor do movimento deve ser maior que zero.");
    EXPECT_NE(kinds.output.find("<v>" + valueKind + "</v>"), std::string::npos) << kinds.output;

    // A run a pre-check stops exports the row it left, as the screen shows it.
    const std::string stopped = file("stopped.csv");
    ASSERT_EQ(post("--company 1 --from 2024-12-01 --to 2025-01-31 --export " + shellQuoted(stopped)).status, 2);
    QFile stoppedFile(QString::fromStdString(stopped));
    ASSERT_TRUE(stoppedFile.open(QIODevice::ReadOnly));
    const QStringList stoppedLines = QString::fromUtf8(stoppedFile.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(stoppedLines.size(), 2);
    EXPECT_TRUE(stoppedLines[1].contains(u"Existe um processamento de encerramento do exercício"_s));
}

}  // namespace
}  // namespace norva::test
