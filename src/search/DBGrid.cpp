/*
 * Puts a read-only, single-selection table view over a grid model of its Query, with bold
 * clickable titles whose clicks are re-emitted as titleClicked. open() reopens the query, sizes
 * the columns, emits opened and only then makes the first row current, so handlers of opened can
 * hide columns first. currentRecord reads the current row field by field.
 */
#include "search/DBGrid.h"

#include <QHeaderView>

#include "data/Query.h"
#include "forms/GridCells.h"

namespace norva::search {

DBGrid::DBGrid(data::Query& query, QWidget* parent) : QTableView(parent), query_(query), model_(query)
{
    setModel(&model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    setShowGrid(true);
    forms::showOneLinePerRow(*this);
    QHeaderView* titles = horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    connect(titles, &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
}

void DBGrid::open()
{
    query_.open();
    forms::sizeColumnsToContents(*this);
    emit opened();
    makeFirstRowCurrent();
}

void DBGrid::makeFirstRowCurrent()
{
    if (model_.rowCount() == 0)
        return;
    // On a hidden column the arrow keys would not move.
    int column = 0;
    // The scan stops at the last column even if it is hidden. For example, with columns 0 and 1 of
    // 4 hidden, column 2 becomes current.
    while (column < model()->columnCount() - 1 && isColumnHidden(column))
        ++column;
    setCurrentIndex(model()->index(0, column));
}

void DBGrid::close()
{
    query_.close();
}

QVariantList DBGrid::currentRecord() const
{
    // With no rows, the list holds fieldCount default (Null) values.
    if (model_.rowCount() == 0)
        return QVariantList(model_.fieldCount());
    const QModelIndex current = currentIndex();
    // With no current index, row 0 is read.
    const int row = current.isValid() ? current.row() : 0;
    QVariantList record;
    for (int field = 0; field < model_.fieldCount(); ++field)
        record << model_.value(row, field);
    return record;
}

}  // namespace norva::search
