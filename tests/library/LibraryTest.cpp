#include "LibraryTest.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>

#include "EngineFixture.h"
#include "SuiteStandIns.h"
#include "norva/engine/Handles.h"
#include "norva/engine/Driver.h"
#include "norva/engine/Statement.h"
#include "norva_engine.h"

namespace norva::test {

using namespace Qt::StringLiterals;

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
    return onModal ? onModal(dialog) : int(QDialog::Rejected);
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

QStringList ScriptedUserInterface::texts() const
{
    QStringList shown;
    for (const Message& message : messages)
        shown << message.text;
    return shown;
}

namespace {

QMutex logMutex;
QStringList logLines;
QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    QMutexLocker lock(&logMutex);
    logLines << QString::fromUtf8(context.category ? context.category : "") + u": "_s + message;
}

}  // namespace

LogCapture::LogCapture()
{
    logLines.clear();
    QLoggingCategory::setFilterRules(u"norva.*.debug=true"_s);
    previousHandler = qInstallMessageHandler(collect);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previousHandler);
    QLoggingCategory::setFilterRules(QString());
}

QStringList LogCapture::lines()
{
    QMutexLocker lock(&logMutex);
    return logLines;
}

void LibraryTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(u"library.norvadb"_s);
    {
        engine::OpenOptions options;
        options.create = true;
        auto setup = engine::Connection::open(path_, engine::Session::defaultSession(), options);
        createSuiteStandIns(*setup, QString::fromLatin1(rolePassword));
        setup->close();
    }
    clearStandInCalls();
    ASSERT_EQ(norva_db_open(path_.toUtf8().constData(), nullptr, "NORVA", &host_), 0) << norva_last_error();
}

void LibraryTest::TearDown()
{
    application_.reset();
    norva_db_close(host_);
}

data::DeploymentSettings LibraryTest::settings() const
{
    data::DeploymentSettings settings;
    settings.serverName = path_;
    settings.userName = u"NORVA"_s;
    settings.rolePassword = QString::fromLatin1(rolePassword);
    return settings;
}

void LibraryTest::load(const host::LibraryEnvironment& environment)
{
    application_.reset();  // one library at a time, as in a host
    application_ = std::make_unique<host::LibraryApplication>([environment] { return environment; });
}

data::TDataModule_Library& LibraryTest::module() const
{
    EXPECT_NE(data::DataModule_Library, nullptr);
    return *data::DataModule_Library;
}

engine::Connection& LibraryTest::hostConnection() const
{
    return *engine::connectionOf(host_);
}

std::shared_ptr<engine::Connection> LibraryTest::libraryConnection() const
{
    return static_cast<engine::Driver*>(module().Database1.connection().driver())->connection();
}

QString LibraryTest::query(const QString& sql) const
{
    engine::Statement statement(engine::connectionOf(host_), sql);
    statement.execute();
    return rows(statement);
}

void LibraryTest::writeTranslationFile(const QString& content) const
{
    QFile file(dir_.filePath(u"traducaodevexpress.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.toUtf8());
}

void LibraryTest::exec(const QString& sql) const
{
    hostConnection().execute(sql);
}

}  // namespace norva::test
