#include "core/Native.h"

#include <QDateTime>
#include <QRegularExpression>
#include <limits>
#include <sqlite3.h>

#include "core/WriterWaits.h"
#include "norva/engine/Values.h"
#include "sql/QuotedNames.h"

namespace norva::engine::native {

using namespace Qt::StringLiterals;

namespace {

// An engine value as SQLite stores it: the empty string and invalid or null
// variants are NULL, dates their stored text.
struct NativeValue {
    enum class Kind { Null, Integer, Real, Text, Blob } kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;  // UTF-8 text or blob
};

NativeValue toNative(const QVariant& value)
{
    NativeValue n;
    if (!value.isValid() || value.isNull())
        return n;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        n.kind = NativeValue::Kind::Real;
        n.real = value.toDouble();
        return n;
    case QMetaType::ULongLong:
        // Beyond qint64 it would wrap to a negative integer.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
            n.kind = NativeValue::Kind::Real;
            n.real = value.toDouble();
            return n;
        }
        n.kind = NativeValue::Kind::Integer;
        n.integer = value.toLongLong();
        return n;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool:
        n.kind = NativeValue::Kind::Integer;
        n.integer = value.toLongLong();
        return n;
    case QMetaType::QDate:
        if (!value.toDate().isValid())
            return n;
        n.kind = NativeValue::Kind::Text;
        n.bytes = dateTextUtf8(value.toDate(), QTime(0, 0));
        return n;
    case QMetaType::QTime:
        // A time alone is a DATE on the first day of the current month, as
        // Oracle completes a date given without its day.
        if (!value.toTime().isValid())
            return n;
        n.kind = NativeValue::Kind::Text;
        n.bytes = dateTextUtf8(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1), value.toTime());
        return n;
    case QMetaType::QDateTime:
        if (!value.toDateTime().isValid())
            return n;
        n.kind = NativeValue::Kind::Text;
        {
            const QDateTime dateTime = value.toDateTime();
            n.bytes = dateTextUtf8(dateTime.date(), dateTime.time());
        }
        return n;
    case QMetaType::QByteArray:
        n.kind = NativeValue::Kind::Blob;
        n.bytes = value.toByteArray();
        return n;
    default:
        n.bytes = value.toString().toUtf8();
        n.kind = n.bytes.isEmpty() ? NativeValue::Kind::Null : NativeValue::Kind::Text;
        return n;
    }
}

}  // namespace

void bind(sqlite3_stmt* statement, int index, const QVariant& value)
{
    const NativeValue n = toNative(value);
    switch (n.kind) {
    case NativeValue::Kind::Null:
        sqlite3_bind_null(statement, index);
        return;
    case NativeValue::Kind::Integer:
        sqlite3_bind_int64(statement, index, n.integer);
        return;
    case NativeValue::Kind::Real:
        sqlite3_bind_double(statement, index, n.real);
        return;
    case NativeValue::Kind::Text:
        sqlite3_bind_text(statement, index, n.bytes.constData(), int(n.bytes.size()), SQLITE_TRANSIENT);
        return;
    case NativeValue::Kind::Blob:
        sqlite3_bind_blob(statement, index, n.bytes.constData(), int(n.bytes.size()), SQLITE_TRANSIENT);
        return;
    }
}

namespace {

// A text that has the stored date form is a date, unless its column is
// declared as text.
QVariant text(const unsigned char* utf8, int bytes)
{
    const char* chars = reinterpret_cast<const char*>(utf8);
    if (auto date = parseDateText(chars, bytes))
        return *date;
    return QString::fromUtf8(chars, bytes);
}

bool declaredAsDate(sqlite3_stmt* statement, int index)
{
    const char* declared = sqlite3_column_decltype(statement, index);
    return declared && sqlite3_stricmp(declared, "DATE") == 0;
}

}  // namespace

QVariant column(sqlite3_stmt* statement, int index)
{
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, index));
    case SQLITE_TEXT: {
        const unsigned char* chars = sqlite3_column_text(statement, index);
        const int bytes = sqlite3_column_bytes(statement, index);
        if (sqlite3_column_decltype(statement, index) && !declaredAsDate(statement, index))
            return QString::fromUtf8(reinterpret_cast<const char*>(chars), bytes);
        return text(chars, bytes);
    }
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, index)),
                          sqlite3_column_bytes(statement, index));
    default:
        return QVariant();
    }
}

QVariant value(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return text(sqlite3_value_text(v), sqlite3_value_bytes(v));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default:
        return QVariant();
    }
}

void setResult(sqlite3_context* context, const QVariant& value)
{
    const NativeValue n = toNative(value);
    switch (n.kind) {
    case NativeValue::Kind::Null:
        sqlite3_result_null(context);
        return;
    case NativeValue::Kind::Integer:
        sqlite3_result_int64(context, n.integer);
        return;
    case NativeValue::Kind::Real:
        sqlite3_result_double(context, n.real);
        return;
    case NativeValue::Kind::Text:
        sqlite3_result_text(context, n.bytes.constData(), int(n.bytes.size()), SQLITE_TRANSIENT);
        return;
    case NativeValue::Kind::Blob:
        sqlite3_result_blob(context, n.bytes.constData(), int(n.bytes.size()), SQLITE_TRANSIENT);
        return;
    }
}

namespace {

QString quotedPath(const QString& dotted)
{
    QStringList parts;
    for (const QString& part : dotted.split(u'.'))
        parts << u'"' + sql::decodedName(part.toUpper()) + u'"';
    return parts.join(u'.');
}

}  // namespace

OracleError error(sqlite3* db, int resultCode)
{
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(resultCode));
    static const QRegularExpression oracleText(u"^ORA-(\\d{5}): (.*)$"_s, QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = oracleText.match(message); m.hasMatch())
        return OracleError(m.captured(1).toInt(), m.captured(2));

    const int primary = resultCode & 0xff;
    if (primary == SQLITE_BUSY && db && WriterWaits::cancelledOn(db))
        return OracleError(ora::UserCancel, u"user requested cancel of current operation"_s);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return OracleError(ora::ResourceBusy, u"resource busy and acquire with NOWAIT specified or timeout expired"_s);
    if (primary == SQLITE_CANTOPEN)
        return OracleError(27041, u"unable to open file: %1"_s.arg(message));
    if (primary == SQLITE_NOTADB)
        return OracleError(27047, u"unable to read the header block of file: %1"_s.arg(message));
    if (primary == SQLITE_READONLY)
        return OracleError(16000, u"database open for read-only access"_s);
    if (primary == SQLITE_TOOBIG)
        return OracleError(ora::ValueTooLarge, u"value too large for column"_s);
    if (primary == SQLITE_MISUSE)
        return OracleError(ora::NotConnected, u"not connected to ORACLE"_s);

    struct Pattern {
        const char* regex;
        int code;
        const char* text;  // %1 = the captured name
    };
    static const Pattern patterns[] = {
        {"^no such table: (.*)$", ora::TableOrViewMissing, "table or view does not exist"},
        {"^no such view: (.*)$", ora::TableOrViewMissing, "table or view does not exist"},
        {"^no such column: (.*)$", ora::InvalidIdentifier, "%1: invalid identifier"},
        {"^table .* has no column named (.*)$", ora::InvalidIdentifier, "%1: invalid identifier"},
        {"^no such function: (.*)$", ora::InvalidIdentifier, "%1: invalid identifier"},
        {"^wrong number of arguments to function (.*)\\(\\)$", 909, "invalid number of arguments"},
        {"^UNIQUE constraint failed: ([^.]*(?:\\.[^.]*)?)\\..*$", ora::UniqueConstraint, "unique constraint (%1) violated"},
        {"^PRIMARY KEY must be unique.*$", ora::UniqueConstraint, "unique constraint violated"},
        {"^NOT NULL constraint failed: (.*)$", ora::CannotInsertNull, "cannot insert NULL into (%1)"},
        {"^CHECK constraint failed: (.*)$", 2290, "check constraint (%1) violated"},
        {"^FOREIGN KEY constraint failed$", 2291, "integrity constraint violated - parent key not found"},
        {"^table (.*) already exists$", ora::ObjectExists, "name is already used by an existing object"},
        {"^view (.*) already exists$", ora::ObjectExists, "name is already used by an existing object"},
        {"^index (.*) already exists$", ora::ObjectExists, "name is already used by an existing object"},
        {"^no such trigger: (.*)$", 4080, "trigger '%1' does not exist"},
        {"^near \"(.*)\": syntax error$", ora::CommandNotEnded, "SQL command not properly ended"},
        {"^incomplete input$", ora::MissingExpression, "missing expression"},
        {"^unrecognized token: (.*)$", 911, "invalid character"},
        {"^ambiguous column name: (.*)$", 918, "column ambiguously defined"},
        {"^.*SELECTs to the left and right of .* do not have the same number of result columns$", 1789,
         "query block has incorrect number of result columns"},
        {"^misuse of aggregate.*$", 934, "group function is not allowed here"},
    };
    for (const Pattern& p : patterns) {
        const QRegularExpression re(QString::fromLatin1(p.regex));
        const auto m = re.match(message);
        if (!m.hasMatch())
            continue;
        QString text = QString::fromLatin1(p.text);
        if (text.contains(u"%1")) {
            const QString name = m.captured(1);
            text = text.arg(p.code == ora::InvalidIdentifier || p.code == ora::CannotInsertNull ? quotedPath(name)
                                                                                                  : name.toUpper());
        }
        return OracleError(p.code, text);
    }
    return OracleError(ora::InternalError, u"internal error code, arguments: [%1], [%2]"_s.arg(resultCode).arg(message));
}

void check(sqlite3* db, int resultCode)
{
    if (resultCode != SQLITE_OK && resultCode != SQLITE_ROW && resultCode != SQLITE_DONE)
        throw error(db, resultCode);
}

void run(sqlite3* db, const char* sql)
{
    check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

}  // namespace norva::engine::native
