// The built plug-in as a host uses it: loaded with dlopen, handed the host's
// database, released with LibExit and unloaded, again and again in one
// process. The host has Qt's core only (through the engine), as a host
// without Qt of its own has it once it opens the engine: the plug-in brings
// the rest of Qt in.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <atomic>
#include <climits>
#include <stdexcept>
#include <thread>

#include "DemoDatabase.h"
#include "SuiteStandIns.h"
#include "WindowScript.h"
#include "norva/search/SearchDialogs.h"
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
        createDatabase();
        ASSERT_EQ(norva_db_open(path_.toUtf8().constData(), nullptr, "NORVA", &host_), 0) << norva_last_error();
    }

    void TearDown() override { norva_db_close(host_); }

    virtual void createDatabase() { createStandInDatabase(path_, u"ROLE0PASSWORD"_s); }

    void exec(const QString& statement, const QVariantHash& values = {}) const
    {
        engine::connectionOf(host_)->execute(statement, values);
    }

    QVariant value(const QString& query) const { return engine::connectionOf(host_)->queryValue(query); }

    void writeRows() const
    {
        exec(u"INSERT INTO norva.norva_session VALUES ('*BDE*SERVER NAME', :path, 1)"_s, {{u"path"_s, path_}});
        exec(u"INSERT INTO norva.norva_session VALUES ('*BDE*LANGUAGE', '2', 2)"_s);
    }

    int rowsLeft() const { return value(u"SELECT COUNT(*) FROM norva.norva_session"_s).toInt(); }

    QTemporaryDir dir_;
    QString path_;
    norva_db* host_ = nullptr;
};

// The suite's demo database, with the host's current company set and some of
// its accounts flagged of an invalid structure, so that "&Processar" has the
// structure validation's worker revalidate them.
class PluginCycleTest : public PluginTest {
protected:
    void createDatabase() override { copyDemoDatabase(200, path_); }

    void prepareCycle() const
    {
        writeRows();
        exec(u"BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:company); END;"_s, {{u"company"_s, company}});
        exec(u"UPDATE NORVA_FIS.CONTA_CONTABIL SET ESTRUTURA_VALIDA = 0"
             u" WHERE CODIGO_EMPRESA = :company AND ATIVA = 1"_s,
             {{u"company"_s, company}});
    }

    int invalidAccounts() const
    {
        return value(u"SELECT COUNT(*) FROM NORVA_FIS.CONTA_CONTABIL WHERE ESTRUTURA_VALIDA = 0 AND ATIVA = 1"
                     u" AND CODIGO_EMPRESA = %1"_s.arg(company))
            .toInt();
    }

    static constexpr int company = 1;
};

// The library's resident part is the one copy of the library's code in the
// process; the plug-in only builds the library on it at each load.
bool coreResident()
{
    return dlopen(NORVA_PLUGIN_CORE_PATH, RTLD_NOW | RTLD_NOLOAD) != nullptr;
}

// A host thread of its own, reading through a session of its own while the
// plug-in comes and goes.
class HostReader {
public:
    explicit HostReader(const QString& path)
    {
        if (norva_db_open(path.toUtf8().constData(), session_, "NORVA", &database_) != 0)
            throw std::runtime_error(norva_last_error());
        thread_ = std::thread([this] {
            while (!stop_) {
                if (norva_db_exec(database_, "SELECT COUNT(*) FROM NORVA_FIS.EMPRESA") != 0)
                    ++failures_;
                ++reads_;
            }
        });
    }
    ~HostReader()
    {
        stop_ = true;
        thread_.join();
        norva_db_close(database_);
        norva_session_free(session_);
    }
    int reads() const { return reads_; }
    int failures() const { return failures_; }

private:
    norva_session* session_ = norva_session_new();
    norva_db* database_ = nullptr;
    std::atomic<bool> stop_ = false;
    std::atomic<int> reads_ = 0;
    std::atomic<int> failures_ = 0;
    std::thread thread_;
};

TEST_F(PluginCycleTest, LoadsWorksAndUnloadsThreeTimesInOneProcess)
{
    using search::PesquisaGlobal2;
    const HostReader reader(path_);
    const QString firstCompanyName =
        value(u"SELECT RAZAO_SOCIAL FROM NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = %1"_s.arg(company)).toString();
    ASSERT_FALSE(firstCompanyName.isEmpty());
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(QCoreApplication::instance(), nullptr);
        prepareCycle();
        ASSERT_GT(invalidAccounts(), 0);

        Plugin plugin;
        EXPECT_NE(QCoreApplication::instance(), nullptr);  // the library's own, made at load
        EXPECT_EQ(plugin.symbol("_ZN5norva4host18LibraryApplication8instanceEv"), nullptr);
        WindowScript* windows = new WindowScript;  // the application object owns it
        plugin.dbSync(-round, host_, round == 2 ? INT32_MAX : INT32_MIN);  // first and third are ignored
        EXPECT_EQ(rowsLeft(), 0);

        // A search dialog, as a screen of the suite opens it: a word typed,
        // the search run, the row taken.
        windows->on(u"Pesquisa "_s, [&firstCompanyName](QObject& dialog) {
            if (QObject* word = WindowScript::child(dialog, u"Word_Search"_s))
                word->setProperty("text", firstCompanyName);
            for (const QString button : {u"B_Pesquisa"_s, u"B_OK"_s}) {
                if (QObject* found = WindowScript::child(dialog, button))
                    WindowScript::invoke(*found, "click");
            }
        });
        const auto searchDialog =
            reinterpret_cast<PesquisaGlobal2& (*)()>(plugin.symbol("_ZN5norva6search17F_PesquisaGlobal2Ev"));
        ASSERT_NE(searchDialog, nullptr);
        const QVariant found = searchDialog().Open(u"SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM NORVA_FIS.EMPRESA"_s,
                                                   1, 2, 4, search::pgWordSearch);
        EXPECT_EQ(found.toInt(), company);

        // The screen, modally: "&Processar" revalidates the structure on the
        // worker, then the run's question is answered "No" and the screen
        // closed.
        windows->on(u"Processar Contabilização"_s, [](QObject& screen) {
            if (QObject* button = WindowScript::child(screen, u"b_processar"_s))
                WindowScript::invoke(*button, "click");
            WindowScript::invoke(screen, "close");
        });
        plugin.openScreen(0, 1);
        const QStringList shown = windows->shown();
        EXPECT_TRUE(shown.contains(u"Validação da Estrutura do Plano de Contas"_s)) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown.contains(u"Informação: Validação da Estrutura do Plano de Contas Concluído."_s))
            << shown.join(u'\n').toStdString();
        EXPECT_EQ(invalidAccounts(), 0);

        plugin.libExit();
        EXPECT_EQ(QCoreApplication::instance(), nullptr);
        plugin.libExit();
        // The host's session is still its own and open.
        EXPECT_EQ(norva_db_exec(host_, "DELETE norva.norva_session"), 0) << norva_last_error();
        EXPECT_TRUE(plugin.unload());
        EXPECT_TRUE(coreResident());
    }
    EXPECT_GT(reader.reads(), 0);
    EXPECT_EQ(reader.failures(), 0);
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
