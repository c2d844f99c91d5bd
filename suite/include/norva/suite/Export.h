#pragma once

#if defined(_WIN32)
#  if defined(NORVA_SUITE_BUILD)
#    define NORVA_SUITE_EXPORT __declspec(dllexport)
#  else
#    define NORVA_SUITE_EXPORT __declspec(dllimport)
#  endif
#else
#  define NORVA_SUITE_EXPORT __attribute__((visibility("default")))
#endif
