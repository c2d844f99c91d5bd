/*
 * C interface of the embedded Norva database engine, for host programs.
 *
 * A host opens a database handle on a file, in the process's default session
 * or in a session of its own, runs statements on it and may hand the handle to
 * a plug-in, whose QtSql connection then works inside the host's database
 * session (the same native connection, the same uncommitted work).
 */
#ifndef NORVA_ENGINE_H
#define NORVA_ENGINE_H

#if defined(_WIN32)
#  if defined(NORVA_ENGINE_BUILD)
#    define NORVA_API __declspec(dllexport)
#  else
#    define NORVA_API __declspec(dllimport)
#  endif
#else
#  define NORVA_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct norva_session norva_session;
typedef struct norva_db norva_db;

/* The process's default session; never freed. */
NORVA_API norva_session* norva_default_session(void);
/* A new session, owned by the caller. */
NORVA_API norva_session* norva_session_new(void);
/* Frees a session made by norva_session_new; its handles stay usable. */
NORVA_API void norva_session_free(norva_session* session);

/*
 * Opens a handle on an existing database file. session may be NULL for the
 * default session; user may be NULL for the file's default user.
 * Returns 0 and sets *db, or the Oracle error code (ORA-nnnnn) and sets *db to
 * NULL; norva_last_error() then tells why.
 */
NORVA_API int norva_db_open(const char* path, norva_session* session, const char* user, norva_db** db);
/* Closes the native connection; a plug-in that adopted the handle loses it. */
NORVA_API void norva_db_close(norva_db* db);
/* Runs one statement or anonymous PL/SQL block. Returns 0 or the error code. */
NORVA_API int norva_db_exec(norva_db* db, const char* sql);
/* The text of the last failure of the calling thread ("ORA-00942: ..."). */
NORVA_API const char* norva_last_error(void);

#ifdef __cplusplus
}
#endif

#endif
