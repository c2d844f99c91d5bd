#include "search/MarkedStatement.h"

#include "data/ValueText.h"

namespace norva::search {
namespace {

using namespace Qt::StringLiterals;

const QString whereMarker = u"/* Clausula WHERE */"_s;
const QString orderByMarker = u"/* Clausula ORDER BY */"_s;

// Index of the last line containing `marker`; 0 when none does.
qsizetype lastLineWith(const QStringList& lines, const QString& marker)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).contains(marker))
            return i;
    }
    return 0;
}

QString literal(QString value)
{
    return u'\'' + value.replace(u'\'', u"''"_s) + u'\'';
}

bool isLikeItem(const QString& operador)
{
    return operador == u"Contendo"_s || operador == u"Iniciado"_s || operador == u"Finalizado"_s;
}

// Oracle's form of the library's short date format ("dd/MM/yyyy").
QString oracleDateFormat(QString format)
{
    return format.replace(u"dd"_s, u"DD"_s).replace(u"yyyy"_s, u"YYYY"_s);
}

QString numberFilter(const QString& quoted, const QString& operador, const QString& value)
{
    const std::optional<QString> number = data::typedNumber(value);
    if (isLikeItem(operador)) {
        // A part of a number, as its text shows it.
        QString part = value.trimmed();
        part.replace(QLocale().decimalPoint(), u"."_s);
        return u"WHERE TO_CHAR("_s + quoted + u") "_s + predicate(operador, number.value_or(part));
    }
    if (!number)
        return u"WHERE "_s + quoted + u' ' + predicate(operador, value);
    return u"WHERE "_s + quoted + u' ' + operador + u' ' + *number + u' ';
}

QString dateFilter(const QString& quoted, const QString& operador, const QString& value, const QString& dateFormat)
{
    const QString format = literal(oracleDateFormat(dateFormat));
    if (isLikeItem(operador))
        return u"WHERE TO_CHAR("_s + quoted + u", "_s + format + u") "_s + predicate(operador, value);
    return u"WHERE TRUNC("_s + quoted + u") "_s + operador + u" TO_DATE("_s + literal(value.trimmed()) + u", "_s +
           format + u") "_s;
}

}  // namespace

QStringList markedStatement(const QString& sql)
{
    return {u"SELECT * FROM ("_s, sql, u")"_s, whereMarker, orderByMarker};
}

void replaceFilterLine(QStringList& lines, const QString& filterLine)
{
    const qsizetype w = lastLineWith(lines, whereMarker);
    const qsizetype o = lastLineWith(lines, orderByMarker);
    for (qsizetype i = 0; i < o - w; ++i)
        lines.removeAt(w);
    lines.insert(w, whereMarker);
    lines.insert(w + 1, filterLine);
}

void replaceOrderingLine(QStringList& lines, const QString& fieldName)
{
    lines.resize(lastLineWith(lines, orderByMarker));
    lines << orderByMarker << u"ORDER BY "_s + quotedName(fieldName);
}

QString quotedName(const QString& name)
{
    return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
}

QString filterLine(const FilterColumn& column, LetterCase letterCase, const QString& operador, const QString& value,
                   const QString& dateFormat)
{
    const QString quoted = quotedName(column.name);
    switch (column.kind) {
    case ValueKind::Number:
        return numberFilter(quoted, operador, value);
    case ValueKind::Date:
        return dateFilter(quoted, operador, value, dateFormat);
    case ValueKind::Text:
        break;
    }
    switch (letterCase) {
    case LetterCase::Upper:
        return u"WHERE Upper("_s + quoted + u") "_s + predicate(operador, value.toUpper());
    case LetterCase::Lower:
        return u"WHERE Lower("_s + quoted + u") "_s + predicate(operador, value.toLower());
    case LetterCase::Identical:
        break;
    }
    return u"WHERE "_s + quoted + u' ' + predicate(operador, value);
}

QString predicate(const QString& operador, const QString& valor)
{
    const QString value = valor.trimmed();
    if (operador == u"Contendo"_s)
        return u"LIKE "_s + literal(u'%' + value + u'%') + u' ';
    if (operador == u"Iniciado"_s)
        return u"LIKE "_s + literal(value + u'%') + u' ';
    if (operador == u"Finalizado"_s)
        return u"LIKE "_s + literal(u'%' + value) + u' ';
    return operador + u' ' + literal(value) + u' ';
}

}  // namespace norva::search
