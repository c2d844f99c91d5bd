#pragma once

#include <QMetaType>
#include <QSqlField>
#include <QVariant>
#include <QtSql/qtsqlglobal.h>
#include <optional>

namespace norva::engine::qt {

// What a column of a result holds, decided once per execution so that every
// row, and record() before the first of them, agrees on one type.
enum class ColumnKind {
    Integer,   // NUMBER(p), NUMBER(p,0), INTEGER
    Decimal,   // NUMBER, NUMBER(p,s), FLOAT and the other numbers
    Text,
    DateTime,
    Bytes,
};

// The kind of a declared column type as the engine's tables spell it
// ("NUMBER(15,2)", "VARCHAR2(50)", "DATE"); nullopt for a computed column,
// which has no declaration (empty).
std::optional<ColumnKind> declaredKind(const QByteArray& declaration);
// The kind a computed column takes from its first value (a null reads as
// text). A number may be whole in one row and not in the next, so every
// number is a decimal.
ColumnKind sampledKind(const QVariant& value);

// The type Qt sees for a kind under a numerical precision policy, as Qt
// documents them: whole numbers stay qlonglong unless forced to 32 bits;
// other numbers are double, truncated to an integer under the low integer
// policies, and exact decimal text under HighPrecision.
QMetaType metaTypeOf(ColumnKind kind, QSql::NumericalPrecisionPolicy policy);

// An engine value (see Statement::value) as a value of `type`; a null is the
// typed null of `type`.
QVariant toColumnType(const QVariant& value, QMetaType type);

// A column's length and precision as Qt states them, from its declared type:
// the characters of a text, the digits and scale of a number.
void setSize(QSqlField& field, const QString& declaredType);

}  // namespace norva::engine::qt
