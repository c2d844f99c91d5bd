#include "forms/DateEdit.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <utility>

#include "forms/UserInterface.h"
#include "forms/Framework.h"

namespace norva::forms {

using namespace Qt::StringLiterals;

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent), format_(Framework::currentShortDateFormat())
{
    QString mask = format_;
    mask.replace(QRegularExpression(u"[dMy]"_s), u"9"_s);
    setInputMask(mask + u";_"_s);
}

void DateEdit::setDate(QDate date)
{
    setText(date.isValid() ? date.toString(format_) : QString());
}

bool DateEdit::isEmpty() const
{
    return !text().contains(QRegularExpression(u"[0-9]"_s));
}

QDate DateEdit::date() const
{
    return isEmpty() ? QDate() : QDate::fromString(text(), format_);
}

bool DateEdit::holdsInvalidDate() const
{
    return !isEmpty() && !date().isValid();
}

void DateEdit::reportInvalidDate()
{
    reportPending_ = false;
    userInterface().message(u"%1: \"%2\" não é uma data válida !"_s.arg(fieldName_, displayText()),
                            MessageIcon::Error, MessageButtons::Ok);
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Opening a menu or switching to another window is no leaving.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason ||
        !holdsInvalidDate())
        return;
    // A message box while the focus is moving would fight the move: the
    // report waits until the focus has settled.
    reportPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (std::exchange(reportPending_, false) && holdsInvalidDate() && isVisible())
                reportInvalidDate();
        },
        Qt::QueuedConnection);
}

}  // namespace norva::forms
