/*
 * Makes the shared filter controls and turns them into statement lines. runFilter and
 * orderByColumn each copy the Query's lines, replace one marked line, set them back and reopen
 * through the grid under a wait cursor. listFields reads names and types from the grid's rows, so
 * it needs an open query. The kinds it records are what chosenColumn uses when a filter line is
 * written.
 */
#include "search/FilteredSearchDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "data/ValueText.h"
#include "forms/Framework.h"
#include "search/DBGrid.h"
#include "search/WaitCursor.h"

namespace norva::search {

using namespace Qt::StringLiterals;

FilteredSearchDialog::FilteredSearchDialog(QSize clientSize, const QStringList& comparisonItems)
    : SearchDialogFrame(clientSize, MenuScope::Form)
{
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(u"ComboBox2"_s);
    ComboBox2->addItems(comparisonItems);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(u"Word_Search"_s);
    RadioMaiuscula = new QRadioButton(u"&Maiúsculas"_s, Panel1);
    RadioMaiuscula->setObjectName(u"RadioMaiuscula"_s);
    // Upper case is the starting mode.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(u"Mi&núsculas"_s, Panel1);
    RadioMinuscula->setObjectName(u"RadioMinuscula"_s);
    RadioIdentico = new QRadioButton(u"&Idêntico"_s, Panel1);
    RadioIdentico->setObjectName(u"RadioIdentico"_s);
}

void FilteredSearchDialog::writeFilterLine(QStringList& lines) const
{
    // The radios are tested in order, and when neither of the first two is checked the mode is
    // Identical.
    const LetterCase letterCase = RadioMaiuscula->isChecked()   ? LetterCase::Upper
                                  : RadioMinuscula->isChecked() ? LetterCase::Lower
                                                                : LetterCase::Identical;
    // The date format is the workstation's short one, read each time a filter line is written.
    replaceFilterLine(lines, filterLine(chosenColumn(), letterCase, ComboBox2->currentText(), Word_Search->text(),
                                        forms::Framework::currentShortDateFormat()));
}

QWidget* FilteredSearchDialog::searchBox() const
{
    return Word_Search;
}

FilterColumn FilteredSearchDialog::chosenColumn() const
{
    // A name with no recorded kind, such as the text of an empty list, is filtered as text.
    return {ComboBox1->currentText(), fieldKinds_.value(ComboBox1->currentText(), ValueKind::Text)};
}

void FilteredSearchDialog::runFilter()
{
    WaitCursor wait;
    QStringList lines = Query.sql();
    writeFilterLine(lines);
    Query.setSql(lines);
    DBGrid1->open();
}

void FilteredSearchDialog::orderByColumn(int column)
{
    WaitCursor wait;
    QStringList lines = Query.sql();
    replaceOrderingLine(lines, DBGrid1->fieldName(column));
    Query.setSql(lines);
    DBGrid1->open();
}

void FilteredSearchDialog::listFields()
{
    ComboBox1->clear();
    fieldKinds_.clear();
    const forms::GridModel& rows = DBGrid1->rows();
    for (int field = 0; field < DBGrid1->fieldCount(); ++field) {
        ComboBox1->addItem(DBGrid1->fieldName(field));
        const QMetaType type = rows.fieldType(field);
        // Number types go by data::isNumberType, and QDateTime or QDate count as dates; anything
        // else, a QTime for example, counts as text. When two fields share a name, the later
        // field's kind replaces the earlier one.
        fieldKinds_.insert(DBGrid1->fieldName(field),
                           data::isNumberType(type.id())                                          ? ValueKind::Number
                           : type.id() == QMetaType::QDateTime || type.id() == QMetaType::QDate ? ValueKind::Date
                                                                                               : ValueKind::Text);
    }
}

void FilteredSearchDialog::selectItem(QComboBox* list, int position)
{
    // For example, position 1 selects index 0, while position 0 or count + 1 gives -1, which is no
    // selection.
    list->setCurrentIndex(position >= 1 && position <= list->count() ? position - 1 : -1);
}

}  // namespace norva::search
