// The companion of norva-host's --search: a second module with the library
// linked in, as a suite screen linked with the library has it. It takes the
// host's database handle through the same handoff as the plug-in's DBSync,
// opens one search dialog on a demo statement and prints what Open returned.
#include <cstdio>
#include <exception>

#include "host/DBSync.h"
#include "host/LibraryApplication.h"
#include "norva/search/SearchDialogs.h"
#include "data/Query.h"
#include "norva_search_demo.h"

namespace {

using namespace Qt::StringLiterals;
using namespace norva::search;

QVariant openPesquisaGlobal(int company)
{
    PesquisaGlobal& dialog = F_PesquisaGlobal();
    dialog.Query().setSql({u"SELECT CODIGO_CONTA_CONTABIL, CLASSIFICACAO, DESCRICAO, TIPO"_s,
                           u"  FROM NORVA_FIS.CONTA_CONTABIL"_s,
                           u" WHERE CODIGO_EMPRESA = :codigo_empresa AND UPPER(DESCRICAO) LIKE :WordSearch"_s,
                           u" ORDER BY CLASSIFICACAO"_s});
    dialog.Query().setFloat(u"codigo_empresa"_s, company);
    dialog.ResultField = 1;
    dialog.WordSearch = true;
    return dialog.Open();
}

QVariant openPesquisaGlobal2(int company)
{
    const QString movements =
        u"SELECT ID_INTEGRACAO_CONTABIL, DATA_MOVIMENTO, ESPECIE, DOCUMENTO, VALOR, HISTORICO\r\n"
        u"  FROM NORVA_FIS.INTEGRACAO_CONTABIL\r\n"
        u" WHERE CODIGO_EMPRESA = %1"_s.arg(company);
    return F_PesquisaGlobal2().Open(movements, 1, 6, 1, pgWordSearch);
}

}  // namespace

extern "C" NORVA_SEARCH_DEMO_API int norva_search_demo(norva_db* database, int dialog, int company)
{
    try {
        norva::host::LibraryApplication application;
        norva::host::DBSync(application, database);
        const QVariant result = dialog == 1 ? openPesquisaGlobal(company) : openPesquisaGlobal2(company);
        if (!result.isNull())
            std::printf("%s\n", qUtf8Printable(result.toString()));
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "norva-host: %s\n", failure.what());
        return 1;
    }
}
