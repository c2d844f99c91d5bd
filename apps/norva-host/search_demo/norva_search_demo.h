// The entry point of the search dialogs' demo module, for norva-host.
#ifndef NORVA_SEARCH_DEMO_H
#define NORVA_SEARCH_DEMO_H

#define NORVA_SEARCH_DEMO_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

struct norva_db;

/*
 * Loads the library inside this module, hands it the host's open database
 * (with the host's parameter rows in norva.norva_session, as for DBSync),
 * opens search dialog 1 (accounts of `company`) or 2 (its movements) and
 * prints the value Open returned on standard output, nothing when cancelled.
 * Returns 0, or 1 after printing a failure on standard error.
 */
NORVA_SEARCH_DEMO_API int norva_search_demo(struct norva_db* database, int dialog, int company);

typedef int (*norva_search_demo_function)(struct norva_db*, int, int);

#ifdef __cplusplus
}
#endif

#endif
