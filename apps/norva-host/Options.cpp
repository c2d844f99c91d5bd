#include "Options.h"

#include "norva_search_demo.h"

namespace norva::host_app {
namespace {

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
    app::ArgumentReader reader(arguments);
    while (reader.next()) {
        if (reader.is("--help") || reader.is("-h"))
            options.help = true;
        else if (reader.is("--database"))
            options.database = reader.value();
        else if (reader.is("--language"))
            options.language = reader.number();
        else if (reader.is("--company"))
            options.company = reader.number();
        else if (reader.is("--modeless"))
            options.modal = false;
        else if (reader.is("--search"))
            options.search = searchDialog(reader.value());
        else
            reader.rejectUnknown();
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
