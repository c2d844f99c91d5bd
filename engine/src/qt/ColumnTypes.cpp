#include "qt/ColumnTypes.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "norva/engine/Values.h"

namespace norva::engine::qt {

using namespace Qt::StringLiterals;

std::optional<ColumnKind> declaredKind(const QByteArray& declaration)
{
    if (declaration.isEmpty())
        return std::nullopt;
    const QByteArray type = declaration.toUpper();
    if (type == "DATE" || type.startsWith("TIMESTAMP") || type == "DATETIME")
        return ColumnKind::DateTime;
    // Large objects come as bytes, texts too, as from Qt's Oracle driver.
    if (type.contains("LOB") || type.contains("RAW"))
        return ColumnKind::Bytes;
    if (type.contains("CHAR") || type.contains("TEXT"))
        return ColumnKind::Text;
    if (type.contains("INT"))
        return ColumnKind::Integer;
    // NUMBER(p), NUMBER(p,0), DECIMAL(p) and NUMERIC(p, 0) hold whole numbers;
    // NUMBER(*,0) too.
    static const QRegularExpression whole(u"^\\s*(NUMBER|NUMERIC|DECIMAL)\\s*\\(\\s*(\\d+|\\*)\\s*(,\\s*0\\s*)?\\)\\s*$"_s);
    if (const auto m = whole.match(QString::fromLatin1(type)); m.hasMatch() && (m.captured(2) != u"*" || m.hasCaptured(3)))
        return ColumnKind::Integer;
    return ColumnKind::Decimal;
}

ColumnKind sampledKind(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return ColumnKind::Text;
    case QMetaType::QDateTime:
        return ColumnKind::DateTime;
    case QMetaType::QByteArray:
        return ColumnKind::Bytes;
    default:
        return ColumnKind::Decimal;
    }
}

QMetaType metaTypeOf(ColumnKind kind, QSql::NumericalPrecisionPolicy policy)
{
    switch (kind) {
    case ColumnKind::Text:
        return QMetaType::fromType<QString>();
    case ColumnKind::DateTime:
        return QMetaType::fromType<QDateTime>();
    case ColumnKind::Bytes:
        return QMetaType::fromType<QByteArray>();
    case ColumnKind::Integer:
        switch (policy) {
        case QSql::LowPrecisionInt32:
            return QMetaType::fromType<int>();
        case QSql::LowPrecisionDouble:
            return QMetaType::fromType<double>();
        case QSql::LowPrecisionInt64:
        case QSql::HighPrecision:
            break;
        }
        return QMetaType::fromType<qlonglong>();
    case ColumnKind::Decimal:
        switch (policy) {
        case QSql::LowPrecisionInt32:
            return QMetaType::fromType<int>();
        case QSql::LowPrecisionInt64:
            return QMetaType::fromType<qlonglong>();
        case QSql::HighPrecision:
            return QMetaType::fromType<QString>();
        case QSql::LowPrecisionDouble:
            break;
        }
        return QMetaType::fromType<double>();
    }
    return {};
}

namespace {

// The whole part of a number, as the low integer policies truncate it.
qint64 truncated(const QVariant& value)
{
    if (value.typeId() == QMetaType::LongLong)
        return value.toLongLong();
    const double number = std::trunc(value.toDouble());
    if (!(std::abs(number) < 9.2e18))  // beyond qint64, NaN included
        return number < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return qint64(number);
}

QString numberText(const QVariant& value)
{
    if (value.typeId() == QMetaType::LongLong)
        return formatNumber(qint64(value.toLongLong()));
    return formatNumber(value.toDouble());
}

}  // namespace

QVariant toColumnType(const QVariant& value, QMetaType type)
{
    if (value.isNull())
        return QVariant(type);
    if (value.metaType() == type)
        return value;
    const bool number = value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
    switch (type.id()) {
    case QMetaType::LongLong:
        if (number)
            return QVariant(qlonglong(truncated(value)));
        break;
    case QMetaType::Int:
        if (number)
            return QVariant(int(truncated(value)));
        break;
    case QMetaType::Double:
        if (number)
            return QVariant(value.toDouble());
        break;
    case QMetaType::QString:
        if (number)
            return numberText(value);
        if (value.typeId() == QMetaType::QDateTime)
            return toDateText(value.toDateTime());
        break;
    case QMetaType::QByteArray:
        if (value.typeId() == QMetaType::QString)
            return value.toString().toUtf8();
        break;
    default:
        break;
    }
    // A value that does not fit the column's kind (a text stored in a
    // number column by SQLite's loose typing) keeps its own type: converting
    // it would change what the row holds.
    return value;
}

void setSize(QSqlField& field, const QString& declaredType)
{
    static const QRegularExpression size(u"\\(\\s*(\\d+)\\s*(?:(?:BYTE|CHAR)\\s*)?(?:,\\s*(-?\\d+)\\s*)?\\)"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    if (const auto m = size.match(declaredType); m.hasMatch()) {
        field.setLength(m.captured(1).toInt());
        field.setPrecision(m.captured(2).isEmpty() ? 0 : m.captured(2).toInt());
    } else if (declaredType.compare(u"CHAR"_s, Qt::CaseInsensitive) == 0) {
        field.setLength(1);
    }
}

}  // namespace norva::engine::qt
