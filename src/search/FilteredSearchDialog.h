#pragma once

#include <QHash>
#include <QStringList>

#include "search/MarkedStatement.h"
#include "search/SearchDialogFrame.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace norva::search {

// The search dialogs on a marked statement: the user filters the caller's
// rows by a column, a comparison item, a typed value and a letter-case mode,
// written as the statement's filter line, never as a bound value. The
// controls are made here and laid out by each dialog.
class FilteredSearchDialog : public SearchDialogFrame {
    Q_OBJECT
public:
    QComboBox* ComboBox1;  // the column
    QComboBox* ComboBox2;  // the comparison item
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;

protected:
    FilteredSearchDialog(QSize clientSize, const QStringList& comparisonItems);

    // Puts the filter line of the chosen column, item, value and mode after
    // the WHERE marker of `lines`, in place of the one there before.
    void writeFilterLine(QStringList& lines) const;
    // The query's statement with its filter line written anew, reopened.
    void runFilter();
    // The query's statement ordered by the field of `column`, reopened.
    void orderByColumn(int column);
    QWidget* searchBox() const override;
    // ComboBox1 lists the query's field names in field order, and what each
    // holds is kept for the filters.
    void listFields();
    // Selects item `position` (1-based); a position outside the list leaves
    // it with no selection.
    static void selectItem(QComboBox* list, int position);

private:
    // The column chosen in ComboBox1, with what it holds.
    FilterColumn chosenColumn() const;

    QHash<QString, ValueKind> fieldKinds_;  // by field name
};

}  // namespace norva::search
