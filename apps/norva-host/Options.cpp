#include "Options.h"

#include <charconv>

#include "norva_search_demo.h"

namespace norva::host_app {
namespace {

int number(const std::string& option, const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw UsageError(option + " takes a whole number, not '" + text + "'");
    return value;
}

// The search dialogs this host can open, by the names the option takes.
int searchDialog(const std::string& text)
{
    if (text == "1")
        return NORVA_SEARCH_DEMO_ACCOUNTS;
    if (text == "2")
        return NORVA_SEARCH_DEMO_MOVEMENTS;
    if (text == "5")
        return NORVA_SEARCH_DEMO_GRID;
    if (text == "5report")
        return NORVA_SEARCH_DEMO_MULTI_SELECT;
    throw UsageError("--search takes 1, 2, 5 or 5report, not '" + text + "'");
}

}  // namespace

Options Options::parse(const std::vector<std::string>& arguments)
{
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw UsageError(argument + " needs a value");
            return arguments[++i];
        };
        if (argument == "--help" || argument == "-h")
            options.help = true;
        else if (argument == "--database")
            options.database = value();
        else if (argument == "--language")
            options.language = number(argument, value());
        else if (argument == "--company")
            options.company = number(argument, value());
        else if (argument == "--modeless")
            options.modal = false;
        else if (argument == "--search")
            options.search = searchDialog(value());
        else
            throw UsageError("unknown option '" + argument + "'");
    }
    return options;
}

std::string usageText()
{
    return "Usage: norva-host [OPTION]...\n"
           "Opens the \"Processar Contabilização\" screen of the plug-in library on a\n"
           "Norva database, as the suite's programs do.\n"
           "\n"
           "  --database FILE  the database (default: demo.norvadb in the user's data\n"
           "                   folder, norva/ under $XDG_DATA_HOME or ~/.local/share;\n"
           "                   created with demo data when it does not exist)\n"
           "  --language N     language of the session: 1 Portuguese, 2 Spanish,\n"
           "                   3 English (default 1)\n"
           "  --company N      company made current for the session (default 1)\n"
           "  --modeless       open the screen without waiting for it; the program\n"
           "                   ends when Enter is pressed\n"
           "  --search DIALOG  open a search dialog instead of the screen and print\n"
           "                   the value it returns (nothing when cancelled):\n"
           "                   1 the company's accounts, 2 its movements, 5 its\n"
           "                   accounts by classification, 5report several of its\n"
           "                   accounts ticked (one code per line)\n"
           "  --help           show this text\n";
}

}  // namespace norva::host_app
