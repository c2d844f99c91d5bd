#include "host/DateFormat.h"

namespace norva::host {

QString libraryShortDateFormat(const QString& workstationShortFormat)
{
    QChar separator = u'/';
    bool quoted = false;
    for (const QChar c : workstationShortFormat) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetter()) {
            separator = c;
            break;
        }
    }
    return QStringLiteral("dd%1MM%1yyyy").arg(separator);
}

}  // namespace norva::host
