/*
 * Proposes where save dialogs write and builds file names from a review's scope. `SaveFolder`
 * keeps the last used folder in a function-local static. `proposedPath` can therefore only return
 * it after `remember` has been called with a saved path in the same run; before that it uses the
 * documents folder or the home folder. `fileName` turns the scope's heading texts into parts
 * joined by underscores.
 */
#include "posting/SaveFolder.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace norva::posting {

using namespace Qt::StringLiterals;

namespace {

QString& lastFolder()
{
    // Created on first use and empty until `remember` stores a folder.
    static QString folder;
    return folder;
}

// The two-digit code a list shows first ("01-...", "( 02) ..."); empty when
// there is none.
QString code(const QString& text)
{
    // Takes the first run of digits after optional blanks and an opening parenthesis. "( 02)
    // Compras" gives "02" and "01-Indústria" gives "01". "<Todas>" and "<Matriz>" give nothing.
    static const QRegularExpression leading(u"^\\s*\\(?\\s*(\\d+)"_s);
    const QRegularExpressionMatch match = leading.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

QString SaveFolder::proposedPath(const QString& fileName)
{
    // Each candidate must still exist. A remembered folder deleted since then falls back to
    // documents, then to the home folder.
    QString folder = lastFolder();
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(fileName);
}

void SaveFolder::remember(const QString& savedPath)
{
    lastFolder() = QFileInfo(savedPath).absolutePath();
}

QString fileName(const QString& contents, const ScopeNames& scope, const QString& dateFormat)
{
    QStringList parts{contents};
    // For example, company "01-Indústria" with branch "<Matriz>" and origin "<Todas>" gives
    // "contents_empresa01_matriz".
    if (const QString company = code(scope.company); !company.isEmpty())
        parts << u"empresa"_s + company;
    if (const QString branch = code(scope.branch); !branch.isEmpty())
        parts << u"filial"_s + branch;
    else if (scope.branch == u"<Matriz>"_s)
        parts << u"matriz"_s;
    if (const QString origin = code(scope.origin); !origin.isEmpty())
        parts << u"origem"_s + origin;
    // The period must be exactly two dates joined by " a ". With format dd/MM/yyyy, "01/12/2024 a
    // 31/01/2025" adds "2024-12-01_a_2025-01-31". Any other shape, or a date that does not parse,
    // leaves the period out.
    const QStringList dates = scope.period.split(u" a "_s);
    if (dates.size() == 2) {
        const QDate start = QDate::fromString(dates[0].trimmed(), dateFormat);
        const QDate end = QDate::fromString(dates[1].trimmed(), dateFormat);
        if (start.isValid() && end.isValid())
            parts << start.toString(Qt::ISODate) + u"_a_"_s + end.toString(Qt::ISODate);
    }
    return parts.join(u'_');
}

}  // namespace norva::posting
