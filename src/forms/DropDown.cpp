#include "forms/DropDown.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QWidget>

namespace norva::forms {
namespace {

bool isEscape(const QEvent& event)
{
    return static_cast<const QKeyEvent&>(event).matches(QKeySequence::Cancel);
}

void closeDropDown(QWidget& popup)
{
    // A selector's list is its combo box's to close, so that the box knows.
    for (QWidget* owner = popup.parentWidget(); owner; owner = owner->parentWidget()) {
        if (auto* box = qobject_cast<QComboBox*>(owner)) {
            box->hidePopup();
            return;
        }
    }
    popup.close();
}

}  // namespace

DropDownEscape::DropDownEscape(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

DropDownEscape::~DropDownEscape()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool DropDownEscape::eventFilter(QObject* watched, QEvent* event)
{
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (!key || !isEscape(*event))
        return QObject::eventFilter(watched, event);
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Taken as a key, not as a short-cut: the key press closes the list.
        event->accept();
        return true;
    }
    closeDropDown(*popup);
    return true;
}

}  // namespace norva::forms
