#include "forms/Framework.h"

#include <stdexcept>

#include "forms/SilentAbort.h"
#include "forms/UserInterface.h"

namespace norva::forms {
namespace {

Framework* current = nullptr;

}  // namespace

Framework::Framework(QString shortDateFormat) : shortDateFormat_(std::move(shortDateFormat))
{
    current = this;
}

Framework::~Framework()
{
    if (current == this)
        current = nullptr;
}

Framework* Framework::instance()
{
    return current;
}

QString Framework::currentShortDateFormat()
{
    return current ? current->shortDateFormat() : QStringLiteral("dd/MM/yyyy");
}

void Framework::dispatch(QObject* sender, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const SilentAbort&) {
        // The action has shown its own message already.
    } catch (const std::exception& failure) {
        exceptionHandler_(sender, failure);
    } catch (...) {
        showPlainMessage(sender, std::runtime_error("Erro desconhecido."));
    }
}

void Framework::installExceptionHandler(ExceptionHandler handler)
{
    exceptionHandler_ = std::move(handler);
}

void Framework::showPlainMessage(QObject*, const std::exception& failure)
{
    userInterface().message(QString::fromUtf8(failure.what()), MessageIcon::Error, MessageButtons::Ok);
}

void Framework::registerForm(QWidget& form)
{
    if (!mainForm_)
        mainForm_ = &form;
}

}  // namespace norva::forms
