#pragma once

#include <QDate>
#include <QLineEdit>

namespace norva::forms {

// A date typed through an input mask in the library's short date format
// ("dd/mm/yyyy"); it may be empty. Its date is always the one its text shows:
// a text that is no date (31/02/2025, a half-typed one) is never replaced by
// an earlier date. Leaving the editor with such a text says so, naming the
// field, and puts the focus back in it.
class DateEdit : public QLineEdit {
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // How the messages name the field ("Período inicial").
    void setFieldName(const QString& name) { fieldName_ = name; }

    // Invalid while the editor is empty or its text is no date.
    QDate date() const;
    void setDate(QDate date);

    // Something was typed that is no date.
    bool holdsInvalidDate() const;
    // Tells the user which field holds no date and puts the focus in it.
    void reportInvalidDate();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool isEmpty() const;

    QString format_;
    QString fieldName_;
    // A report put off until the focus has settled; dropped when the text
    // was reported meanwhile.
    bool reportPending_ = false;
};

}  // namespace norva::forms
