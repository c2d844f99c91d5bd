#include "TestUserInterface.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QTest>
#include <QLabel>
#include <QToolTip>

#include <gtest/gtest.h>

#include "forms/BackgroundWork.h"

namespace norva::test {

ScriptedUserInterface::ScriptedUserInterface() : previous_(forms::installUserInterface(this)) {}

ScriptedUserInterface::~ScriptedUserInterface()
{
    forms::installUserInterface(previous_);
}

forms::MessageAnswer ScriptedUserInterface::message(const QString& text, forms::MessageIcon icon,
                                                    forms::MessageButtons buttons)
{
    messages.append({text, icon, buttons});
    if (!answers.isEmpty())
        return answers.takeFirst();
    return buttons == forms::MessageButtons::YesNo ? forms::MessageAnswer::Yes : forms::MessageAnswer::Ok;
}

int ScriptedUserInterface::showModal(QDialog& dialog)
{
    if (auto* progress = dynamic_cast<forms::ProgressWindow*>(&dialog)) {
        progressSteps << progress->Etapa->text();
        return onProgress ? onProgress(*progress) : progress->exec();
    }
    return onModal ? onModal(dialog) : int(QDialog::Rejected);
}

QStringList ScriptedUserInterface::texts() const
{
    QStringList shown;
    for (const Message& message : messages)
        shown << message.text;
    return shown;
}

QString toolTipAt(QAbstractItemView& grid, const QModelIndex& index)
{
    // A tooltip still fading out from an earlier cell would answer instead.
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    grid.scrollTo(index);
    const QRect cell = grid.visualRect(index);
    const QPoint at(cell.left() + 4, cell.center().y());
    QHelpEvent event(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid.viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace norva::test
