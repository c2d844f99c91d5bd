#pragma once

#if defined(_WIN32)
#  if defined(NORVA_ENGINE_BUILD)
#    define NORVA_ENGINE_EXPORT __declspec(dllexport)
#  else
#    define NORVA_ENGINE_EXPORT __declspec(dllimport)
#  endif
#else
#  define NORVA_ENGINE_EXPORT __attribute__((visibility("default")))
#endif
