// The library's application object: load and LibExit, the load-time objects,
// the exception dispatch, the main form and the short date format.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QLocale>
#include <QStyle>
#include <QWidget>
#include <stdexcept>

#include "LibraryFixture.h"
#include "data/DatabaseError.h"
#include "forms/SilentAbort.h"
#include "forms/U_Erro.h"
#include "forms/DateFormat.h"
#include "host/LoadTimeObjects.h"
#include "norva_engine.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using host::LibraryApplication;
using host::LoadTimeObjects;

// Records its own destruction and whether its reference was already clear.
struct Recorded : QObject {
    // Keeps a reference to the caller's own pointer variable, so the destructor can report whether
    // that variable was already cleared when the object was deleted.
    Recorded(QString name, QStringList& log, Recorded*& reference)
        : name(std::move(name)), log(log), reference(reference)
    {
        log << u"create "_s + this->name;
    }
    // Logs "clear" when the bound pointer was nulled before deletion. The test expects "clear" for
    // every object that releaseAll deletes, so releaseAll must reset the reference before it
    // deletes the object.
    ~Recorded() override { log << u"destroy %1 (reference %2)"_s.arg(name, reference ? u"set"_s : u"clear"_s); }
    QString name;
    QStringList& log;
    Recorded*& reference;
};

// releaseAll must delete the objects in creation order, null each reference first, skip a
// reference that is already empty, and do nothing on a second call.
TEST(LoadTimeObjects, AreReleasedInCreationOrderWithTheirReferenceClearedFirst)
{
    QStringList log;
    Recorded* first = nullptr;
    Recorded* second = nullptr;
    Recorded* third = nullptr;
    // Builds one slot that binds a reference to a factory; the captured name labels that object's
    // log lines.
    const auto slot = [&log](const char* name, Recorded*& reference) {
        return LoadTimeObjects::slot<Recorded>(reference, [&log, &reference, name] {
            return new Recorded(QString::fromLatin1(name), log, reference);
        });
    };
    LoadTimeObjects objects({slot("first", first), slot("second", second), slot("third", third)});
    // createAll runs each factory and fills first, second and third.
    objects.createAll();
    ASSERT_TRUE(first && second && third);

    delete std::exchange(second, nullptr);  // an empty reference is skipped
    // Drops the create lines and the line logged by the manual delete above, so the check sees
    // only what releaseAll destroys.
    log.clear();
    objects.releaseAll();
    objects.releaseAll();
    // Exactly two lines after two releaseAll calls shows that second was skipped and that the
    // repeat call destroyed nothing.
    EXPECT_EQ(log, (QStringList{u"destroy first (reference clear)"_s, u"destroy third (reference clear)"_s}));
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(third, nullptr);
}

TEST_F(LibraryTest, LoadingBuildsTheDataModuleWithoutTouchingTheDatabase)
{
    // With no application object present, load creates one that the library owns; the later host
    // test covers the other case.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    load();
    EXPECT_TRUE(application_->ownsQtApplication());
    EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    // Loading builds the data module but leaves Database1 in State::None, so no connection is
    // attempted.
    EXPECT_EQ(module().Database1.state(), data::Database::State::None);
    EXPECT_EQ(module().siLangDispatcher_Main.activeLanguage(), 1);
    EXPECT_TRUE(standInCalls().isEmpty());
    EXPECT_TRUE(ui_.messages.isEmpty());
}

TEST_F(LibraryTest, LibExitReleasesTheLoadTimeObjectsAndLeavesTheHostsConnectionOpen)
{
    load();
    // Database1 adopts the host's handle. The insert after LibExit then shows that the adopted
    // connection stays usable.
    module().Database1.adopt(hostHandle());
    // The lambda re-reads the six global pointers on each call, so the second reading sees their
    // values after LibExit.
    const auto references = [] {
        return QList<const QObject*>{search::C_PesquisaGlobal::F_PesquisaGlobal,
                                     search::C_PesquisaGlobal2::F_PesquisaGlobal2,
                                     search::C_PesquisaGlobal5::F_PesquisaGlobal5,
                                     search::C_PesquisaGlobal5Report::F_PesquisaGlobal5Report,
                                     forms::F_Erro,
                                     data::DataModule_Library};
    };
    EXPECT_FALSE(references().contains(nullptr));
    application_->LibExit();
    EXPECT_EQ(references(), QList<const QObject*>(6, nullptr));
    // LibExit destroys the application object that load created.
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    // Returns 0 on success here; on failure, norva_last_error supplies the reason.
    EXPECT_EQ(norva_db_exec(hostHandle(), "INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1)"), 0)
        << norva_last_error();
    application_->LibExit();  // a second call finds nothing left to release
}

TEST_F(LibraryTest, AHostsApplicationObjectIsUsedAndLeftAsItWas)
{
    // QApplication keeps references to argc and argv, so both must outlive it; argv ends with a
    // null entry.
    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    auto hostApplication = std::make_unique<QApplication>(argc, argv);
    // Snapshots the host's style and palette so that they can be compared after LibExit.
    const QString style = QApplication::style()->name();
    const QPalette palette = QApplication::palette();
    // Both sections translate "&Yes". Seeing the untranslated text after LibExit shows that the
    // library's translator was removed from the host's application.
    writeTranslationFile(u"[Português]\nQPlatformTheme|&Yes=&Sim\n[English]\nQPlatformTheme|&Yes=&Yes!\n"_s);

    load();
    EXPECT_FALSE(application_->ownsQtApplication());
    // The localizer becomes active even when the application object belongs to the host.
    EXPECT_TRUE(module().cxLocalizer.isActive());
    application_->LibExit();

    EXPECT_EQ(QCoreApplication::instance(), hostApplication.get());
    EXPECT_EQ(QApplication::style()->name(), style);
    EXPECT_EQ(QApplication::palette(), palette);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), u"&Yes"_s);
    // The host's quit-on-last-window setting is still true after LibExit.
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
}

TEST_F(LibraryTest, AnApplicationObjectOfTheLibrarysOwnShowsQtsTextsInPortuguese)
{
    load();
    ASSERT_TRUE(application_->ownsQtApplication());
    QMessageBox box(QMessageBox::Question, u"Confirmação"_s, u"Confirma ?"_s, QMessageBox::Yes | QMessageBox::No);
    QLineEdit editor;
    // createStandardContextMenu hands the new menu to the caller, so the unique_ptr deletes it.
    std::unique_ptr<QMenu> editorMenu(editor.createStandardContextMenu());
    QStringList editorItems;
    // Skips separators and keeps only the text before a tab, which drops any shortcut shown after
    // the label.
    for (const QAction* item : editorMenu->actions()) {
        if (!item->isSeparator())
            editorItems << item->text().section(u'\t', 0, 0);
    }
    struct Case {
        const char* what;
        QString shown;
        QString portuguese;
    };
    // Each case pairs a text that Qt or a library form shows with the Portuguese text expected.
    const Case cases[] = {
        {"message box Yes", box.button(QMessageBox::Yes)->text(), u"&Sim"_s},
        {"message box No", box.button(QMessageBox::No)->text(), u"&Não"_s},
        {"Enter in a search grid's menu",
         search::C_PesquisaGlobal::F_PesquisaGlobal->OK1->shortcut().toString(QKeySequence::NativeText), u"Enter"_s},
        {"Enter in the error dialog's menu", forms::F_Erro->Fechar1->shortcut().toString(QKeySequence::NativeText),
         u"Enter"_s},
        {"editor menu", editorItems.join(u','),
         u"&Desfazer,&Refazer,Recor&tar,&Copiar,C&olar,Excluir,Selecionar tudo"_s},
        {"print dialog", QCoreApplication::translate("QPrintDialog", "Print"), u"Imprimir"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, c.portuguese) << c.what;
}

// Exceptions thrown inside dispatch reach the installed handler together with the sender.
// SilentAbort and a clean run reach it with nothing.
TEST_F(LibraryTest, DispatchHandsFailuresToTheInstalledHandler)
{
    load();
    QObject sender;
    struct Case {
        const char* name;
        std::function<void()> handler;
        QStringList handled;  // "sender: text" as the installed handler saw them
    };
    const Case cases[] = {
        {"no failure", [] {}, {}},
        {"database failure", [] { throw data::DatabaseError(u"ORA-00942: table or view does not exist"_s); },
         {u"sender: ORA-00942: table or view does not exist"_s}},
        {"other failure", [] { throw std::invalid_argument("bad value"); }, {u"sender: bad value"_s}},
        {"silent abort", [] { throw SilentAbort(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList handled;
        // A fresh handler and list for each case. The prefix records whether dispatch passed the
        // same sender it was given.
        application_->installExceptionHandler([&handled, &sender](QObject* from, const std::exception& failure) {
            handled << (from == &sender ? u"sender: "_s : u"other: "_s) + QString::fromUtf8(failure.what());
        });
        application_->dispatch(&sender, c.handler);
        EXPECT_EQ(handled, c.handled);
    }
    // While a handler is installed, no failure is turned into a message box.
    EXPECT_TRUE(ui_.messages.isEmpty());
}

TEST_F(LibraryTest, BeforeAHandlerIsInstalledFailuresAreShownAsPlainErrorMessages)
{
    load();
    // forms::guarded wraps the callable; calling it with 1722 throws a DatabaseError that becomes
    // the first message, "ORA-1722: failure".
    const auto handler = forms::guarded(nullptr, [](int code) {
        throw data::DatabaseError(u"ORA-%1: failure"_s.arg(code));
    });
    handler(1722);
    // SilentAbort shows nothing, which is why exactly two messages are expected.
    application_->dispatch(nullptr, [] { throw SilentAbort(); });
    // A thrown value that is not a std::exception gives the generic "Erro desconhecido." message.
    application_->dispatch(nullptr, [] { throw 42; });
    ASSERT_EQ(ui_.messages.size(), 2);
    EXPECT_EQ(ui_.messages[0].text, u"ORA-1722: failure"_s);
    EXPECT_EQ(ui_.messages[0].icon, forms::MessageIcon::Error);
    EXPECT_EQ(ui_.messages[0].buttons, forms::MessageButtons::Ok);
    EXPECT_EQ(ui_.messages[1].text, u"Erro desconhecido."_s);
}

TEST_F(LibraryTest, TheFirstRegisteredFormIsTheMainFormUntilItIsDestroyed)
{
    load();
    auto first = std::make_unique<QWidget>();
    QWidget second;
    application_->registerForm(*first);
    // A second registration does not replace the form that was registered first.
    application_->registerForm(second);
    EXPECT_EQ(application_->mainForm(), first.get());
    first.reset();
    // Destroying the main form clears it instead of promoting the next registered form.
    EXPECT_EQ(application_->mainForm(), nullptr);
    // Once the main form is gone, the next form to register becomes the main form.
    application_->registerForm(second);
    EXPECT_EQ(application_->mainForm(), &second);
}

// Each pair is a workstation format and the expected result. The separator is kept ('.', '-' or
// '/'), day and month become two digits and the year four digits, in day-month-year order. The
// quoted word, no-separator and month-name cases all give "dd/MM/yyyy".
TEST(ShortDateFormat, KeepsTheWorkstationsSeparatorWithTwoDigitDayAndMonthAndFourDigitYear)
{
    const std::pair<const char*, const char*> cases[] = {
        {"dd/MM/yyyy", "dd/MM/yyyy"}, {"M/d/yy", "dd/MM/yyyy"},   {"dd.MM.yy", "dd.MM.yyyy"},
        {"yyyy-MM-dd", "dd-MM-yyyy"}, {"d 'de' MMM", "dd/MM/yyyy"}, {"ddMMyyyy", "dd/MM/yyyy"},
        {"d MMM yyyy", "dd/MM/yyyy"},
    };
    for (const auto& [workstation, library] : cases)
        EXPECT_EQ(forms::libraryShortDateFormat(QString::fromLatin1(workstation)), QString::fromLatin1(library))
            << workstation;
}

TEST_F(LibraryTest, TheShortDateFormatFollowsTheWorkstation)
{
    load();
    EXPECT_EQ(application_->shortDateFormat(),
              forms::libraryShortDateFormat(QLocale::system().dateFormat(QLocale::ShortFormat)));
    // 5 March 2024 in a format such as "dd/MM/yyyy" is "05/03/2024", which is ten characters for
    // any one-character separator.
    EXPECT_EQ(QDate(2024, 3, 5).toString(application_->shortDateFormat()).size(), 10);
}

}  // namespace
}  // namespace norva::test
