#pragma once

#include <QComboBox>
#include <QPointer>
#include <QVariant>

#include "data/ListQuery.h"

namespace norva::forms {

// A list-only lookup selector: it shows the list field of the row of its list
// whose key field equals its key value, and is blank when no row does.
// Choosing a row (drop-down, keyboard, typing or the mouse wheel) or setting
// the key from code makes the matching row the list's current row; a key that
// matches no row leaves the current row where it was. When the list is
// reopened, the row of the key becomes current again.
class LookupComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit LookupComboBox(QWidget* parent = nullptr);

    void setListSource(data::ListQuery* list, const QString& keyField, const QString& listField);

    const QVariant& keyValue() const { return key_; }
    // A key equal to the one held does nothing.
    void setKeyValue(const QVariant& key);
    // The row of the list that the selector shows, or -1 while it is blank.
    int shownRow() const;

    void hidePopup() override;

signals:
    // The key is another one now, whatever changed it: a choice in the
    // drop-down, arrow keys, typing, the wheel or code.
    void keyChanged();
    // The drop-down closed; sent once the chosen row has been taken.
    void closeUp();
    // The focus went to another control of the window.
    void exited();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void rowChosen(int row);
    void fillFromList();
    void showKey();

    QPointer<data::ListQuery> list_;
    QString keyField_;
    QString listField_;
    QVariant key_;
};

}  // namespace norva::forms
