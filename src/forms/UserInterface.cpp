#include "forms/UserInterface.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <utility>

namespace norva::forms {
namespace {

using namespace Qt::StringLiterals;

class WidgetUserInterface final : public UserInterface {
public:
    MessageAnswer message(const QString& text, MessageIcon icon, MessageButtons buttons) override
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            // A host with a console application object only: there is no
            // screen to ask, so the message goes to its log and nothing is
            // confirmed.
            qCritical("%s", qUtf8Printable(text));
            return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
        }
        QMessageBox box(iconOf(icon), titleOf(icon, buttons), text);
        if (buttons == MessageButtons::YesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return MessageAnswer::Ok;
    }

    int showModal(QDialog& dialog) override { return dialog.exec(); }

private:
    static QMessageBox::Icon iconOf(MessageIcon icon)
    {
        switch (icon) {
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Information:
            break;
        }
        return QMessageBox::Information;
    }

    static QString titleOf(MessageIcon icon, MessageButtons buttons)
    {
        if (buttons == MessageButtons::YesNo)
            return u"Confirmação"_s;
        switch (icon) {
        case MessageIcon::Error:
            return u"Erro"_s;
        case MessageIcon::Warning:
            return u"Aviso"_s;
        case MessageIcon::Information:
            break;
        }
        return u"Informação"_s;
    }
};

// Function statics, so that the library's load hook may already use them.
UserInterface& standardInterface()
{
    static WidgetUserInterface standard;
    return standard;
}

UserInterface*& installed()
{
    static UserInterface* current = nullptr;
    return current;
}

}  // namespace

UserInterface& userInterface()
{
    return installed() ? *installed() : standardInterface();
}

UserInterface* installUserInterface(UserInterface* replacement)
{
    return std::exchange(installed(), replacement);
}

}  // namespace norva::forms
