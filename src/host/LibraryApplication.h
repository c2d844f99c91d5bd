#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

#include "data/DeploymentSettings.h"
#include "forms/Framework.h"
#include "host/LoadTimeObjects.h"

class QApplication;
class QObject;
class QTranslator;

namespace norva::host {

// What the library reads of its surroundings while it loads.
struct LibraryEnvironment {
    QString hostFolder;  // folder of the host program's executable
    data::SettingsSource settings;

    // The running process: its executable's folder and the deployment
    // settings from their file and the environment.
    static LibraryEnvironment ofProcess();
};

// The library's own application object, alive from load to unload. It owns
// the load-time objects and the framework of the library's windows
// (forms::Framework: dispatch, form registry, short date format).
//
// A host without a Qt application object gets one made for the library on the
// loading thread, speaking Portuguese, and deleted by LibExit. A host that has
// one keeps it as it is: the library never changes its windows, palette,
// style, translators or settings.
class LibraryApplication {
public:
    using ExceptionHandler = forms::Framework::ExceptionHandler;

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

    // The framework of the library's windows, alive as long as this object.
    forms::Framework& framework() { return *framework_; }
    // The framework's own calls, for the exports and the host's tests.
    void dispatch(QObject* sender, const std::function<void()>& handler) { framework_->dispatch(sender, handler); }
    void installExceptionHandler(ExceptionHandler handler) { framework_->installExceptionHandler(std::move(handler)); }
    static void showPlainMessage(QObject* sender, const std::exception& failure)
    {
        forms::Framework::showPlainMessage(sender, failure);
    }
    const QString& shortDateFormat() const { return framework_->shortDateFormat(); }
    void registerForm(QWidget& form) { framework_->registerForm(form); }
    QWidget* mainForm() const { return framework_->mainForm(); }
    template <class Form>
    Form* createForm(QPointer<Form>& reference)
    {
        return framework_->createForm(reference);
    }

    bool ownsQtApplication() const { return ownApplication_ != nullptr; }

private:
    void createQtApplication();
    void installQtTranslations();
    void installTranslator(QTranslator& translator);
    std::vector<LoadTimeObjects::Slot> loadOrder(const LibraryEnvironment& environment);

    // First, so that it outlives every window the unload releases.
    std::unique_ptr<forms::Framework> framework_;
    std::unique_ptr<QApplication> ownApplication_;
    std::unique_ptr<QTranslator> qtTranslations_;  // Qt's own texts, when the application object is ours
    bool quitOnLastWindowClosed_ = true;
    std::unique_ptr<LoadTimeObjects> loadTimeObjects_;
    bool released_ = false;
};

}  // namespace norva::host
