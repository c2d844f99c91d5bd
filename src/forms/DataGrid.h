#pragma once

#include <QTableView>

namespace norva::forms {

// A grid over the rows of a query, of the kind whose Enter key the screens'
// key handling leaves to the grid after moving its selected column (see
// TF_Single_Form5). Grids of other kinds are passed over by Enter like any
// other control.
class DataGrid : public QTableView {
    Q_OBJECT

public:
    using QTableView::QTableView;

    // Selects the next column of the current row, wrapping from the last
    // column to the first.
    void selectNextColumn();
};

}  // namespace norva::forms
