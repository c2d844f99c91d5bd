#include "search/MarkedStatement.h"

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

QString filterLine(const QString& column, LetterCase letterCase, const QString& operador, const QString& value)
{
    const QString quoted = quotedName(column);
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
