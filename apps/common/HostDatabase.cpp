/*
 * Opens the host's database through the engine's C interface, first building a demo database
 * through the suite's shared library when the file is missing, and then checks that the schema is
 * current. An outdated file is either refused or renamed to FILE.old and rebuilt, as the Outdated
 * choice says. Once open, plain SQL strings set the session parameters and the current company.
 * Because the destructor's body calls close() before members are destroyed, the database is closed
 * while suite_ still holds the library loaded.
 */
#include "HostDatabase.h"

#include <iostream>
#include <stdexcept>

namespace norva::app {
namespace {

// The suite library's entry point that builds a database with demo data.
using CreateDatabase = int (*)(const char* path, int demo, long long movements, unsigned seed);
constexpr long long demoMovements = 2000;
constexpr unsigned demoSeed = 1;

// Makes a SQL string literal by doubling each single quote, so it's becomes 'it''s'.
std::string quoted(const std::string& text)
{
    std::string literal = "'";
    for (char c : text) {
        literal += c;
        if (c == '\'')
            literal += '\'';
    }
    return literal + "'";
}

}  // namespace

void HostDatabase::createDemoDatabase(const std::string& path)
{
    // One message serves both the missing library and the missing entry point, since either way
    // the database cannot be built here.
    const std::string advice = "database " + path + " not found; create it with: norva-db create --demo " + path;
    const std::string suitePath = executableFolder() + "/" + SharedLibrary::fileName("norva_suite");
    if (!fileExists(suitePath))
        throw std::runtime_error(advice);
    suite_ = std::make_unique<SharedLibrary>(suitePath);
    auto create = reinterpret_cast<CreateDatabase>(suite_->find("norva_suite_create_database"));
    if (!create)
        throw std::runtime_error(advice);
    // A parent folder is created only when a slash follows the first character, so for "x.db" or
    // "/x.db" nothing is created.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        createFolders(path.substr(0, slash));
    // The 1 asks for demo data, built with demoMovements movements and the fixed demoSeed; a
    // nonzero return takes its reason from norva_last_error().
    if (create(path.c_str(), 1, demoMovements, demoSeed) != 0)
        throw std::runtime_error("cannot create " + path + ": " + norva_last_error());
}

HostDatabase::HostDatabase(const std::string& path, const std::string& user, Outdated outdated)
{
    if (!fileExists(path))
        createDemoDatabase(path);
    open(path, user);
    if (hasCurrentSchema())
        return;
    // close() is needed before throwing, because a constructor that throws never runs its
    // destructor.
    if (outdated == Outdated::Refuse) {
        close();
        throw std::runtime_error(path + " was made by an earlier version of the suite database; recreate it with: "
                                 "norva-db create --demo --force " + path);
    }
    // The demo's own file: it is set aside rather than removed, since the
    // user may have posted in it.
    close();
    const std::string aside = path + ".old";
    // renameFile throws when FILE.old already exists, and the constructor then fails with the
    // handle closed.
    renameFile(path, aside);
    std::cerr << "norva-host: " << path << " was made by an earlier version of the suite database; it is kept as "
              << aside << " and a new demo database is created\n";
    createDemoDatabase(path);
    open(path, user);
}

HostDatabase::~HostDatabase()
{
    close();
}

void HostDatabase::open(const std::string& path, const std::string& user)
{
    if (norva_db_open(path.c_str(), nullptr, user.c_str(), &db_) != 0)
        throw std::runtime_error("cannot open " + path + ": " + norva_last_error());
}

void HostDatabase::close()
{
    norva_db_close(db_);
    db_ = nullptr;
}

// The "1 = 0" term means the query returns no rows, so only whether all three tables and both
// columns resolve decides the result.
bool HostDatabase::hasCurrentSchema() const
{
    // The posting procedure's newest objects: a file without them predates
    // the procedure that this build's suite module holds.
    return norva_db_exec(db_, "SELECT COUNT(*) FROM NORVA_FIS.LOG_CONTABILIZACAO g, NORVA_FIS.LANCAMENTO_REMOVIDO w, "
                              "NORVA_FIS.MOVIMENTO_INVALIDO v WHERE g.ULTIMO_LANCAMENTO = g.INC_LANCAMENTO_REMOVIDO "
                              "AND 1 = 0") == 0;
}

void HostDatabase::exec(const std::string& sql)
{
    if (norva_db_exec(db_, sql.c_str()) != 0)
        throw std::runtime_error(norva_last_error());
}

void HostDatabase::writeSessionParameters(const std::vector<std::pair<std::string, std::string>>& parameters)
{
    // Rows that an interrupted earlier run left behind would join the list.
    exec("DELETE norva.norva_session WHERE name LIKE '*BDE*%'");
    // n_value numbers the rows from 1 in the list's order.
    int position = 0;
    for (const auto& [name, value] : parameters)
        exec("INSERT INTO norva.norva_session (name, c_value, n_value) VALUES (" + quoted("*BDE*" + name) + ", " +
             quoted(value) + ", " + std::to_string(++position) + ")");
}

void HostDatabase::setCurrentCompany(int company)
{
    // The company is an int, so its decimal text goes into the block without quoting.
    exec("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(" + std::to_string(company) + "); END;");
}

}  // namespace norva::app
