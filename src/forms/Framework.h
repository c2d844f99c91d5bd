#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <type_traits>

#include "forms/DropDown.h"

class QObject;

namespace norva::forms {

// What every library window relies on while the library is loaded: the
// dispatch of its event handlers, which hands failures to the installed
// exception handler, the form registry with its main form, the short date
// format, and Esc closing only an open drop-down list. The host's application object makes one for the time the library
// is loaded; the windows reach it through instance().
class Framework {
public:
    using ExceptionHandler = std::function<void(QObject* sender, const std::exception& failure)>;

    explicit Framework(QString shortDateFormat);
    ~Framework();
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;

    // The live framework, or null while the library is not loaded.
    static Framework* instance();

    // Runs an event handler of a library window. A std::exception that leaves
    // it goes to the installed exception handler, except SilentAbort, which
    // ends the action without a word.
    void dispatch(QObject* sender, const std::function<void()>& handler);
    // Replaces the exception handler; until then failures are shown as plain
    // error messages.
    void installExceptionHandler(ExceptionHandler handler);
    static void showPlainMessage(QObject* sender, const std::exception& failure);

    // The library's short date format, as QDate::toString takes it.
    const QString& shortDateFormat() const { return shortDateFormat_; }
    // The live framework's format, or "dd/MM/yyyy" while none is loaded.
    static QString currentShortDateFormat();

    // The first form registered becomes the library's main form; the slot
    // empties again when that form is destroyed.
    void registerForm(QWidget& form);
    QWidget* mainForm() const { return mainForm_; }

    // The form creation: builds the form, points `reference` at it, makes it
    // the main form when there is none, and only then runs its creation
    // handler (FormCreate) through the dispatch. The form is a top-level
    // window that lives until someone deletes it or the library's unload
    // releases the windows of a library-made application object.
    template <class Form>
    Form* createForm(QPointer<Form>& reference)
    {
        auto* form = new Form();
        reference = form;
        registerForm(*form);
        dispatch(form, [form] { form->FormCreate(); });
        return form;
    }

private:
    ExceptionHandler exceptionHandler_ = &Framework::showPlainMessage;
    QString shortDateFormat_;
    QPointer<QWidget> mainForm_;
    DropDownEscape dropDownEscape_;
};

// Wraps an event handler so that it runs through the framework's dispatch,
// for connecting signals of a library window:
//   connect(button, &QPushButton::clicked, form, guarded(form, [this] { b_processarClick(); }));
template <class Handler>
auto guarded(QObject* sender, Handler handler)
{
    return [sender, handler = std::move(handler)](auto&&... arguments) {
        Framework::instance()->dispatch(sender, [&] {
            // A handler may leave out the signal's arguments (clicked(bool)).
            if constexpr (std::is_invocable_v<const Handler&, decltype(arguments)...>)
                handler(arguments...);
            else
                handler();
        });
    };
}

}  // namespace norva::forms
