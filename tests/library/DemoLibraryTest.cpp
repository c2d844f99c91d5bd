#include "DemoLibraryTest.h"

#include <QFile>

#include "norva/engine/Handles.h"
#include "data/DataModule_Library.h"
#include "norva/engine/Clock.h"
#include "norva/engine/Connection.h"
#include "norva/suite/Database.h"
#include "norva_engine.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;

// One demo database per run, copied for each test.
const QString& demoTemplate()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(u"demo.norvadb"_s);
        suite::CreateOptions options;
        options.demo = suite::DemoData{1, 200};
        suite::createDatabase(file, options);
        return file;
    }();
    return path;
}

}  // namespace

void DemoLibraryTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    const QString path = dir_.filePath(u"demo.norvadb"_s);
    ASSERT_TRUE(QFile::copy(demoTemplate(), path));
    ASSERT_EQ(norva_db_open(path.toUtf8().constData(), nullptr, "NORVA", &host_), 0) << norva_last_error();
    application_ = std::make_unique<host::LibraryApplication>([this] {
        return host::LibraryEnvironment{dir_.path(), {}};
    });
    data::DataModule_Library->Database1.adopt(host_);
}

void DemoLibraryTest::TearDown()
{
    engine::setServerClockOffset(0);
    application_.reset();
    norva_db_close(host_);
}

void DemoLibraryTest::exec(const QString& sql) const
{
    engine::connectionOf(host_)->execute(sql);
}

void DemoLibraryTest::setCurrentCompany(int company) const
{
    exec(u"BEGIN NORVA.PKG_NORVA.SET_EMPRESA(%1); END;"_s.arg(company));
}

}  // namespace norva::test
