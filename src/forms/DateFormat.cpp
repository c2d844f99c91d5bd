#include "forms/DateFormat.h"

namespace norva::forms {

// Blanks only space out words such as month names; a workstation whose short
// format has no separator mark (the C locale's "d MMM yyyy") gets '/'.
QString libraryShortDateFormat(const QString& workstationShortFormat)
{
    QChar separator = u'/';
    bool quoted = false;
    for (const QChar c : workstationShortFormat) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace()) {
            separator = c;
            break;
        }
    }
    return QStringLiteral("dd%1MM%1yyyy").arg(separator);
}

}  // namespace norva::forms
