// The built plug-in as a host uses it: loaded with dlopen, handed the host's
// database, released with LibExit and unloaded, three times in one process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <climits>
#include <stdexcept>

#include "SuiteStandIns.h"
#include "norva/engine/Handles.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Statement.h"
#include "norva_contabilizacao.h"
#include "norva_engine.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;

class Plugin {
public:
    Plugin() : handle_(dlopen(NORVA_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle_)
            throw std::runtime_error(dlerror());
        dbSync = function<norva_DBSync>("DBSync");
        openScreen = function<norva_Ex_F_ProcessarContabilizacao>("Ex_F_ProcessarContabilizacao");
        libExit = function<norva_LibExit>("LibExit");
    }

    // Unloads it; false when the loader kept it in the process.
    bool unload()
    {
        dlclose(std::exchange(handle_, nullptr));
        return dlopen(NORVA_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD) == nullptr;
    }

    void* symbol(const char* name) const { return dlsym(handle_, name); }

    norva_DBSync dbSync = nullptr;
    norva_Ex_F_ProcessarContabilizacao openScreen = nullptr;
    norva_LibExit libExit = nullptr;

private:
    template <class Function>
    Function function(const char* name) const
    {
        auto* found = symbol(name);
        if (!found)
            throw std::runtime_error(std::string("missing export ") + name);
        return reinterpret_cast<Function>(found);
    }

    void* handle_;
};

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(u"host.norvadb"_s);
        createStandInDatabase(path_, u"ROLE0PASSWORD"_s);
        ASSERT_EQ(norva_db_open(path_.toUtf8().constData(), nullptr, "NORVA", &host_), 0) << norva_last_error();
    }

    void TearDown() override { norva_db_close(host_); }

    void writeRows() const
    {
        const QString path = path_;
        engine::connectionOf(host_)->execute(u"INSERT INTO norva.norva_session VALUES ('*BDE*SERVER NAME', :path, 1)"_s,
                                   {{u"path"_s, path}});
        engine::connectionOf(host_)->execute(u"INSERT INTO norva.norva_session VALUES ('*BDE*LANGUAGE', '2', 2)"_s);
    }

    int rowsLeft() const
    {
        return engine::connectionOf(host_)->queryValue(u"SELECT COUNT(*) FROM norva.norva_session"_s).toInt();
    }

    QTemporaryDir dir_;
    QString path_;
    norva_db* host_ = nullptr;
};

TEST_F(PluginTest, LoadsWorksAndUnloadsThreeTimesInOneProcess)
{
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(QCoreApplication::instance(), nullptr);
        writeRows();

        Plugin plugin;
        EXPECT_NE(QCoreApplication::instance(), nullptr);  // the library's own, made at load
        EXPECT_EQ(plugin.symbol("_ZN5norva4host18LibraryApplication8instanceEv"), nullptr);

        plugin.dbSync(-round, host_, round == 2 ? INT32_MAX : INT32_MIN);  // first and third are ignored
        EXPECT_EQ(rowsLeft(), 0);
        plugin.libExit();
        EXPECT_EQ(QCoreApplication::instance(), nullptr);
        plugin.libExit();
        EXPECT_EQ(norva_db_exec(host_, "INSERT INTO NORVA_FIS.EMPRESA VALUES (1, 'Alfa')"), 0) << norva_last_error();
        EXPECT_EQ(norva_db_exec(host_, "DELETE NORVA_FIS.EMPRESA"), 0) << norva_last_error();
        EXPECT_TRUE(plugin.unload());
    }
}

TEST_F(PluginTest, FailuresLeaveTheExportsAsExceptionsWithTheDatabasesText)
{
    norva_session* session = norva_session_new();
    norva_db* foreign = nullptr;
    ASSERT_EQ(norva_db_open(path_.toUtf8().constData(), session, nullptr, &foreign), 0);
    Plugin plugin;
    try {
        plugin.dbSync(0, foreign, 0);
        ADD_FAILURE() << "adopted a foreign handle";
    } catch (const std::exception& failure) {
        EXPECT_STREQ(failure.what(), "Database handle owned by a different session");
    }
    plugin.libExit();
    EXPECT_THROW(plugin.dbSync(0, host_, 0), std::exception);  // nothing is left after LibExit
    EXPECT_TRUE(plugin.unload());
    norva_db_close(foreign);
    norva_session_free(session);
}

}  // namespace
}  // namespace norva::test
