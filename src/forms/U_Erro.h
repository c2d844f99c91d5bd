#pragma once

#include <QDialog>
#include <QString>
#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace norva::forms {

// "Mensagem": the one error dialog of the library. Translate shows a failure
// raised in the library's windows, as the database words it for the user;
// the host installs it as the handler of those failures (DBSync).
class TF_Erro : public QDialog {
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // Never lets a failure out: it runs inside the exception dispatch.
    void Translate(QObject* sender, const std::exception& E);
    // Closes the dialog with the result OK ("&OK", Enter, "Fechar").
    void SpeedButton1Click();
    // The shown and the technical message on the clipboard, as five entries
    // each followed by CR LF.
    void Copiarinformaestcnicas1Click();

    QLabel* Image1;
    QPushButton* SpeedButton1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

    // The raw message of the last failure shown in the dialog.
    QString sMensagemTecnica;

private:
    // The database's text for `message` in the memo (the message itself when
    // the database cannot word it), then the dialog.
    void showMessage(const QString& message);
};

// The load-time instance, set from load to LibExit.
extern TF_Erro* F_Erro;

}  // namespace norva::forms
