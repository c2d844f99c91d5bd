#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

#include "data/DeploymentSettings.h"
#include "host/LoadTimeObjects.h"

class QApplication;
class QObject;
class QTranslator;

namespace norva::host {

// What the library reads of its surroundings while it loads.
struct LibraryEnvironment {
    QString hostFolder;  // folder of the host program's executable
    data::DeploymentSettings settings;

    // The running process: its executable's folder and the deployment
    // settings from their file and the environment.
    static LibraryEnvironment ofProcess();
};

// The library's own application object, alive from load to unload. It owns
// the load-time objects, dispatches every failure raised in the library's
// windows to the installed exception handler, holds the library's main form
// and its short date format.
//
// A host without a Qt application object gets one made for the library on the
// loading thread, speaking Portuguese, and deleted by LibExit. A host that has
// one keeps it as it is: the library never changes its windows, palette,
// style, translators or settings.
class LibraryApplication {
public:
    using ExceptionHandler = std::function<void(QObject* sender, const std::exception& failure)>;

    // Loads the library: the Qt application object when the host has none,
    // the load-time objects in their order, the short date format. No
    // database work happens here.
    explicit LibraryApplication(
        const std::function<LibraryEnvironment()>& environment = &LibraryEnvironment::ofProcess);
    ~LibraryApplication();
    LibraryApplication(const LibraryApplication&) = delete;
    LibraryApplication& operator=(const LibraryApplication&) = delete;

    // The live application object, or null outside load..unload.
    static LibraryApplication* instance();

    // Releases the load-time objects in their creation order and, when the
    // library made the Qt application object, that object too. The host's
    // database connection stays open. Calling it again does nothing.
    void LibExit();

    // Runs an event handler of a library window. A std::exception that leaves
    // it goes to the installed exception handler, except SilentAbort, which
    // ends the action without a word.
    void dispatch(QObject* sender, const std::function<void()>& handler);
    // Replaces the exception handler; until then failures are shown as plain
    // error messages.
    void installExceptionHandler(ExceptionHandler handler);
    static void showPlainMessage(QObject* sender, const std::exception& failure);

    bool ownsQtApplication() const { return ownApplication_ != nullptr; }
    // The library's short date format, as QDate::toString takes it.
    const QString& shortDateFormat() const { return shortDateFormat_; }

    // The first form registered becomes the library's main form; the slot
    // empties again when that form is destroyed.
    void registerForm(QWidget& form);
    QWidget* mainForm() const { return mainForm_; }

    // The framework's form creation: builds the form, points `reference` at
    // it, makes it the main form when there is none, and only then runs its
    // creation handler (FormCreate) through the dispatch. The form is a
    // top-level window that lives until someone deletes it or LibExit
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
    void createQtApplication();
    void installQtTranslations();
    void installTranslator(QTranslator& translator);
    std::vector<LoadTimeObjects::Slot> loadOrder(const LibraryEnvironment& environment);

    std::unique_ptr<QApplication> ownApplication_;
    std::unique_ptr<QTranslator> qtTranslations_;  // Qt's own texts, when the application object is ours
    bool quitOnLastWindowClosed_ = true;
    ExceptionHandler exceptionHandler_ = &LibraryApplication::showPlainMessage;
    std::unique_ptr<LoadTimeObjects> loadTimeObjects_;
    QString shortDateFormat_;
    QPointer<QWidget> mainForm_;
    bool released_ = false;
};

// Wraps an event handler so that it runs through the application object's
// dispatch, for connecting signals of a library window:
//   connect(button, &QPushButton::clicked, form, guarded(form, [this] { b_processarClick(); }));
template <class Handler>
auto guarded(QObject* sender, Handler handler)
{
    return [sender, handler = std::move(handler)](auto&&... arguments) {
        LibraryApplication::instance()->dispatch(sender, [&] {
            // A handler may leave out the signal's arguments (clicked(bool)).
            if constexpr (std::is_invocable_v<const Handler&, decltype(arguments)...>)
                handler(arguments...);
            else
                handler();
        });
    };
}

}  // namespace norva::host
