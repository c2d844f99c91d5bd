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

// What a column holds, as its first rows showed it.
enum class ValueKind { Text, Number, Date };

// The column a filter compares, by its field's name.
struct FilterColumn {
    QString name;
    ValueKind kind = ValueKind::Text;
};

// "WHERE ", the column expression, one blank and the comparison text. A text
// column: the expression of the letter-case mode and predicate() of the
// comparison item and the value of the mode. The letter case means nothing
// to numbers and dates, which compare as what they are:
// - a number column: with LIKE its Oracle text (TO_CHAR) against the typed
//   number in plain notation; otherwise the column against the typed number
//   as a numeric literal (49.000,5 typed on a Brazilian workstation is
//   49000.5), or against the text as typed when it is no number, for the
//   database to refuse;
// - a date column: with LIKE its text in `dateFormat` (the library's short
//   date format), otherwise its day (TRUNC) against TO_DATE of the typed text
//   in that format.
// Whatever was typed reaches the statement as a quoted literal or as the
// digits of a number read from it, never as statement text.
QString filterLine(const FilterColumn& column, LetterCase letterCase, const QString& operador, const QString& value,
                   const QString& dateFormat = QStringLiteral("dd/MM/yyyy"));

// The comparison text after the column expression: the trimmed value as a
// string literal (single quotes doubled), after LIKE with the percent signs
// of "Contendo", "Iniciado" and "Finalizado", after `operador` otherwise;
// followed by one blank.
QString predicate(const QString& operador, const QString& valor);

}  // namespace norva::search
