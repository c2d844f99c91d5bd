#pragma once

#include <QString>

namespace norva::data {

// The name the library's one connection component goes by. A plain literal:
// the library's load hook may run before dynamic initialisation.
inline constexpr char16_t connectionNameLiteral[] = u"Data_Base";

inline QString connectionName()
{
    return QString::fromUtf16(connectionNameLiteral);
}

}  // namespace norva::data
