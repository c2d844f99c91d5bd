// Ex_F_ProcessarContabilizacao: the clock check of a modal screen, modeless
// screens, and the server reading that comes before anything is shown.
#include <QApplication>
#include <QThread>
#include <QTime>
#include <QToolButton>
#include <stdexcept>

#include "LibraryFixture.h"
#include "data/DataModule_Library.h"
#include "host/ProcessingScreenEntry.h"
#include "norva/engine/Clock.h"
#include "posting/U_ProcessarContabilizacao.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using posting::F_ProcessarContabilizacao;
using posting::TF_ProcessarContabilizacao;

// The exact warning the entry point gives when the clocks are too far apart; the refused cases
// compare the single message against it in full.
const QString clockWarning = u"Data/hora do servidor é muito diferente do computador local."_s;

// Waits for the start of a second, so that both clock readings of the call
// fall into the same second.
void waitForAFreshSecond()
{
    // Reads the current second, then polls every 5 ms until it changes, so the call that follows
    // starts at most a few milliseconds into a new second.
    const int second = QTime::currentTime().second();
    while (QTime::currentTime().second() == second)
        QThread::msleep(5);
}

// Collects only the top-level widgets that are visible, so the failing-database test can prove
// that no window of either kind appeared.
QList<QWidget*> visibleWindows()
{
    QList<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            windows << window;
    }
    return windows;
}

class ProcessingEntryTest : public DemoLibraryTest {
protected:
    // Forwards to the host entry point with the fixture's application; modal picks between the
    // checked modal path and the modeless one.
    void call(bool modal) { host::Ex_F_ProcessarContabilizacao(*application_, modal); }
};

TEST_F(ProcessingEntryTest, AModalScreenOpensWithinThreeHoursOfTheServerClockAndIsReleased)
{
    const struct {
        qint64 serverAhead;
        bool opens;
    } cases[] = {{3 * 3600, true}, {-3 * 3600, true}, {3 * 3600 + 1, false}, {-3 * 3600 - 1, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serverAhead);
        ui_.messages.clear();
        engine::setServerClockOffset(c.serverAhead);
        QDialog* shown = nullptr;
        bool designated = false;
        // Stands in for the dialog's exec: it records the dialog, checks whether the global
        // reference points at it while it is up, and returns 2 without running an event loop.
        ui_.onModal = [&](QDialog& dialog) {
            shown = &dialog;
            designated = F_ProcessarContabilizacao == &dialog;
            return 2;
        };
        // Without this, a tick between the two readings could move the measured gap by a second
        // and flip the 10800 and 10801 cases.
        waitForAFreshSecond();
        call(true);
        // A refused call shows no dialog and never sets the reference, so both flags must match
        // the expected outcome.
        EXPECT_EQ(shown != nullptr, c.opens);
        EXPECT_EQ(designated, c.opens);
        if (c.opens) {
            EXPECT_TRUE(ui_.messages.isEmpty());
        } else {
            ASSERT_EQ(ui_.messages.size(), 1);
            EXPECT_EQ(ui_.messages[0].text, clockWarning);
            EXPECT_EQ(ui_.messages[0].icon, forms::MessageIcon::Warning);
            EXPECT_EQ(ui_.messages[0].buttons, forms::MessageButtons::Ok);
        }
        // The reference is null and no main form is set after the call returns, whether the screen
        // opened or the clock check refused it.
        EXPECT_TRUE(F_ProcessarContabilizacao.isNull());  // released either way
        EXPECT_EQ(application_->mainForm(), nullptr);
    }
}

TEST_F(ProcessingEntryTest, ComparesTheClocksAsFractionalDaysWithStrictBounds)
{
    // At 23:30, three hours ahead is 02:30 on the next day, so the comparison has to span the
    // change of date; times of day alone would differ by 21 hours.
    const QDateTime workstation(QDate(2025, 3, 10), QTime(23, 30, 0));
    const struct {
        qint64 serverAhead;
        bool tooFar;
    } cases[] = {{10800, false}, {-10800, false}, {10801, true}, {-10801, true}, {5 * 86400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serverAhead);
        // The server's time comes first and the workstation's second.
        EXPECT_EQ(host::clocksTooFarApart(workstation.addSecs(c.serverAhead), workstation), c.tooFar);
    }
}

TEST_F(ProcessingEntryTest, AModelessScreenOpensWithoutAClockCheckAndGoesWhenClosed)
{
    // Four days behind would fail the modal check, so a screen that appears here shows that the
    // modeless path skips the check.
    engine::setServerClockOffset(-4 * 86400);
    call(false);
    QPointer<TF_ProcessarContabilizacao> screen = F_ProcessarContabilizacao;
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(ui_.messages.isEmpty());
    EXPECT_EQ(application_->mainForm(), screen);

    screen->B_Sair->click();
    // Flushes pending deferred deletions so that the QPointers can see within this test that
    // closing deleted the screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
    EXPECT_TRUE(F_ProcessarContabilizacao.isNull());
    EXPECT_EQ(application_->mainForm(), nullptr);
}

TEST_F(ProcessingEntryTest, TwoModelessCallsOpenTwoScreensAndTheReferenceDesignatesTheSecond)
{
    call(false);
    QPointer<TF_ProcessarContabilizacao> first = F_ProcessarContabilizacao;
    call(false);
    ASSERT_FALSE(first.isNull());
    // The second call builds a new screen and moves the global reference to it; the first stays
    // visible and stays the main form.
    EXPECT_NE(F_ProcessarContabilizacao, first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(F_ProcessarContabilizacao->isVisible());
    EXPECT_EQ(application_->mainForm(), first);
}

TEST_F(ProcessingEntryTest, AnUnreachableDatabaseFailsTheCallBeforeAnythingIsShown)
{
    for (const bool modal : {false, true}) {
        SCOPED_TRACE(modal);
        data::Database& database = data::DataModule_Library->Database1;
        // Closed so that the call has to connect again, using the parameters set below, which
        // point at a file that does not exist.
        database.close();
        database.setParams(data::ParameterList({u"SERVER NAME="_s + dir_.filePath(u"missing/none.norvadb"_s),
                                                u"USER NAME=NORVA"_s}));
        bool modalShown = false;
        ui_.onModal = [&](QDialog&) {
            modalShown = true;
            return 2;
        };
        // Both the modeless and the modal call throw before any window, modal dialog or message
        // appears.
        EXPECT_THROW(call(modal), std::exception);
        EXPECT_TRUE(visibleWindows().isEmpty());
        EXPECT_FALSE(modalShown);
        EXPECT_TRUE(ui_.messages.isEmpty());
    }
}

}  // namespace
}  // namespace norva::test
