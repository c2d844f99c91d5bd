// The base of the posting screens: Enter as Tab, the grid and memo
// exceptions, Esc and "&Sair", the context menu, the handlers' dispatch.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "LibraryFixture.h"
#include "forms/C_Form5.h"
#include "forms/DataGrid.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using forms::TF_Single_Form5;

// A screen with one control of each kind, in this tab order.
class SampleScreen : public TF_Single_Form5 {
public:
    SampleScreen()
    {
        auto* layout = new QVBoxLayout(clientArea());
        first = new QLineEdit(clientArea());
        dataGrid = new forms::DataGrid(clientArea());
        model.setColumnCount(5);
        model.setRowCount(2);
        dataGrid->setModel(&model);
        plainGrid = new QTableView(clientArea());
        plainGrid->setModel(&model);
        memo = new QPlainTextEdit(clientArea());
        last = new QLineEdit(clientArea());
        for (QWidget* control : std::initializer_list<QWidget*>{first, dataGrid, plainGrid, memo, last})
            layout->addWidget(control);
        resize(400, 500);
    }

    void FormShow() override
    {
        TF_Single_Form5::FormShow();
        ++shown;
        if (failOnShow)
            throw std::runtime_error("ORA-00942: table or view does not exist");
    }

    QStandardItemModel model;
    QLineEdit* first;
    forms::DataGrid* dataGrid;
    QTableView* plainGrid;
    QPlainTextEdit* memo;
    QLineEdit* last;
    int shown = 0;
    bool failOnShow = false;
};

// Records the keys that reach a control.
struct KeyRecorder : QObject {
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent*>(event)->key();
        return false;
    }
    QList<int> keys;
};

class FormBaseTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        load();
        screen = std::make_unique<SampleScreen>();
        screen->FormCreate();
        screen->show();
        QApplication::setActiveWindow(screen.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }

    void TearDown() override
    {
        screen.reset();
        LibraryTest::TearDown();
    }

    // Enter typed into `control`; where the focus is afterwards.
    QWidget* enterIn(QWidget* control)
    {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        return QApplication::focusWidget();
    }

    std::unique_ptr<SampleScreen> screen;
};

TEST_F(FormBaseTest, EnterMovesTheFocusOnLikeTabAndWrapsAtTheLastControl)
{
    bool returnReachedTheEdit = false;
    QObject::connect(screen->first, &QLineEdit::returnPressed, [&] { returnReachedTheEdit = true; });
    EXPECT_EQ(enterIn(screen->first), screen->dataGrid);
    EXPECT_FALSE(returnReachedTheEdit);
    EXPECT_EQ(enterIn(screen->plainGrid), screen->memo);  // a grid of another kind is passed over
    EXPECT_EQ(enterIn(screen->last), screen->first);
}

TEST_F(FormBaseTest, EnterInADataGridSelectsTheNextColumnWrappingAndStillReachesTheGrid)
{
    const struct {
        int from;
        int to;
    } cases[] = {{2, 3}, {4, 0}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        KeyRecorder recorder;
        screen->dataGrid->installEventFilter(&recorder);
        screen->dataGrid->setCurrentIndex(screen->model.index(1, c.from));
        EXPECT_EQ(enterIn(screen->dataGrid), screen->dataGrid);
        EXPECT_EQ(screen->dataGrid->currentIndex(), screen->model.index(1, c.to));
        EXPECT_EQ(recorder.keys, QList<int>{Qt::Key_Return});
    }
}

TEST_F(FormBaseTest, EnterInAMemoStartsANewLineAndKeepsTheFocus)
{
    screen->memo->setPlainText(u"linha"_s);
    screen->memo->moveCursor(QTextCursor::End);
    EXPECT_EQ(enterIn(screen->memo), screen->memo);
    EXPECT_EQ(screen->memo->toPlainText(), u"linha\n"_s);
}

TEST_F(FormBaseTest, EscAndSairCloseAModalScreenWithCancel)
{
    for (const bool byButton : {false, true}) {
        SCOPED_TRACE(byButton);
        screen->hide();
        QTimer::singleShot(0, screen.get(), [this, byButton] {
            ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
            if (byButton)
                screen->B_Sair->click();
            else
                QTest::keyClick(screen->first, Qt::Key_Escape);
        });
        EXPECT_EQ(screen->exec(), TF_Single_Form5::mrCancel);
        EXPECT_FALSE(screen->isVisible());
    }
}

TEST_F(FormBaseTest, RightClickOnTheFreeAreaOffersTheOneItemMenu)
{
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), screen->clientArea()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(screen->clientArea(), &click);
    ASSERT_TRUE(screen->PopupMenu3->isVisible());
    ASSERT_EQ(screen->PopupMenu3->actions().size(), 1);
    const QAction* item = screen->PopupMenu3->actions().constFirst();
    EXPECT_EQ(item->text(), u"&Sair"_s);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_Escape));
    screen->PopupMenu3->close();
}

TEST_F(FormBaseTest, AFailingShowHandlerReachesTheDispatchAndTheScreenOpensAllTheSame)
{
    screen->hide();
    screen->failOnShow = true;
    screen->show();
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->shown, 2);
    EXPECT_EQ(ui_.texts(), QStringList{u"ORA-00942: table or view does not exist"_s});
}

}  // namespace
}  // namespace norva::test
