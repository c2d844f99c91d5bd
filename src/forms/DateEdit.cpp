#include "forms/DateEdit.h"

#include <QRegularExpression>

#include "host/LibraryApplication.h"

namespace norva::forms {
namespace {

using namespace Qt::StringLiterals;

QString shortDateFormat()
{
    auto* application = host::LibraryApplication::instance();
    return application ? application->shortDateFormat() : u"dd/MM/yyyy"_s;
}

}  // namespace

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent), format_(shortDateFormat())
{
    QString mask = format_;
    mask.replace(QRegularExpression(u"[dMy]"_s), u"9"_s);
    setInputMask(mask + u";_"_s);
    connect(this, &QLineEdit::editingFinished, this, &DateEdit::takeTypedText);
}

void DateEdit::setDate(QDate date)
{
    date_ = date.isValid() ? date : QDate();
    setText(date_.isValid() ? date_.toString(format_) : QString());
}

bool DateEdit::isEmpty() const
{
    return !text().contains(QRegularExpression(u"[0-9]"_s));
}

QDate DateEdit::date() const
{
    if (isEmpty())
        return {};
    const QDate typed = QDate::fromString(text(), format_);
    return typed.isValid() ? typed : date_;
}

void DateEdit::takeTypedText()
{
    setDate(date());
}

}  // namespace norva::forms
