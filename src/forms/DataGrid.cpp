#include "forms/DataGrid.h"

namespace norva::forms {

void DataGrid::selectNextColumn()
{
    if (!model())
        return;
    const int columns = model()->columnCount(rootIndex());
    if (columns == 0)
        return;
    const QModelIndex current = currentIndex();
    const int column = current.column() < columns - 1 ? current.column() + 1 : 0;
    const int row = current.isValid() ? current.row() : 0;
    setCurrentIndex(model()->index(row, column, rootIndex()));
}

}  // namespace norva::forms
