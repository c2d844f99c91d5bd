/*
 * The "Processar Contabilização" plug-in library of the Norva suite, as a host
 * program sees it.
 *
 * Calling order: load the library; DBSync once the host's database is open and
 * its parameter rows are written to norva.norva_session;
 * Ex_F_ProcessarContabilizacao as often as the user opens the screen; LibExit;
 * unload the library. All calls come from the host's user-interface thread,
 * the thread that loaded the library.
 *
 * The functions return no value. A failure leaves them as a C++ exception
 * derived from std::exception whose what() is the database's own text, so the
 * host must be C++ and call them inside a try block.
 */
#ifndef NORVA_CONTABILIZACAO_H
#define NORVA_CONTABILIZACAO_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#  define NORVA_CALL __stdcall
#else
#  define NORVA_CALL
#endif

#if defined(_WIN32)
#  if defined(NORVA_CONTABILIZACAO_BUILD)
#    define NORVA_CONTABILIZACAO_API __declspec(dllexport)
#  else
#    define NORVA_CONTABILIZACAO_API __declspec(dllimport)
#  endif
#else
#  define NORVA_CONTABILIZACAO_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The host's open database session. What it points to is fixed when the
 * plug-in is built (docs/deployment.md): for the embedded engine the norva_db
 * its C API hands out; for an Oracle server a norva_oci_session; for an ODBC
 * data source a norva_odbc_session. It must stay valid, and the session open,
 * until LibExit.
 */
typedef void* hDBIDb;

/* An Oracle session of the host: its OCIEnv* and OCISvcCtx*. */
typedef struct norva_oci_session {
    void* environment;
    void* service_context;
} norva_oci_session;

/* An ODBC connection of the host: its SQLHENV and SQLHDBC. */
typedef struct norva_odbc_session {
    void* environment;
    void* connection;
} norva_odbc_session;

/*
 * Makes the library work inside the host's database session: adopts the
 * handle, reads and deletes the host's parameter rows and takes the language
 * from them. The first and third arguments are ignored.
 */
NORVA_CONTABILIZACAO_API void NORVA_CALL DBSync(int32_t ignored1, hDBIDb database, int32_t ignored2);

/*
 * Opens the "Processar Contabilização" screen: modal (waits until it is
 * closed) when modal is not 0, modeless otherwise. The first argument is
 * ignored.
 */
NORVA_CONTABILIZACAO_API void NORVA_CALL Ex_F_ProcessarContabilizacao(int32_t ignored, uint8_t modal);

/* Releases everything the library built at load; the host's database stays open. */
NORVA_CONTABILIZACAO_API void NORVA_CALL LibExit(void);

/* The three functions as a host finds them by name. */
typedef void(NORVA_CALL* norva_DBSync)(int32_t, hDBIDb, int32_t);
typedef void(NORVA_CALL* norva_Ex_F_ProcessarContabilizacao)(int32_t, uint8_t);
typedef void(NORVA_CALL* norva_LibExit)(void);

#ifdef __cplusplus
}
#endif

#endif
