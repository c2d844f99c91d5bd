#include "PostOptions.h"

#include <QString>
#include <cctype>

namespace norva::post_app {
namespace {

bool endsWith(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) != suffix[i])
            return false;
    }
    return true;
}

}  // namespace

PostOptions PostOptions::parse(const std::vector<std::string>& arguments)
{
    PostOptions options;
    app::ArgumentReader reader(arguments);
    while (reader.next()) {
        if (reader.is("--help") || reader.is("-h")) {
            options.help = true;
        } else if (reader.is("--database")) {
            options.database = reader.value();
        } else if (reader.is("--company")) {
            options.company = reader.number();
        } else if (reader.is("--from")) {
            options.from = reader.value();
        } else if (reader.is("--to")) {
            options.to = reader.value();
        } else if (reader.is("--branch")) {
            options.branch = reader.number();
        } else if (reader.is("--origin")) {
            options.origin = reader.number();
        } else if (reader.is("--history")) {
            options.history = true;
        } else if (reader.is("--simulate")) {
            options.simulate = true;
        } else if (reader.is("--report")) {
            options.report = reader.value();
            if (!endsWith(*options.report, ".pdf"))
                throw UsageError("--report writes a PDF file: its name ends in .pdf");
        } else if (reader.is("--export")) {
            options.exports.push_back(reader.value());
            if (!endsWith(options.exports.back(), ".csv") && !endsWith(options.exports.back(), ".xlsx"))
                throw UsageError("--export writes a .csv or .xlsx file");
        } else if (reader.is("--csv-dialect")) {
            const std::string name = reader.value();
            const auto dialect = posting::csvDialectNamed(QString::fromStdString(name));
            if (!dialect)
                throw UsageError("--csv-dialect is pt-BR or rfc4180, not '" + name + "'");
            options.csvDialect = *dialect;
        } else if (reader.is("--wait")) {
            options.waitSeconds = reader.number();
            if (*options.waitSeconds < 0)
                throw UsageError("--wait takes a number of seconds, 0 or more");
        } else {
            reader.rejectUnknown();
        }
    }
    if (options.help)
        return options;
    if (options.database.empty())
        throw UsageError("--database is required");
    if (options.history) {
        if (options.simulate || options.report || !options.exports.empty() || !options.from.empty() ||
            !options.to.empty() || options.branch != 0 || options.origin != 0 || options.waitSeconds)
            throw UsageError("--history takes --database and --company only");
        return options;
    }
    if (!options.company)
        throw UsageError("--company is required");
    if (options.from.empty() || options.to.empty())
        throw UsageError("--from and --to are required");
    return options;
}

std::string usageText()
{
    return "Usage: norva-post --database FILE --company N --from YYYY-MM-DD --to YYYY-MM-DD\n"
           "                  [--branch KEY] [--origin N] [--simulate] [--wait SECONDS]\n"
           "                  [--report FILE.pdf] [--export FILE.csv] [--export FILE.xlsx]\n"
           "                  [--csv-dialect pt-BR|rfc4180]\n"
           "       norva-post --database FILE --history [--company N]\n"
           "\n"
           "Runs the posting of the \"Processar Contabilizacao\" screen without a screen: the\n"
           "structure revalidation, the fiscal-year closing check, then the posting, committed.\n"
           "\n"
           "  --database FILE   the suite's database file\n"
           "  --company N       the company, as the screen's company list offers it\n"
           "  --from, --to      the period, both days included\n"
           "  --branch KEY      the branch list's key: 0 all (default), 1 head office,\n"
           "                    otherwise the branch's ID_FILIAL + 1\n"
           "  --origin N        the origin, 0 all (default)\n"
           "  --simulate        run as \"Inconsistencias\" does, in a transaction that is rolled\n"
           "                    back: nothing is posted; the totals per account of what the run\n"
           "                    would post are printed too\n"
           "  --wait SECONDS    give up (status 1, nothing posted) when another run keeps this\n"
           "                    one waiting longer than that; without it the run waits as long\n"
           "                    as the other lasts, saying so on standard error\n"
           "  --report FILE     the inconsistency report as a PDF\n"
           "  --export FILE     the inconsistency rows as CSV or XLSX, by the file's suffix;\n"
           "                    may be given twice\n"
           "  --csv-dialect D   pt-BR (default): what a Brazilian spreadsheet opens: ';' between\n"
           "                    fields, decimal comma, dd/mm/yyyy, UTF-8 with a byte order mark;\n"
           "                    rfc4180: for programs: ',' between fields, decimal point,\n"
           "                    yyyy-mm-dd, UTF-8 without a mark\n"
           "  --history         the posting procedure's run log instead of a run, oldest\n"
           "                    first, of the company or of all: a heading line, then one\n"
           "                    tab-separated line per run\n"
           "\n"
           "Every output is checked before anything is posted (its folder must exist and be\n"
           "writable; a symbolic link or anything but a regular file is refused) and is written\n"
           "whole or not at all: a file that cannot be written leaves the earlier one as it was.\n"
           "Progress goes to standard error, the summary to standard output, one\n"
           "'name: value' per line.\n"
           "\n"
           "Exit status:\n"
           "  0  completed with no inconsistency\n"
           "  3  completed with inconsistencies left; also a company that posts online whose\n"
           "     inconsistencies made the database undo the run: nothing was posted\n"
           "  2  stopped by a pre-check (invalid account structure or a fiscal-year\n"
           "     closing); its rows are exported and reported\n"
           "  4  posted and committed, but an output could not be written (the posting\n"
           "     stands; the earlier files are kept)\n"
           "  1  failed, nothing posted: wrong options, a scope the screen would not offer,\n"
           "     an output refused, a wait given up, or the database's error\n";
}

}  // namespace norva::post_app
