#include "PostOptions.h"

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
            !options.to.empty() || options.branch != 0 || options.origin != 0)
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
           "                  [--branch KEY] [--origin N] [--simulate]\n"
           "                  [--report FILE.pdf] [--export FILE.csv] [--export FILE.xlsx]\n"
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
           "  --report FILE     the inconsistency report as a PDF\n"
           "  --export FILE     the inconsistency rows as CSV or XLSX, by the file's suffix;\n"
           "                    may be given twice\n"
           "  --history         the posting procedure's run log instead of a run, oldest\n"
           "                    first, of the company or of all: a heading line, then one\n"
           "                    tab-separated line per run\n"
           "\n"
           "Progress goes to standard error, the summary to standard output, one\n"
           "'name: value' per line.\n"
           "\n"
           "Exit status:\n"
           "  0  completed with no inconsistency\n"
           "  3  completed with inconsistencies left\n"
           "  2  stopped by a pre-check (invalid account structure or a fiscal-year\n"
           "     closing); its rows are exported and reported\n"
           "  1  failed: wrong options, a scope the screen would not offer, or the\n"
           "     database's error\n";
}

}  // namespace norva::post_app
