#pragma once

#include <QString>

#include "posting/PostingRun.h"
#include "report/ReportLayout.h"

namespace norva::posting {

// "Lançamentos previstos" on paper, as the review's second page shows it:
// the header of the posting reports (the simulation note, the rows' company,
// branch, origin and period: `pplbSituacao`, `pplbEmpresa`, `pplbFilial`,
// `pplbOrigem`, `pplbPeriodo`) with the page's column headings, one detail
// band per account (ForecastRows), and a summary with the total row, the
// entries counted once and why the entries column adds up to more. The
// totals are read when the report is made.
report::ReportLayout relatorioLancamentosPrevistos(const QString& dateFormat, const PostingTotals& totals);

// The report's title, which also names its document.
QString tituloLancamentosPrevistos();

}  // namespace norva::posting
