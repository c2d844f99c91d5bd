// The companion of norva-host's --search: a second module with the library
// linked in, as a suite screen linked with the library has it. It takes the
// host's database handle through the same handoff as the plug-in's DBSync,
// opens one search dialog on a demo statement and prints what Open returned.
#include <cstdio>
#include <exception>
#include <optional>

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
                           u" WHERE CODIGO_EMPRESA = :codigo_empresa AND "_s + wordSearchCondition(u"DESCRICAO"_s),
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

QVariant openPesquisaGlobal5(int company)
{
    const QString accounts =
        u"SELECT ROWID, CODIGO_CONTA_CONTABIL, CLASSIFICACAO, DESCRICAO, TIPO\r\n"
        u"  FROM NORVA_FIS.CONTA_CONTABIL\r\n"
        u" WHERE CODIGO_EMPRESA = %1"_s.arg(company);
    return F_PesquisaGlobal5().Open(accounts, 2, 4, 1, pgWordSearch, u"CLASSIFICACAO"_s);
}

std::optional<QStringList> openPesquisaGlobal5Report(int company)
{
    PesquisaGlobal5Report& dialog = F_PesquisaGlobal5Report();
    dialog.parametrosPesquisa.Sql =
        u"SELECT 0 SEL, CODIGO_CONTA_CONTABIL, CLASSIFICACAO, DESCRICAO, ATIVA ATIVO\r\n"
        u"  FROM NORVA_FIS.CONTA_CONTABIL\r\n"
        u" WHERE CODIGO_EMPRESA = %1\r\n"
        u" ORDER BY CLASSIFICACAO"_s.arg(company);
    dialog.parametrosPesquisa.DefaultField = 3;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    return dialog.Open();
}

// What the chosen dialog returned, one value per line.
std::optional<QStringList> openDialog(int dialog, int company)
{
    if (dialog == NORVA_SEARCH_DEMO_MULTI_SELECT)
        return openPesquisaGlobal5Report(company);
    const QVariant result = dialog == NORVA_SEARCH_DEMO_ACCOUNTS    ? openPesquisaGlobal(company)
                            : dialog == NORVA_SEARCH_DEMO_MOVEMENTS ? openPesquisaGlobal2(company)
                                                                    : openPesquisaGlobal5(company);
    if (result.isNull())
        return std::nullopt;
    return QStringList{result.toString()};
}

}  // namespace

extern "C" NORVA_SEARCH_DEMO_API int norva_search_demo(norva_db* database, int dialog, int company)
{
    try {
        norva::host::LibraryApplication application;
        norva::host::DBSync(application, database);
        if (const std::optional<QStringList> values = openDialog(dialog, company)) {
            for (const QString& value : *values)
                std::printf("%s\n", qUtf8Printable(value));
        }
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "norva-host: %s\n", failure.what());
        return 1;
    }
}
