#pragma once

#include <QHash>

#include "report/Rows.h"

namespace norva::forms {

class GridModel;

// The rows a grid holds, for its report: the grid and the paper show the same
// rows. Every row of the result, from the first on, in its order; making one
// reads the rows the grid has not read yet.
class GridReportRows final : public report::Rows {
public:
    explicit GridReportRows(GridModel& rows);

    bool next() override;
    QVariant value(const QString& field) const override;

private:
    const GridModel& rows_;
    QHash<QString, int> fields_;  // upper-cased name -> field
    int row_ = -1;
};

}  // namespace norva::forms
