#include "host/LibraryApplication.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "data/DataModule_Library.h"
#include "data/Logging.h"
#include "forms/U_Erro.h"
#include "forms/DateFormat.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"

namespace norva::host {
namespace {

using namespace Qt::StringLiterals;

LibraryApplication* current = nullptr;

// QApplication keeps references to these for its whole life.
int qtArgc = 1;
char qtProgramName[] = "norva_contabilizacao";
char* qtArgv[] = {qtProgramName, nullptr};

}  // namespace

LibraryEnvironment LibraryEnvironment::ofProcess()
{
    return {QCoreApplication::applicationDirPath(), data::SettingsSource::ofProcess()};
}

LibraryApplication::LibraryApplication(const std::function<LibraryEnvironment()>& environment)
{
    if (!QCoreApplication::instance())
        createQtApplication();
    framework_ = std::make_unique<forms::Framework>(
        forms::libraryShortDateFormat(QLocale::system().dateFormat(QLocale::ShortFormat)));
    loadTimeObjects_ = std::make_unique<LoadTimeObjects>(loadOrder(environment()));
    loadTimeObjects_->createAll();
    current = this;
}

LibraryApplication::~LibraryApplication()
{
    LibExit();
    current = nullptr;
}

LibraryApplication* LibraryApplication::instance()
{
    return current;
}

void LibraryApplication::createQtApplication()
{
    ownApplication_ = std::make_unique<QApplication>(qtArgc, qtArgv);
    // Closing the library's last window must not end anything: the host
    // decides when the library goes. The setting outlives the object, so
    // LibExit puts it back.
    quitOnLastWindowClosed_ = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    installQtTranslations();
}

// The suite speaks Portuguese: Qt's own texts in the library's windows
// (message box buttons, the print dialog, the editors' menus, key names) too,
// whatever the workstation's language. Installed before the deployment's
// translation file, which therefore has the last word on a text both
// translate.
void LibraryApplication::installQtTranslations()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    qtTranslations_ = std::make_unique<QTranslator>();
    if (qtTranslations_->load(u"qtbase_pt_BR"_s, folder))
        QCoreApplication::installTranslator(qtTranslations_.get());
    else
        qCWarning(data::lcData).noquote() << "Qt's Portuguese translations (qtbase_pt_BR) are missing in" << folder;
}

// The order in which the load-time objects are created and released: the
// search dialogs, the error dialog, and the data module last, which the
// others use while they exist.
std::vector<LoadTimeObjects::Slot> LibraryApplication::loadOrder(const LibraryEnvironment& environment)
{
    data::DataModuleSetup setup{environment.hostFolder, environment.settings,
                                [this](QTranslator& translator) { installTranslator(translator); }};
    return {
        LoadTimeObjects::slot<search::TF_PesquisaGlobal>(search::C_PesquisaGlobal::F_PesquisaGlobal,
                                                         [] { return new search::TF_PesquisaGlobal; }),
        LoadTimeObjects::slot<search::TF_PesquisaGlobal2>(search::C_PesquisaGlobal2::F_PesquisaGlobal2,
                                                          [] { return new search::TF_PesquisaGlobal2; }),
        LoadTimeObjects::slot<search::TF_PesquisaGlobal5>(search::C_PesquisaGlobal5::F_PesquisaGlobal5,
                                                          [] { return new search::TF_PesquisaGlobal5; }),
        LoadTimeObjects::slot<search::TF_PesquisaGlobal5Report>(
            search::C_PesquisaGlobal5Report::F_PesquisaGlobal5Report,
            [] { return new search::TF_PesquisaGlobal5Report; }),
        LoadTimeObjects::slot<forms::TF_Erro>(forms::F_Erro, [] { return new forms::TF_Erro; }),
        LoadTimeObjects::slot<data::TDataModule_Library>(data::DataModule_Library, [this, setup] {
            auto* module = new data::TDataModule_Library(setup);
            dispatch(module, [module] { module->DataModuleCreate(); });
            return module;
        }),
    };
}

void LibraryApplication::installTranslator(QTranslator& translator)
{
    // The host's own application keeps its translators.
    if (ownApplication_)
        QCoreApplication::installTranslator(&translator);
}

void LibraryApplication::LibExit()
{
    if (released_)
        return;
    released_ = true;
    loadTimeObjects_->releaseAll();
    if (ownApplication_) {
        // Windows left open by the library (a modeless screen) go with it.
        QList<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->parentWidget())
                windows.append(window);
        }
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
        ownApplication_.reset();
        qtTranslations_.reset();
        QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
    }
}

}  // namespace norva::host
