// The unattended posting run, on demo databases made by norva-db.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ShellCommand.h"
#include "WriterHold.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;

// What a run printed, its standard error apart.
struct Outcome : ShellOutcome {
    // Standard error, read back from the file the shell redirected it to.
    std::string errors;
};

Outcome run(const std::string& command, const std::string& errorFile)
{
    // The shell writes standard error to errorFile, replacing what an earlier run left there; when
    // the file cannot be read, errors stays empty.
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
        // The last ": " splits the line, so a name may itself hold ": ". For example, "a: b: 5"
        // gives the name "a: b" and the value "5". Lines without ": " are skipped, and a repeated
        // name keeps its last value.
        const size_t colon = line.rfind(": ");
        if (colon != std::string::npos)
            summary[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return summary;
}

// A CSV file's lines.
QStringList csvLines(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Lines end in CRLF; empty ones are dropped, and a file that cannot be opened gives no lines.
    return QString::fromUtf8(file.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

// Debit and credit per account classification.
using AccountTotals = std::map<std::string, std::pair<double, double>>;

// Each test gets a fresh temporary folder holding a newly created demo database, and drives
// norva-post and norva-db on it as separate processes.
class NorvaPostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        database_ = file("demo.norvadb");
        const Outcome created = run(shellQuoted(NORVA_DB_PATH) + " create --demo " + shellQuoted(database_), file("create.err"));
        ASSERT_EQ(created.status, 0) << created.errors;
    }

    // Names a file inside the temporary folder; every output and error file of a test goes there.
    std::string file(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }

    Outcome post(const std::string& arguments)
    {
        // Each run rewrites post.err, but run reads it back at once, so each outcome keeps its own
        // errors.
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
        // The first line is the column heading and is dropped, so an empty result gives no rows.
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

    // Counts the journal entries of all companies; tests use it to prove that a run posted
    // nothing, or exactly what its summary reports.
    int journalEntries() { return std::stoi(sql("select count(*) from norva_fis.lancamento_contabil")[0][0]); }

    // --history's lines of a company, each by its heading's names.
    std::vector<std::map<std::string, std::string>> history(int company)
    {
        const Outcome listed = post("--history --company " + std::to_string(company));
        EXPECT_EQ(listed.status, 0) << listed.errors;
        std::vector<std::vector<std::string>> lines;
        std::istringstream text(listed.output);
        for (std::string line; std::getline(text, line);) {
            std::vector<std::string> cells;
            std::istringstream split(line);
            for (std::string cell; std::getline(split, cell, '\t');)
                cells.push_back(cell);
            lines.push_back(cells);
        }
        std::vector<std::map<std::string, std::string>> runs;
        for (size_t i = 1; i < lines.size(); ++i) {
            std::map<std::string, std::string> run;
            // Cells are matched to the heading's names by position, and a short line gets empty
            // strings for the cells it lacks. When only the heading is printed, as for a company
            // without runs, the result is empty.
            for (size_t k = 0; k < lines[0].size(); ++k)
                run[lines[0][k]] = k < lines[i].size() ? lines[i][k] : std::string();
            runs.push_back(run);
        }
        return runs;
    }

    // What the journal holds for company 1 in the period, per account.
    AccountTotals journalPerAccount(const std::string& from, const std::string& to)
    {
        AccountTotals totals;
        // Sums each side by the item's natureza, D or C, over company 1's entries whose day lies
        // in the inclusive period. The result is keyed by account classification to match
        // simulatedPerAccount.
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

    // Removed with all its files when the fixture is destroyed.
    QTemporaryDir dir_;
    std::string database_;
};

// "account CLASSIFICATION DESCRIPTION: debit D, credit C, entries N, value V"
AccountTotals simulatedPerAccount(const std::string& output)
{
    AccountTotals totals;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // rfind from position 0 matches only at the start, so only lines beginning with "account "
        // are read.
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
    // Status 3 is a completed run with inconsistencies; even so, the simulation must leave the
    // journal untouched.
    ASSERT_EQ(simulated.status, 3) << simulated.errors;
    EXPECT_EQ(journalEntries(), before);
    const auto foretold = summaryOf(simulated.output);
    EXPECT_GT(std::stoi(foretold.at("entries")), 0);
    EXPECT_EQ(foretold.at("debit"), foretold.at("credit"));
    EXPECT_EQ(foretold.at("debit"), foretold.at("value"));  // one debit and one credit line per entry

    const Outcome posted = post(scope);
    ASSERT_EQ(posted.status, 3) << posted.errors;
    const auto summary = summaryOf(posted.output);
    // The real run must post what the simulation foretold: the same entries, value and
    // inconsistencies.
    for (const char* line : {"entries", "value", "inconsistencies"})
        EXPECT_EQ(summary.at(line), foretold.at(line)) << line;
    // The journal grows by exactly the entries the summary reports.
    EXPECT_EQ(journalEntries(), before + std::stoi(summary.at("entries")));

    const AccountTotals journal = journalPerAccount("2025-03-01", "2025-03-31");
    const AccountTotals simulatedTotals = simulatedPerAccount(simulated.output);
    // Both sides must hold the same accounts, then each debit and credit must agree within half a
    // cent, which absorbs rounding in the printed figures.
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
    // Adds one head-office movement of 1234.56 for company 4, with no branch and the next free id,
    // its accounts looked up by classification; the run for branch 4 must pick it up.
    sql("insert into norva_fis.integracao_contabil (id_integracao_contabil, codigo_empresa, id_filial, id_origem,"
        " data_movimento, especie, chave, documento, valor, conta_debito, conta_credito, historico)"
        " select max(id_integracao_contabil) + 1, 4, null, 2, date '2025-03-10', 'NF-E', 1, 'MATRIZ', 1234.56,"
        " (select codigo_conta_contabil from norva_fis.conta_contabil where codigo_empresa = 4"
        " and classificacao = '1.1.02.001'),"
        " (select codigo_conta_contabil from norva_fis.conta_contabil where codigo_empresa = 4"
        " and classificacao = '3.1.01.001'), 'VENDA' from norva_fis.integracao_contabil");
    const Outcome posted = post("--company 4 --branch 4 --from 2025-03-01 --to 2025-03-31");
    // Either completion status is accepted; only the agreement between summary and journal is
    // tested.
    ASSERT_TRUE(posted.status == 0 || posted.status == 3) << posted.errors;
    const auto summary = summaryOf(posted.output);
    const auto journal = sql("select count(*), sum(valor), count(case when documento = 'MATRIZ' then 1 end)"
                             " from norva_fis.lancamento_contabil where codigo_empresa = 4");
    ASSERT_EQ(journal.size(), 1u);
    // Exactly one posted entry carries the head office's document, and the summary's count and
    // value equal company 4's whole journal.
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
    // Statuses as the help lists them: 0 clean, 3 with inconsistencies, 2 stopped by a pre-check,
    // and 1 for failures, here every refused argument.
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
    // A database path that does not exist fails with status 1 and is not created by the attempt to
    // open it.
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

    const auto runs = history(1);
    // Only the real run is logged, so there is exactly one row.
    ASSERT_EQ(runs.size(), 1u);
    const auto at = [&](const std::string& name) {
        EXPECT_EQ(runs[0].count(name), 1u) << name;
        return runs[0].count(name) ? runs[0].at(name) : std::string();
    };
    EXPECT_EQ(at("codigo_empresa"), "1");
    EXPECT_EQ(at("data_inicial"), "2025-03-01");
    EXPECT_EQ(at("data_final"), "2025-03-31");
    EXPECT_EQ(at("situacao"), "CONTABILIZADO");
    EXPECT_EQ(at("lancamentos_gerados"), entries);
    EXPECT_EQ(at("total_debito"), at("total_credito"));

    const Outcome other = post("--history --company 5");
    EXPECT_EQ(other.status, 0);
    // Company 5 has never run, so its output is the heading line alone.
    EXPECT_EQ(std::count(other.output.begin(), other.output.end(), '\n'), 1) << other.output;

    const Outcome mixed = post("--history --simulate");
    // --history combined with a run option is refused with status 1.
    EXPECT_EQ(mixed.status, 1);
    EXPECT_NE(mixed.errors.find("--history takes --database and --company only"), std::string::npos);
}

TEST_F(NorvaPostTest, HelpNamesEveryOptionAndExitStatus)
{
    // Help is printed on standard output with status 0 and must mention every option and every
    // exit status.
    const Outcome help = run(shellQuoted(NORVA_POST_PATH) + " --help", file("help.err"));
    EXPECT_EQ(help.status, 0);
    for (const char* text : {"--database FILE", "--company N", "--from", "--branch KEY", "--origin N", "--simulate",
                             "--report FILE", "--export FILE", "--csv-dialect pt-BR|rfc4180", "--wait SECONDS",
                             "--history", "0  completed with no inconsistency", "3  completed with inconsistencies",
                             "2  stopped by a pre-check", "4  posted and committed, but an output", "1  failed"})
        EXPECT_NE(help.output.find(text), std::string::npos) << text;
}

TEST_F(NorvaPostTest, ReportAndExportsHoldTheRowsTheRunLeft)
{
    const std::string pdf = file("report.pdf");
    const std::string csv = file("rows.csv");
    const std::string xlsx = file("rows.xlsx");
    // One simulated run over the whole year writes the report and both exports; the year has
    // inconsistencies, so each output holds rows.
    const Outcome outcome = post("--company 1 --from 2025-01-01 --to 2025-12-31 --simulate --report " + shellQuoted(pdf) +
                                 " --export " + shellQuoted(csv) + " --export " + shellQuoted(xlsx));
    ASSERT_EQ(outcome.status, 3) << outcome.errors;
    const auto summary = summaryOf(outcome.output);
    const int inconsistencies = std::stoi(summary.at("inconsistencies"));
    ASSERT_GT(inconsistencies, 0);

    // pdftotext with - prints the PDF's text on standard output, so it can be searched.
    const Outcome text = run("pdftotext " + shellQuoted(pdf) + " -", file("pdf.err"));
    ASSERT_EQ(text.status, 0) << text.errors;
    for (const char* said : {"Relação Inconsistências Contabilização", "01/01/2025 a 31/12/2025",
                             "O valor do movimento deve ser maior que zero."})
        EXPECT_NE(text.output.find(said), std::string::npos) << said;

    // The CSV a Brazilian spreadsheet opens, unless a program's is asked for.
    const QStringList lines = csvLines(csv);
    // One heading line plus one line per inconsistency.
    ASSERT_EQ(lines.size(), inconsistencies + 1);
    QFile csvFile(QString::fromStdString(csv));
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    // These three bytes are UTF-8's byte order mark.
    EXPECT_TRUE(csvFile.read(3) == "\xEF\xBB\xBF") << "no byte order mark";
    EXPECT_EQ(lines[0], u"Empresa;Data;Chave;Espécie;Documento;Descrição"_s);
    // Each data line starts with company 1, then a day written dd/mm/2025 and a numeric key,
    // separated by semicolons.
    EXPECT_EQ(lines.filter(QRegularExpression(u"^1;\\d\\d/\\d\\d/2025;\\d+;"_s)).size(), inconsistencies)
        << lines.join(u'\n').toStdString();
    const std::string programs = file("programs.csv");
    ASSERT_EQ(post("--company 1 --from 2025-01-01 --to 2025-12-31 --simulate --csv-dialect rfc4180 --export " +
                   shellQuoted(programs))
                  .status,
              3);
    const QStringList programLines = csvLines(programs);
    ASSERT_EQ(programLines.size(), inconsistencies + 1);
    EXPECT_EQ(programLines[0], u"Empresa,Data,Chave,Espécie,Documento,Descrição"_s);
    // The rfc4180 dialect separates with commas and writes days as YYYY-MM-DD.
    EXPECT_EQ(programLines.filter(QRegularExpression(u"^1,2025-\\d\\d-\\d\\d,\\d+,"_s)).size(), inconsistencies);

    // unzip -p prints one member of the xlsx archive, here the first sheet's XML.
    const Outcome sheet = run("unzip -p " + shellQuoted(xlsx) + " xl/worksheets/sheet1.xml", file("unzip.err"));
    ASSERT_EQ(sheet.status, 0) << sheet.errors;
    // ySplit="1" is the pane split that keeps the heading row in view.
    EXPECT_NE(sheet.output.find("ySplit=\"1\""), std::string::npos) << "header not frozen";
    // With the heading in row 1, the last data row is inconsistencies + 1 and none follows it; for
    // example, 5 inconsistencies give rows up to 6 and no row 7.
    EXPECT_NE(sheet.output.find("<row r=\"" + std::to_string(inconsistencies + 1) + "\""), std::string::npos);
    EXPECT_EQ(sheet.output.find("<row r=\"" + std::to_string(inconsistencies + 2) + "\""), std::string::npos);
    // Typed cells: the company a number, the day a date serial with a date
    // format, the description a string.
    EXPECT_TRUE(QString::fromStdString(sheet.output)
                    .contains(QRegularExpression(u"<c r=\"A2\"><v>1</v></c><c r=\"B2\" s=\"\\d+\"><v>4\\d{4}</v>"_s)))
        << sheet.output;
    // t="s" marks F2 as a shared string, whose text is kept in sharedStrings.xml.
    EXPECT_NE(sheet.output.find("<c r=\"F2\" t=\"s\">"), std::string::npos);
    const Outcome strings = run("unzip -p " + shellQuoted(xlsx) + " xl/sharedStrings.xml", file("unzip.err"));
    // The headings and the message text must be among the shared strings.
    for (const char* said : {"Espécie", "Descrição", "Quantidade", "O valor do movimento deve ser maior que zero."})
        EXPECT_NE(strings.output.find(said), std::string::npos) << said;
    const Outcome kinds = run("unzip -p " + shellQuoted(xlsx) + " xl/worksheets/sheet2.xml", file("unzip.err"));
    // The summary's line for this message gives its count, which the second sheet must hold as a
    // cell value.
    const std::string valueKind = summary.at("O valor do movimento deve ser maior que zero.");
    EXPECT_NE(kinds.output.find("<v>" + valueKind + "</v>"), std::string::npos) << kinds.output;

    // A run a pre-check stops exports the row it left, as the screen shows it.
    const std::string stopped = file("stopped.csv");
    // Status 2: the fiscal-year closing pre-check stopped the run, and its one message is exported
    // after the heading.
    ASSERT_EQ(post("--company 1 --from 2024-12-01 --to 2025-01-31 --export " + shellQuoted(stopped)).status, 2);
    const QStringList stoppedLines = csvLines(stopped);
    ASSERT_EQ(stoppedLines.size(), 2);
    EXPECT_TRUE(stoppedLines[1].contains(u"Existe um processamento de encerramento do exercício"_s));
}

TEST_F(NorvaPostTest, OutputsThatCannotBeWrittenAreRefusedBeforeAnythingIsPosted)
{
    // someone.txt stands for a file that the run must never write through a link.
    const std::string someone = file("someone.txt");
    {
        QFile other(QString::fromStdString(someone));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("someone's file");
    }
    // Outputs that are not plain files: a link to a file, a link to a device, and a named pipe.
    ASSERT_TRUE(QFile::link(QString::fromStdString(someone), QString::fromStdString(file("link.csv"))));
    ASSERT_TRUE(QFile::link(u"/dev/null"_s, QString::fromStdString(file("device.pdf"))));
    ASSERT_EQ(::mkfifo(file("pipe.xlsx").c_str(), 0600), 0);
    // The null device under another name, where the user may make one.
    const bool device = ::mknod(file("node.csv").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    struct Case {
        const char* name;
        std::string option;
        const char* said;
    };
    const Case cases[] = {
        {"a folder that does not exist", "--export " + shellQuoted(file("none/rows.csv")), "não existe"},
        {"a link to someone's file", "--export " + shellQuoted(file("link.csv")), "link simbólico"},
        {"a link to a device", "--report " + shellQuoted(file("device.pdf")), "link simbólico"},
        {"a pipe", "--export " + shellQuoted(file("pipe.xlsx")), "não é de um arquivo comum"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Making the device node may be refused to an unprivileged user; then that case is left out.
    if (device)
        all.push_back({"a device", "--export " + shellQuoted(file("node.csv")), "não é de um arquivo comum"});
    const int entries = journalEntries();
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        // Each run has a valid period with movements, so any refusal comes from the output path
        // alone.
        const Outcome outcome = post("--company 1 --from 2025-03-01 --to 2025-03-31 " + c.option);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.errors.find(c.said), std::string::npos) << outcome.errors;
        EXPECT_NE(outcome.errors.find("Nothing was posted"), std::string::npos) << outcome.errors;
    }
    // After all cases the journal and the run log are unchanged, the linked file keeps its text,
    // no missing folder was made, and the node is still a device.
    EXPECT_EQ(journalEntries(), entries);
    EXPECT_TRUE(history(1).empty());
    QFile other(QString::fromStdString(someone));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("someone's file"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file("none"))));
    // lstat examines the node itself instead of following it.
    struct stat status {};
    if (device)
        EXPECT_TRUE(::lstat(file("node.csv").c_str(), &status) == 0 && S_ISCHR(status.st_mode));
}

// The outputs' folder is a small file system that is full. Mounting one
// takes a mount namespace of its own (root, or a user namespace): elsewhere
// the library's tests meet the full disk through a file-size limit.
TEST_F(NorvaPostTest, AFullDiskAfterTheCommitKeepsTheEarlierFilesAndSaysThePostingStands)
{
    // full receives the tmpfs mount inside the namespace; kept stays on the ordinary folder, so
    // the script's copies outlive the mount.
    const std::string full = file("full");
    const std::string kept = file("kept");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(full)) && QDir().mkpath(QString::fromStdString(kept)));
    const std::string outputs = "--export " + shellQuoted(full + "/rows.csv") + " --export " +
                                shellQuoted(full + "/rows.xlsx") + " --report " + shellQuoted(full + "/report.pdf");
    // Inside its own mount namespace the script mounts a 64 KiB tmpfs over full, or exits with 97
    // if it cannot. It seeds each output with "earlier", fills the remaining space with zeros,
    // then posts. The mount is gone once the namespace ends, so the files and a listing are copied
    // to kept, and the run's status is passed on.
    const std::string script =
        "mount -t tmpfs -o size=64k tmpfs " + shellQuoted(full) + " || exit 97\n"
        "for name in rows.csv rows.xlsx report.pdf; do printf earlier > " + shellQuoted(full) + "/$name; done\n"
        "cat /dev/zero > " + shellQuoted(full + "/filler") + " 2>/dev/null\n" +
        shellQuoted(NORVA_POST_PATH) + " --database " + shellQuoted(database_) +
        " --company 1 --from 2025-01-01 --to 2025-12-31 " + outputs + "\n"
        "status=$?\n"
        "for name in rows.csv rows.xlsx report.pdf; do cp " + shellQuoted(full) + "/$name " + shellQuoted(kept) +
        "/; done\n"
        "ls -A " + shellQuoted(full) + " > " + shellQuoted(kept + "/listing") + "\n"
        "exit $status\n";
    // unshare -m gives the script a mount namespace of its own, so the mount is not seen outside
    // it.
    const Outcome outcome = run("unshare -m sh -c " + shellQuoted(script), file("post.err"));
    // Status 97, or a message from unshare, means nothing could be mounted here, so the case
    // cannot run.
    if (outcome.status == 97 || outcome.errors.find("unshare:") != std::string::npos)
        GTEST_SKIP() << "no file system can be mounted here: " << outcome.errors;
    // Status 4: posted and committed, but an output could not be written.
    EXPECT_EQ(outcome.status, 4) << outcome.errors;
    EXPECT_NE(outcome.errors.find("the posting stands"), std::string::npos) << outcome.errors;
    EXPECT_GT(std::stoi(summaryOf(outcome.output).at("entries")), 0);
    EXPECT_GT(journalEntries(), 0);
    for (const char* name : {"rows.csv", "rows.xlsx", "report.pdf"}) {
        SCOPED_TRACE(name);
        QFile earlier(QString::fromStdString(kept + "/" + name));
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        // Each file still holds "earlier", and the errors name it as not written.
        EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
        EXPECT_NE(outcome.errors.find("not written: O arquivo \"" + full + "/" + name), std::string::npos)
            << outcome.errors;
    }
    QFile listing(QString::fromStdString(kept + "/listing"));
    ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
    // ls sorts the names; any name besides the filler and the three outputs is a file the run left
    // in the full folder.
    EXPECT_EQ(listing.readAll(), QByteArray("filler\nreport.pdf\nrows.csv\nrows.xlsx\n")) << "a temporary stayed";
    const auto runs = history(1);
    ASSERT_EQ(runs.size(), 1u);
    // The failed outputs do not undo the posting: the run is logged as CONTABILIZADO.
    EXPECT_EQ(runs[0].at("situacao"), "CONTABILIZADO");
}

// A company set to post online: the database undoes the run and keeps what
// it found, which the run lists, reports and exports as the screen does.
TEST_F(NorvaPostTest, AnOnlineCompanysRefusedRunIsListedReportedAndExportedWithNothingPosted)
{
    const std::string csv = file("online.csv");
    const std::string pdf = file("online.pdf");
    // Company 7 posts online; a simulated run and a real one must both be refused in the same way.
    for (const std::string kind : {"--simulate", ""}) {
        SCOPED_TRACE(kind.empty() ? "real" : kind);
        const int entries = journalEntries();
        const Outcome outcome = post("--company 7 --from 2025-01-01 --to 2025-12-31 " + kind + " --export " +
                                     shellQuoted(csv) + " --report " + shellQuoted(pdf));
        EXPECT_EQ(outcome.status, 3) << outcome.errors;
        EXPECT_NE(outcome.errors.find("nothing was posted: the company posts online"), std::string::npos)
            << outcome.errors;
        EXPECT_NE(outcome.errors.find("a contabilização on-line da empresa 7 não foi feita porque"), std::string::npos)
            << outcome.errors;
        // No raw ORA- database message reaches standard error; the refusal is explained in words.
        EXPECT_EQ(outcome.errors.find("ORA-"), std::string::npos) << outcome.errors;
        const int inconsistencies = std::stoi(summaryOf(outcome.output).at("inconsistencies"));
        EXPECT_GT(inconsistencies, 0);
        // Refused: inconsistencies found, no entries posted, and the journal unchanged.
        EXPECT_EQ(summaryOf(outcome.output).at("entries"), "0");
        EXPECT_EQ(csvLines(csv).size(), inconsistencies + 1);
        const Outcome text = run("pdftotext " + shellQuoted(pdf) + " -", file("pdf.err"));
        EXPECT_NE(text.output.find("Relação Inconsistências Contabilização"), std::string::npos);
        EXPECT_EQ(journalEntries(), entries);
    }
}

// Every real run has its row, a simulated one none; a re-run shows what it
// removed.
TEST_F(NorvaPostTest, TheRunLogKeepsEveryRealRunAndNoSimulatedOne)
{
    ASSERT_EQ(post("--company 7 --from 2025-01-01 --to 2025-12-31 --simulate").status, 3);  // refused online
    ASSERT_EQ(post("--company 1 --from 2025-03-01 --to 2025-03-31 --simulate").status, 3);
    // Simulated runs, refused or not, leave no row in the log.
    EXPECT_TRUE(history(7).empty());
    EXPECT_TRUE(history(1).empty());

    // Then four real runs: the refused online one, one that a closing stops, and the same March
    // period twice.
    ASSERT_EQ(post("--company 7 --from 2025-01-01 --to 2025-12-31").status, 3);
    ASSERT_EQ(post("--company 1 --from 2024-12-01 --to 2025-01-31").status, 2);  // a fiscal-year closing
    const Outcome first = post("--company 1 --from 2025-03-01 --to 2025-03-31");
    ASSERT_EQ(first.status, 3) << first.errors;
    ASSERT_EQ(post("--company 1 --from 2025-03-01 --to 2025-03-31").status, 3);

    const auto online = history(7);
    ASSERT_EQ(online.size(), 1u);
    EXPECT_EQ(online[0].at("situacao"), "INTERROMPIDO");
    EXPECT_NE(online[0].at("mensagem").find("CTB_ONLINE"), std::string::npos);
    // The rows are checked in the order the runs were made: the closing, the first March run, then
    // its re-run.
    const auto runs = history(1);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].at("situacao"), "INTERROMPIDO");
    EXPECT_NE(runs[0].at("mensagem").find("encerramento de exercício"), std::string::npos) << runs[0].at("mensagem");
    EXPECT_EQ(runs[0].at("data_inicial"), "2024-12-01");
    // The closing's one pre-check message counts as the run's inconsistency.
    EXPECT_EQ(runs[0].at("inconsistencias"), "1");
    const std::string entries = summaryOf(first.output).at("entries");
    EXPECT_EQ(runs[1].at("situacao"), "CONTABILIZADO");
    EXPECT_EQ(runs[1].at("lancamentos_removidos"), "0");
    EXPECT_EQ(runs[1].at("lancamentos_gerados"), entries);
    // The re-run removes the entries the first run posted and posts the same number again.
    EXPECT_EQ(runs[2].at("lancamentos_removidos"), entries);
    EXPECT_EQ(runs[2].at("lancamentos_gerados"), entries);
}

// Runs of one company started together: each waits for the one before it, as
// long as that one lasts, and says so; all complete.
TEST_F(NorvaPostTest, RunsStartedTogetherWaitForEachOtherAndAllComplete)
{
    const std::string scope = " --company 1 --from 2025-01-01 --to 2025-12-31";
    // Reads what run i wrote to its own error file; empty until that file exists.
    const auto errorsOf = [this](int i) {
        QFile errors(QString::fromStdString(file("together" + std::to_string(i) + ".err")));
        return errors.open(QIODevice::ReadOnly) ? QString::fromUtf8(errors.readAll()) : QString();
    };
    {
        // Another program writes the file until every run has said that it
        // waits, so that they meet whatever the machine's speed.
        WriterHold writer(QString::fromStdString(database_));
        // The writer holds the write lock before any run starts, so every run finds the database
        // busy.
        ASSERT_TRUE(writer.waitUntilHeld());
        std::string commands;
        for (int i = 0; i < 3; ++i) {
            // Each run goes into a background subshell that appends its exit status to statuses
            // when it ends; the wait added below keeps the shell until all three have ended.
            commands += "(" + shellQuoted(NORVA_POST_PATH) + " --database " + shellQuoted(database_) + scope +
                        " >/dev/null 2>" + shellQuoted(file("together" + std::to_string(i) + ".err")) +
                        "; echo $? >> " + shellQuoted(file("statuses")) + ") & ";
        }
        // The shell runs on a thread of its own, because it blocks until the runs end, and they
        // need the lock released from here.
        std::thread runs([&] { runShell(commands + "wait"); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        // i advances only once run i has printed "waiting:", so the lock is released after all
        // three wait; the two-minute deadline ends the loop even if one never does.
        for (int i = 0; i < 3 && std::chrono::steady_clock::now() < deadline;) {
            if (errorsOf(i).contains(u"waiting:"_s))
                ++i;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Once the lock is released the runs can proceed; join waits for the shell, and leaving
        // the block destroys the writer.
        writer.release();
        runs.join();
    }
    QFile statuses(QString::fromStdString(file("statuses")));
    ASSERT_TRUE(statuses.open(QIODevice::ReadOnly));
    // Each of the three appended 3; their order does not matter, since all lines are alike.
    EXPECT_EQ(statuses.readAll(), QByteArray("3\n3\n3\n"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(errorsOf(i).contains(QRegularExpression(
            u"waiting: another run holds the database, since \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"_s)))
            << errorsOf(i).toStdString();
    }
    const auto runs = history(1);
    ASSERT_EQ(runs.size(), 3u);
    for (const auto& logged : runs)
        EXPECT_EQ(logged.at("situacao"), "CONTABILIZADO");

    // A run bounded for cron gives up, having posted nothing.
    const int entries = journalEntries();
    WriterHold writer(QString::fromStdString(database_));
    ASSERT_TRUE(writer.waitUntilHeld());
    // --wait 1 bounds the wait to one second while the writer holds the lock, so the run must give
    // up with status 1.
    const Outcome bounded = post(scope + " --wait 1");
    EXPECT_EQ(bounded.status, 1);
    EXPECT_NE(bounded.errors.find("gave up waiting for another run"), std::string::npos) << bounded.errors;
    EXPECT_NE(bounded.errors.find("nothing was posted"), std::string::npos) << bounded.errors;
    // The lock is released before the count, which must show no entry from the bounded run.
    writer.release();
    EXPECT_EQ(journalEntries(), entries);
}

}  // namespace
}  // namespace norva::test
