#pragma once

#include <QHash>
#include <QList>
#include <QStringList>

#include "report/Rows.h"

namespace norva::forms {

class GridModel;

// The rows a grid holds, for its report: the grid and the paper show the same
// rows. Every row of the result, from the first on, in the result's order or
// in the order of the given fields (ascending, nulls last, ties in the
// result's order); making one reads the rows the grid has not read yet.
class GridReportRows final : public report::Rows {
public:
    explicit GridReportRows(GridModel& rows, const QStringList& orderFields = {});

    bool next() override;
    void rewind() override { position_ = -1; }
    QVariant value(const QString& field) const override;
    // How many rows there are.
    int count() const { return int(order_.size()); }

private:
    const GridModel& rows_;
    QHash<QString, int> fields_;  // upper-cased name -> field
    QList<int> order_;            // the rows of the model, in the printed order
    int position_ = -1;
};

}  // namespace norva::forms
