// The entry point of the search dialogs' demo module, for norva-host.
#ifndef NORVA_SEARCH_DEMO_H
#define NORVA_SEARCH_DEMO_H

#define NORVA_SEARCH_DEMO_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

struct norva_db;

/* The dialogs the demo opens. */
enum norva_search_demo_dialog {
    NORVA_SEARCH_DEMO_ACCOUNTS = 1,     /* F_PesquisaGlobal: the company's accounts */
    NORVA_SEARCH_DEMO_MOVEMENTS = 2,    /* F_PesquisaGlobal2: its movements */
    NORVA_SEARCH_DEMO_GRID = 5,         /* F_PesquisaGlobal5: its accounts by classification */
    NORVA_SEARCH_DEMO_MULTI_SELECT = 6  /* F_PesquisaGlobal5Report: several accounts ticked */
};

/*
 * Loads the library inside this module, hands it the host's open database
 * (with the host's parameter rows in norva.norva_session, as for DBSync),
 * opens one search dialog (enum norva_search_demo_dialog) on the data of
 * `company` and prints what Open returned on standard output, one value per
 * line, nothing when cancelled. Returns 0, or 1 after printing a failure on
 * standard error.
 */
NORVA_SEARCH_DEMO_API int norva_search_demo(struct norva_db* database, int dialog, int company);

typedef int (*norva_search_demo_function)(struct norva_db*, int, int);

#ifdef __cplusplus
}
#endif

#endif
