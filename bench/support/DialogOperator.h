#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <functional>
#include <stdexcept>

#include "forms/UserInterface.h"

namespace norva::bench {

// Runs `steps` inside a dialog's modal call instead of a person, then cancels
// it. A message box is not expected: it fails the measurement.
class DialogOperator final : public forms::UserInterface {
public:
    std::function<void(QDialog&)> steps;

    forms::MessageAnswer message(const QString& text, forms::MessageIcon, forms::MessageButtons) override
    {
        throw std::runtime_error("unexpected message: " + text.toStdString());
    }
    int showModal(QDialog& dialog) override
    {
        dialog.show();
        QCoreApplication::processEvents();
        steps(dialog);
        dialog.reject();
        return dialog.result();
    }
};

}  // namespace norva::bench
