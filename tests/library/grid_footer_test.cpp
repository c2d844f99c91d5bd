// The footer under a grid: a summary that costs a pass over every row waits
// until the grid has painted, yet is there for whoever reads it first.
#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

#include "forms/GridFooter.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;

// Widgets without the library: an application object of its own while no
// other exists.
class GridFooterTest : public ::testing::Test {
protected:
    static std::unique_ptr<QApplication> ownApplication()
    {
        static int argc = 1;
        static char name[] = "library_tests";
        static char* argv[] = {name, nullptr};
        return QApplication::instance() ? nullptr : std::make_unique<QApplication>(argc, argv);
    }

    GridFooterTest()
    {
        window = std::make_unique<QWidget>();
        grid = new QTableView(window.get());
        grid->setModel(&model);
        footer = new forms::GridFooter(*grid, window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(grid);
        layout->addWidget(footer);
    }

    // Shows the window and lets it paint and run what waited for painting.
    void showAndPaint()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        footer->repaint();
        QTest::qWait(20);
    }

    std::unique_ptr<QApplication> application = ownApplication();
    QStandardItemModel model{3, 2};
    std::unique_ptr<QWidget> window;
    QTableView* grid;
    forms::GridFooter* footer;
    int counted = 0;
};

TEST_F(GridFooterTest, ALaterSummaryRunsOnceAfterPaintingOrWhenReadFirst)
{
    const auto count = [this] {
        ++counted;
        return u"Total: 3"_s;
    };

    footer->setTextLater(0, count);
    EXPECT_EQ(counted, 0);
    showAndPaint();
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(footer->text(0), u"Total: 3"_s);
    EXPECT_EQ(counted, 1);

    // Read before any painting: worked out at once, and not again after.
    footer->setTextLater(0, count);
    EXPECT_EQ(footer->text(0), u"Total: 3"_s);
    footer->repaint();
    QTest::qWait(20);
    EXPECT_EQ(counted, 2);
}

TEST_F(GridFooterTest, AFixedTextReplacesAWaitingSummary)
{
    footer->setTextLater(0, [this] {
        ++counted;
        return u"Total: 3"_s;
    });
    footer->setText(0, QString());
    showAndPaint();
    EXPECT_EQ(footer->text(0), QString());
    EXPECT_EQ(counted, 0);
}

TEST_F(GridFooterTest, AFailureAfterPaintingGoesToTheRunnerAndIsNotTriedAgain)
{
    QString reported;
    footer->setRunner([&](const std::function<void()>& work) {
        try {
            work();
        } catch (const std::exception& error) {
            reported = QString::fromUtf8(error.what());
        }
    });
    footer->setTextLater(0, [this]() -> QString {
        ++counted;
        throw std::runtime_error("ORA-00942: table or view does not exist");
    });
    showAndPaint();
    footer->repaint();
    QTest::qWait(20);
    EXPECT_EQ(reported, u"ORA-00942: table or view does not exist"_s);
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(footer->text(0), QString());
}

}  // namespace
}  // namespace norva::test
