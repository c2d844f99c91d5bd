/*
 * After a CREATE TABLE or ALTER TABLE text has run, enforce reads the table's columns and maps
 * declared types such as NUMBER, VARCHAR2, CHAR and DATE to short rule strings. It then installs
 * AFTER INSERT and AFTER UPDATE triggers that call the SQL functions NORVA_COLUMNS_FIT and
 * NORVA_COLUMN_VALUE. suspend drops those triggers before an ALTER TABLE, and enforce must run
 * afterwards to put them back. Trigger names join a fixed prefix to the table name, and enforce
 * drops the old ones first, so running it again is harmless.
 */
#include "core/ColumnRules.h"

#include <QRegularExpression>
#include <QStringList>
#include <sqlite3.h>

#include "core/Native.h"

namespace norva::engine::columns {

using namespace Qt::StringLiterals;

namespace {

// Doubles embedded double quotes, e.g. a"b becomes "a""b".
QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u"\""_s, u"\"\""_s) + u'"';
}

// Doubles embedded single quotes, so that names and rules can sit inside trigger text.
QString literal(const QString& text)
{
    return u'\'' + QString(text).replace(u"'"_s, u"''"_s) + u'\'';
}

// The rule for a declared type, in the spelling the column functions read;
// empty for types SQLite's own affinity already serves.
QString ruleFor(const QString& declared)
{
    // Captures the type, a size that is "*" or digits (any BYTE or CHAR suffix is ignored) and an
    // optional signed scale.
    static const QRegularExpression shape(
        u"^\\s*(NUMBER|NUMERIC|DECIMAL|N?VARCHAR2?|N?CHAR|CHARACTER|DATE)\\s*(?:\\(\\s*(\\*|\\d+)\\s*(?:(?:BYTE|CHAR)\\s*)?(?:,\\s*(-?\\d+)\\s*)?\\))?\\s*$"_s,
        QRegularExpression::CaseInsensitiveOption);
    const auto m = shape.match(declared);
    if (!m.hasMatch())
        return {};
    const QString type = m.captured(1).toUpper();
    const QString size = m.captured(2);
    // A bare DATE gives "D". DATE with a size matches the pattern but gets no rule.
    if (type == u"DATE")
        return size.isEmpty() ? u"D"_s : QString();
    // Any CHAR spelling, including VARCHAR2, NCHAR and CHARACTER, gives "V" plus the length. For
    // example, VARCHAR2(20 BYTE) gives "V20", and both CHAR and VARCHAR2(*) give "V1".
    if (type.contains(u"CHAR"))
        return u"V"_s + (size.isEmpty() || size == u"*" ? u"1"_s : size);  // CHAR alone is CHAR(1)
    if (size.isEmpty())
        return u"N"_s;
    // For example, NUMBER(10,2) gives "N10,2", NUMBER(*,-2) gives "N38,-2", NUMBER(5) gives "N5",
    // and NUMBER alone gave "N" above.
    const QString precision = size == u"*" ? u"38"_s : size;
    return u"N"_s + precision + (m.captured(3).isEmpty() ? QString() : u',' + m.captured(3));
}

struct Column {
    QString name;
    QString rule;
};

QList<Column> ruledColumns(sqlite3* db, const QString& schema, const QString& table)
{
    const QByteArray sql = (u"PRAGMA "_s + schema + u".table_info("_s + quoted(table) + u')').toUtf8();
    sqlite3_stmt* statement = nullptr;
    native::check(db, sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr));
    QList<Column> columns;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // In table_info rows, column 1 is the name and column 2 the declared type. Columns whose
        // type has no rule are left out.
        const QString rule = ruleFor(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2))));
        if (!rule.isEmpty())
            columns.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))), rule});
    }
    sqlite3_finalize(statement);
    return columns;
}

// The table's schema ("main" or "temp"), empty when it is no rowid table of
// either (a view, a WITHOUT ROWID table, or no table at all).
QString schemaOf(sqlite3* db, const QString& table)
{
    // Temp is searched first, as SQLite resolves an unqualified name, so a temp table hiding a
    // main table of the same name gets the rules.
    for (const QString& schema : {u"temp"_s, u"main"_s}) {
        const QByteArray sql =
            (u"SELECT sql FROM "_s + schema + u".sqlite_master WHERE type = 'table' AND name = ?1"_s).toUtf8();
        sqlite3_stmt* statement = nullptr;
        native::check(db, sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr));
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        QString found;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const QString definition = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            // A WITHOUT ROWID table has no rowid for the triggers' WHERE rowid = NEW.rowid, so it
            // gets no rules.
            static const QRegularExpression withoutRowid(u"WITHOUT\\s+ROWID\\s*$"_s, QRegularExpression::CaseInsensitiveOption);
            if (!withoutRowid.match(definition).hasMatch())
                found = schema;
        }
        sqlite3_finalize(statement);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Returns the name after CREATE [TEMP] TABLE [IF NOT EXISTS] or ALTER TABLE, unquoting a quoted
// name. Any other text, such as CREATE INDEX, gives an empty string.
QString tableOf(const QString& definition)
{
    static const QRegularExpression statement(
        u"^\\s*(?:CREATE\\s+(?:TEMP\\s+|TEMPORARY\\s+)?TABLE(?:\\s+IF\\s+NOT\\s+EXISTS)?|ALTER\\s+TABLE)\\s+(\"(?:[^\"]|\"\")+\"|[A-Za-z_][A-Za-z0-9_$#]*)"_s,
        QRegularExpression::CaseInsensitiveOption);
    const auto m = statement.match(definition);
    if (!m.hasMatch())
        return {};
    const QString name = m.captured(1);
    if (name.startsWith(u'"'))
        return name.mid(1, name.size() - 2).replace(u"\"\""_s, u"\""_s);
    return name;
}

}  // namespace

namespace {

void dropRules(sqlite3* db, const QString& schema, const QString& table)
{
    // IF EXISTS lets a table that never had rules pass through without error.
    for (const QString& trigger : {u"NORVA$COLUMNS_INSERT$"_s, u"NORVA$COLUMNS_UPDATE$"_s})
        native::run(db, (u"DROP TRIGGER IF EXISTS "_s + schema + u'.' + quoted(trigger + table)).toUtf8().constData());
}

}  // namespace

// Returns true once a table name is parsed, even when neither schema holds a rowid table of that
// name and nothing is dropped.
bool suspend(sqlite3* db, const QString& definition)
{
    if (!definition.startsWith(u"ALTER"_s, Qt::CaseInsensitive))
        return false;
    const QString table = tableOf(definition);
    if (table.isEmpty())
        return false;
    if (const QString schema = schemaOf(db, table); !schema.isEmpty())
        dropRules(db, schema, table);
    return true;
}

void enforce(sqlite3* db, const QString& definition)
{
    // Every statement passes here; most are no definition at all.
    if (!definition.startsWith(u"CREATE"_s, Qt::CaseInsensitive) && !definition.startsWith(u"ALTER"_s, Qt::CaseInsensitive))
        return;
    const QString table = tableOf(definition);
    if (table.isEmpty())
        return;
    const QString schema = schemaOf(db, table);
    if (schema.isEmpty())
        return;
    // The old triggers go before the columns are read. A table left with no ruled columns
    // therefore ends up with no triggers at the return below.
    dropRules(db, schema, table);
    const QString onInsert = quoted(u"NORVA$COLUMNS_INSERT$"_s + table);
    const QString onUpdate = quoted(u"NORVA$COLUMNS_UPDATE$"_s + table);
    const QList<Column> columns = ruledColumns(db, schema, table);
    if (columns.isEmpty())
        return;

    // The trigger rewrites the row only when a value is not yet in its stored
    // form (rounded to the scale, a date in its fixed text), so that ordinary
    // rows cost one function call; a value that cannot be stored fails the
    // statement, which then leaves nothing behind.
    QStringList fitArguments{literal(table)};
    QStringList assignments;
    QStringList names;
    for (const Column& c : columns) {
        const QString value = u"NEW."_s + quoted(c.name);
        fitArguments << literal(c.name) << literal(c.rule) << value;
        assignments << quoted(c.name) + u" = NORVA_COLUMN_VALUE("_s + literal(table) + u", "_s + literal(c.name) +
                           u", "_s + literal(c.rule) + u", "_s + value + u')';
        names << quoted(c.name);
    }
    // The body runs only when the fit function reports that some value is not yet in its stored
    // form.
    const QString when = u" WHEN NOT NORVA_COLUMNS_FIT("_s + fitArguments.join(u", "_s) + u')';
    // Rewrites the just-written row by rowid. The rewritten values then fit, so a further firing
    // of the update trigger would skip its body.
    const QString body = u" BEGIN UPDATE "_s + quoted(table) + u" SET "_s + assignments.join(u", "_s) +
                         u" WHERE rowid = NEW.rowid; END"_s;
    // The schema is attached to the trigger's name, not to ON, which SQLite's trigger syntax does
    // not allow to be qualified.
    const QString target = schema + u'.';
    native::run(db, (u"CREATE TRIGGER "_s + target + onInsert + u" AFTER INSERT ON "_s + quoted(table) + when + body)
                        .toUtf8()
                        .constData());
    // Listing only the ruled columns means an update that touches other columns never fires this
    // trigger.
    native::run(db, (u"CREATE TRIGGER "_s + target + onUpdate + u" AFTER UPDATE OF "_s + names.join(u", "_s) +
                     u" ON "_s + quoted(table) + when + body)
                        .toUtf8()
                        .constData());
}

}  // namespace norva::engine::columns
