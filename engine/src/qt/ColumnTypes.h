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
    Bytes,     // RAW, BLOB, and CLOB as Qt's Oracle driver hands it
};

// The kind of a declared column type as the engine's tables spell it
// ("NUMBER(15,2)", "VARCHAR2(50)", "DATE"); nullopt for a computed column,
// which has no declaration (empty).
std::optional<ColumnKind> declaredKind(const QByteArray& declaration);
// The kind a computed column takes from its first value. A number may be
// whole in one row and not in the next, so every number is a decimal; so is
// a null (most often an aggregate over no rows).
ColumnKind sampledKind(const QVariant& value);

// The type Qt sees for a kind under a numerical precision policy, as Qt
// documents them and as Qt's Oracle driver gives them: every number a double
// under LowPrecisionDouble (QtSql's default), an integer (truncated) under
// the low integer policies; under HighPrecision whole numbers as qlonglong
// and the others as exact decimal text.
QMetaType metaTypeOf(ColumnKind kind, QSql::NumericalPrecisionPolicy policy);

// An engine value (see Statement::value) as a value of `type`; a null is the
// typed null of `type`.
QVariant toColumnType(const QVariant& value, QMetaType type);

// A column's length and precision as Qt states them, from its declared type:
// the characters of a text, the digits and scale of a number.
void setSize(QSqlField& field, const QString& declaredType);

}  // namespace norva::engine::qt
