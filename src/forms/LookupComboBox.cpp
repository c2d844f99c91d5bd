#include "forms/LookupComboBox.h"

#include <QFocusEvent>
#include <QSignalBlocker>

namespace norva::forms {

LookupComboBox::LookupComboBox(QWidget* parent) : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::activated, this, &LookupComboBox::rowChosen);
}

void LookupComboBox::setListSource(data::ListQuery* list, const QString& keyField, const QString& listField)
{
    if (list_)
        disconnect(list_, nullptr, this, nullptr);
    list_ = list;
    keyField_ = keyField;
    listField_ = listField;
    connect(list_, &data::ListQuery::rowsReplaced, this, &LookupComboBox::fillFromList);
    fillFromList();
}

void LookupComboBox::setKeyValue(const QVariant& key)
{
    if (data::sameKey(key, key_) || (key.isNull() && key_.isNull()))
        return;
    key_ = key;
    showKey();
    emit keyChanged();
}

int LookupComboBox::shownRow() const
{
    return list_ && list_->isActive() ? list_->find(keyField_, key_) : -1;
}

void LookupComboBox::rowChosen(int row)
{
    if (!list_ || !list_->isActive() || row < 0)
        return;
    const QVariant chosen = list_->value(row, keyField_).value();
    list_->setCurrentRow(row);
    if (data::sameKey(chosen, key_))
        return;
    key_ = chosen;
    emit keyChanged();
}

void LookupComboBox::fillFromList()
{
    const QSignalBlocker blocker(this);
    clear();
    if (list_ && list_->isActive()) {
        for (int row = 0; row < list_->rowCount(); ++row)
            addItem(list_->value(row, listField_).asString());
    }
    showKey();
}

void LookupComboBox::showKey()
{
    const QSignalBlocker blocker(this);
    const int row = shownRow();
    if (row >= 0)
        list_->setCurrentRow(row);
    setCurrentIndex(row);
}

void LookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // The popup closes before the chosen row reaches activated().
    QMetaObject::invokeMethod(this, &LookupComboBox::closeUp, Qt::QueuedConnection);
}

void LookupComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Opening the drop-down or switching to another window is no leaving.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit exited();
}

}  // namespace norva::forms
