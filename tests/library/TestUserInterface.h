#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "forms/UserInterface.h"

class QAbstractItemView;
class QDialog;
class QModelIndex;

namespace norva::forms {
class ProgressWindow;
}

namespace norva::test {

// Answers every message box and modal window of the library and keeps what
// was shown. Installed for its lifetime.
class ScriptedUserInterface : public forms::UserInterface {
public:
    struct Message {
        QString text;
        forms::MessageIcon icon;
        forms::MessageButtons buttons;
    };

    ScriptedUserInterface();
    ~ScriptedUserInterface() override;

    forms::MessageAnswer message(const QString& text, forms::MessageIcon icon, forms::MessageButtons buttons) override;
    int showModal(QDialog& dialog) override;

    QStringList texts() const;

    QList<Message> messages;
    QList<forms::MessageAnswer> answers;  // taken in order; then OK or Yes
    std::function<int(QDialog&)> onModal;  // answers modal windows (default: Rejected)
    // The progress windows of long steps, which close themselves when their
    // step ends: run as for a person unless `onProgress` answers them; never
    // handed to onModal.
    std::function<int(forms::ProgressWindow&)> onProgress;
    QStringList progressSteps;  // the step each one showed first

private:
    forms::UserInterface* previous_;
};

// The tooltip a grid shows when the mouse rests on the cell at `index` (the
// cell is scrolled into view first); empty when it shows none.
QString toolTipAt(QAbstractItemView& grid, const QModelIndex& index);

}  // namespace norva::test
