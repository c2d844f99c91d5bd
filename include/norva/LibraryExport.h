// What the library's resident part (libnorva_contabilizacao_core) shows to the
// modules that link it: the plug-in's load hook and exports, and the suite's
// screens that use the search dialogs. Everything else stays inside.
#pragma once

#if defined(_WIN32)
#  define NORVA_LIBRARY_API
#else
#  define NORVA_LIBRARY_API __attribute__((visibility("default")))
#endif
