#pragma once

#include <QByteArray>
#include <QString>
#include <algorithm>

namespace norva::data {

// Overwrites a string's characters where they lie, for every copy that shares
// them, then lets it go: a password must not outlive its use in memory the
// allocator hands back untouched. A string of static data holds no secret.
inline void wipe(QString& text)
{
    if (text.data_ptr().isMutable())
        std::fill_n(const_cast<QChar*>(text.constData()), text.capacity(), QChar(u'\0'));
    text = QString();
}

// The same, only when no other copy shares the characters: the last holder
// of a secret wipes it.
inline void wipeIfLast(QString& text)
{
    if (text.isDetached())
        wipe(text);
}

}  // namespace norva::data
