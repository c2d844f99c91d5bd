#pragma once

#include <QDate>
#include <QLineEdit>

namespace norva::forms {

// A date typed through an input mask in the library's short date format
// ("dd/mm/yyyy"); it may be empty. Leaving it with a date that does not
// exist puts back the last valid value.
class DateEdit : public QLineEdit {
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // What the editor holds now: invalid when it is empty; the last valid
    // date while the typed one does not exist.
    QDate date() const;
    void setDate(QDate date);

private:
    bool isEmpty() const;
    void takeTypedText();

    QString format_;
    QDate date_;
};

}  // namespace norva::forms
