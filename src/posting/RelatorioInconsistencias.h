#pragma once

#include <QString>

#include "report/ReportLayout.h"

namespace norva::posting {

// The printed list of the inconsistency table: header with title, company
// (`pplbEmpresa`) and period (`pplbPeriodo`) and the column headings, one
// detail band per row with the whole description, footer with the issue
// date in `dateFormat` and the page number. Millimetres as laid out for A4
// portrait.
report::ReportLayout relatorioInconsistencias(const QString& dateFormat);

}  // namespace norva::posting
