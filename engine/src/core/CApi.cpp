#include <QString>
#include <string>

#include "core/Handle.h"
#include "norva/engine/Handles.h"
#include "norva/engine/Errors.h"
#include "norva_engine.h"

using norva::engine::Connection;
using norva::engine::OracleError;
using norva::engine::Session;

namespace {

thread_local std::string lastError;

int fail(const OracleError& e)
{
    norva::engine::recordLastError(e);
    return e.code() ? e.code() : -1;
}

}  // namespace

void norva::engine::recordLastError(const OracleError& error)
{
    lastError = error.text().toStdString();
}

extern "C" {

norva_session* norva_default_session(void)
{
    static norva_session session{Session::defaultSession()};
    return &session;
}

norva_session* norva_session_new(void)
{
    return new norva_session{Session::create()};
}

void norva_session_free(norva_session* session)
{
    if (session != norva_default_session())
        delete session;
}

int norva_db_open(const char* path, norva_session* session, const char* user, norva_db** db)
{
    if (!db)
        return fail(OracleError(norva::engine::ora::InvalidArgumentValue, QStringLiteral("no handle to fill")));
    *db = nullptr;
    try {
        norva::engine::OpenOptions options;
        options.user = user ? QString::fromUtf8(user) : QString();
        auto connection = Connection::open(QString::fromUtf8(path ? path : ""),
                                           session ? session->session : Session::defaultSession(), options);
        *db = new norva_db{std::move(connection)};
        return 0;
    } catch (const OracleError& e) {
        return fail(e);
    }
}

void norva_db_close(norva_db* db)
{
    if (!db)
        return;
    db->connection->close();
    delete db;
}

int norva_db_exec(norva_db* db, const char* sql)
{
    if (!db || !sql)
        return fail(OracleError(norva::engine::ora::NotConnected, QStringLiteral("not connected to ORACLE")));
    try {
        db->connection->execute(QString::fromUtf8(sql));
        return 0;
    } catch (const OracleError& e) {
        return fail(e);
    }
}

const char* norva_last_error(void)
{
    return lastError.c_str();
}

}  // extern "C"

std::shared_ptr<norva::engine::Connection> norva::engine::connectionOf(const norva_db* handle)
{
    return handle ? handle->connection : nullptr;
}

std::shared_ptr<norva::engine::Session> norva::engine::sessionOf(const norva_session* handle)
{
    return handle ? handle->session : nullptr;
}
