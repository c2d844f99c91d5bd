#pragma once

#include <QString>

#include "report/ReportLayout.h"

namespace norva::posting {

// The printed list of the inconsistency table, as an auditor files it. The
// header: the title, what became of the run (`pplbSituacao`: the simulation
// note, empty for stored rows), the rows' company (`pplbEmpresa`), branch
// (`pplbFilial`), origin (`pplbOrigem`) and period (`pplbPeriodo`), their count
// (`pplbQuantidade`) and the column headings; one detail band per row with the
// whole description; the footer with the issue date in `dateFormat` and
// "Pág. N de M". Millimetres as laid out for A4 portrait between equal margins
// of 6.35 mm; other paper keeps the margins and widens or narrows the
// description.
report::ReportLayout relatorioInconsistencias(const QString& dateFormat);

// The report's title, which also names its document.
QString tituloInconsistencias();

}  // namespace norva::posting
