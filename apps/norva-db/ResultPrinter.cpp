/*
 * Prints an executed statement's remaining rows as tab-separated lines under a header of column
 * names, each value converted through field().
 */
#include "ResultPrinter.h"

#include <QDateTime>
#include <QStringList>

#include "norva/engine/Statement.h"
#include "norva/engine/Values.h"

namespace norva::db {

using namespace Qt::StringLiterals;

void ResultPrinter::print(engine::Statement& query)
{
    QStringList fields;
    // The header is written even when no row follows.
    for (int c = 0; c < query.columnCount(); ++c)
        fields << query.columnName(c);
    out_ << fields.join(u'\t') << u'\n';
    while (query.next()) {
        fields.clear();
        for (int c = 0; c < query.columnCount(); ++c)
            fields << field(query.value(c));
        out_ << fields.join(u'\t') << u'\n';
    }
}

QString ResultPrinter::field(const QVariant& value)
{
    // NULL gives an empty field, whatever its type.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
        // Doubles and long longs go through engine::formatNumber; types not listed use QVariant's
        // own toString().
        return engine::formatNumber(value.toDouble());
    case QMetaType::LongLong:
        return engine::formatNumber(value.toLongLong());
    case QMetaType::QDateTime:
        // Date-times always carry seconds and show no time zone.
        return value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    default:
        return value.toString();
    }
}

}  // namespace norva::db
