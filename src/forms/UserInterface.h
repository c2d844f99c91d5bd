#pragma once

#include <QString>

class QDialog;

namespace norva::forms {

enum class MessageIcon { Error, Warning, Information };
enum class MessageButtons { Ok, YesNo };  // YesNo: Yes is the default button
enum class MessageAnswer { Ok, Yes, No };

// The one way the library shows a message box or a modal window, so that every
// flow of its screens can be run and answered without a person.
class UserInterface {
public:
    virtual ~UserInterface() = default;
    virtual MessageAnswer message(const QString& text, MessageIcon icon, MessageButtons buttons) = 0;
    // Shows the dialog modally and returns its modal result.
    virtual int showModal(QDialog& dialog) = 0;
};

// The user interface in use: message boxes and QDialog::exec unless another
// one was installed.
UserInterface& userInterface();

// Puts `replacement` in place of the current user interface (null: the
// standard one again) and returns what was installed before. The caller keeps
// ownership.
UserInterface* installUserInterface(UserInterface* replacement);

}  // namespace norva::forms
