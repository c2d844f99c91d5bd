#pragma once

#include <QString>
#include <QStringList>

namespace norva::search {

// The caller's statement wrapped in an outer query with two marker lines:
// "SELECT * FROM (", the statement unchanged, ")", "/* Clausula WHERE */",
// "/* Clausula ORDER BY */". A filter line follows the WHERE marker, an
// ordering line the ORDER BY marker; each is replaced, never repeated.
QStringList markedStatement(const QString& sql);

// Puts `filterLine` after the WHERE marker in place of the one there before;
// the ORDER BY marker and what follows it stay.
void replaceFilterLine(QStringList& lines, const QString& filterLine);

// Puts "ORDER BY" and the quoted field after the ORDER BY marker in place of
// everything that followed it.
void replaceOrderingLine(QStringList& lines, const QString& fieldName);

// The name in double quotes, inner double quotes doubled.
QString quotedName(const QString& name);

// The letter-case modes of a filter.
enum class LetterCase {
    Upper,      // "&Maiúsculas": Upper("COLUMN") against the value upper-cased
    Lower,      // "Mi&núsculas": Lower("COLUMN") against the value lower-cased
    Identical,  // "&Idêntico": "COLUMN" against the value as typed
};

// "WHERE ", the column expression of the mode, one blank, and predicate() of
// the comparison item and the value of the mode.
QString filterLine(const QString& column, LetterCase letterCase, const QString& operador, const QString& value);

// The comparison text after the column expression: the trimmed value as a
// string literal (single quotes doubled), after LIKE with the percent signs
// of "Contendo", "Iniciado" and "Finalizado", after `operador` otherwise;
// followed by one blank.
QString predicate(const QString& operador, const QString& valor);

}  // namespace norva::search
