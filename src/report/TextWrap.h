#pragma once

#include <QFont>
#include <QStringList>

class QPaintDevice;

namespace norva::report {

// The lines of `text` in a box `width` device units wide: its own line breaks
// (CR LF, CR or LF) are kept, empty lines included, and a line longer than
// the box breaks at word boundaries only (a word wider than the box stays
// whole). Trailing blanks of a broken line are dropped.
QStringList wrapText(const QString& text, const QFont& font, double width, const QPaintDevice* device);

}  // namespace norva::report
