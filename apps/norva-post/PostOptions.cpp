#include "PostOptions.h"

#include <charconv>

namespace norva::post_app {
namespace {

int number(const std::string& option, const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw UsageError(option + " takes a whole number, not '" + text + "'");
    return value;
}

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
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw UsageError(argument + " needs a value");
            return arguments[++i];
        };
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--database") {
            options.database = value();
        } else if (argument == "--company") {
            options.company = number(argument, value());
        } else if (argument == "--from") {
            options.from = value();
        } else if (argument == "--to") {
            options.to = value();
        } else if (argument == "--branch") {
            options.branch = number(argument, value());
        } else if (argument == "--origin") {
            options.origin = number(argument, value());
        } else if (argument == "--history") {
            options.history = true;
        } else if (argument == "--simulate") {
            options.simulate = true;
        } else if (argument == "--report") {
            options.report = value();
            if (!endsWith(*options.report, ".pdf"))
                throw UsageError("--report writes a PDF file: its name ends in .pdf");
        } else if (argument == "--export") {
            options.exports.push_back(value());
            if (!endsWith(options.exports.back(), ".csv") && !endsWith(options.exports.back(), ".xlsx"))
                throw UsageError("--export writes a .csv or .xlsx file");
        } else {
            throw UsageError("unknown option '" + argument + "'");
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
