/*
 * Makes an UPDATE that SQLite rejected on a unique or primary key run again as one step, and turns
 * SQLite's foreign key failures into Oracle's two errors. afterFailure is the entry point. It
 * builds the Oracle error through withForeignKeyCause, resets the statement, and for such an
 * UPDATE calls updateAsOneStep. That call first checks the table with tableOf, servable and the
 * deferred foreign key count. Then, inside a savepoint with foreign keys deferred, it copies the
 * query's rows into a temp table, deletes the originals by rowid and inserts them again. The
 * helpers rowsOf, run and countOf prepare, step and finalize each statement on the same handle.
 */
#include "core/WholeStatementUpdate.h"

#include <QRegularExpression>
#include <QStringList>
#include <sqlite3.h>

#include "core/Native.h"

namespace norva::engine::constraints {

using namespace Qt::StringLiterals;

namespace {

// Oracle error numbers, each paired below with its message: 2292 for a parent that still has
// children, 2291 for a row whose parent is missing.
constexpr int childFound = 2292;
constexpr int parentMissing = 2291;

QString quoted(const QString& name)
{
    // Doubles embedded quotes, so a"b becomes "a""b".
    return u'"' + QString(name).replace(u"\""_s, u"\"\""_s) + u'"';
}

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// The rows of a query without parameters, each a list of texts.
QList<QStringList> rowsOf(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    native::check(db, sqlite3_prepare_v2(db, utf8(sql).constData(), -1, &statement, nullptr));
    QList<QStringList> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
        rows << row;
    }
    sqlite3_finalize(statement);
    return rows;
}

struct Table {
    QStringList columns;
    bool rowidAlias = false;  // an INTEGER PRIMARY KEY column is the rowid itself
};

std::optional<Table> tableOf(sqlite3* db, const QString& name)
{
    const auto definition = rowsOf(db, u"SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = '%1' "
                                       u"UNION ALL SELECT sql FROM sqlite_temp_schema WHERE type = 'table' AND name = '%1'"_s
                                           .arg(QString(name).replace(u"'"_s, u"''"_s)));
    // A table without a rowid cannot have its rows put back under the same rowids, so it is
    // refused.
    if (definition.isEmpty() || definition.front().front().contains(u"WITHOUT ROWID"_s, Qt::CaseInsensitive))
        return std::nullopt;
    Table table;
    int keyColumns = 0;
    bool integerKey = false;
    // table_info rows are (cid, name, type, notnull, dflt_value, pk); a nonzero pk marks a key
    // column.
    for (const QStringList& column : rowsOf(db, u"PRAGMA table_info("_s + quoted(name) + u')')) {
        table.columns << column.at(1);
        if (column.at(5) != u"0") {
            ++keyColumns;
            integerKey = column.at(2).compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0;
        }
    }
    // Example: "id INTEGER PRIMARY KEY" gives one key column of type INTEGER, so rowidAlias is
    // true. "id INT PRIMARY KEY" fails the exact INTEGER comparison, so rowidAlias is false.
    table.rowidAlias = keyColumns == 1 && integerKey;
    return table;
}

// Removing and putting back rows must mean nothing more than the update:
// no triggers but the engine's column rules, no foreign key that acts on a
// removed parent.
bool servable(sqlite3* db, const QString& table)
{
    const QString literal = QString(table).replace(u"'"_s, u"''"_s);
    const auto triggers = rowsOf(db, u"SELECT name FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = '%1' "
                                     u"UNION ALL SELECT name FROM sqlite_temp_schema WHERE type = 'trigger' AND tbl_name = '%1'"_s
                                         .arg(literal));
    for (const QStringList& trigger : triggers) {
        // Only triggers with the engine's column-rule prefix may fire on the removal and
        // reinsertion.
        if (!trigger.front().startsWith(u"NORVA$COLUMNS_"_s))
            return false;
    }
    for (const QStringList& child : rowsOf(db, u"SELECT name FROM sqlite_schema WHERE type = 'table'"_s)) {
        for (const QStringList& key : rowsOf(db, u"PRAGMA foreign_key_list("_s + quoted(child.front()) + u')')) {
            // foreign_key_list rows hold the parent table at index 2 and ON DELETE at index 6.
            // CASCADE, SET NULL or SET DEFAULT would change child rows when parents are deleted.
            if (key.at(2).compare(table, Qt::CaseInsensitive) == 0 && key.at(6) != u"NO ACTION" && key.at(6) != u"RESTRICT")
                return false;
        }
    }
    return true;
}

int pendingForeignKeys(sqlite3* db)
{
    int current = 0;
    int highest = 0;
    // A nonzero current value means some foreign key is still unresolved.
    sqlite3_db_status(db, SQLITE_DBSTATUS_DEFERRED_FKS, &current, &highest, 0);
    return current;
}

void run(sqlite3* db, const QString& sql, const std::function<void(sqlite3_stmt*)>& bind = {})
{
    sqlite3_stmt* statement = nullptr;
    native::check(db, sqlite3_prepare_v2(db, utf8(sql).constData(), -1, &statement, nullptr));
    if (bind)
        bind(statement);
    const int rc = sqlite3_step(statement);
    // The statement is finalized before the error is rethrown, so a failure leaves no prepared
    // statement behind.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        OracleError failure = native::error(db, rc);
        sqlite3_finalize(statement);
        throw failure;
    }
    sqlite3_finalize(statement);
}

qint64 countOf(sqlite3* db, const QString& sql)
{
    return rowsOf(db, sql).value(0).value(0).toLongLong();
}

bool isUniqueFailure(int resultCode)
{
    return resultCode == SQLITE_CONSTRAINT_UNIQUE || resultCode == SQLITE_CONSTRAINT_PRIMARYKEY;
}

}  // namespace

std::optional<qint64> updateAsOneStep(sqlite3* db, const sql::UpdatedRows& update,
                                      const std::function<void(sqlite3_stmt*)>& bind)
{
    const auto table = tableOf(db, update.table);
    // Violations that were already pending would make the count checked after the step
    // meaningless.
    if (!table || !servable(db, update.table) || pendingForeignKeys(db) != 0)
        return std::nullopt;
    const QString pending = u"temp.\"NORVA$UPDATED_ROWS\""_s;
    QStringList targets;
    QStringList values;
    // Without a rowid alias, the rowid is written explicitly from the query's NORVA$ROWID column.
    // With an alias, the key column itself carries the rowid.
    if (!table->rowidAlias) {
        targets << u"rowid"_s;
        values << u"\"NORVA$ROWID\""_s;
    }
    for (const QString& column : table->columns) {
        targets << quoted(column);
        const qsizetype assigned = update.columns.indexOf(column, 0);
        // Example: for columns (id, k, v) with only k assigned, the values are "id", "NORVA$SET1",
        // "v".
        values << (assigned >= 0 ? u"\"NORVA$SET%1\""_s.arg(assigned + 1) : quoted(column));
    }

    native::run(db, "SAVEPOINT NORVA$UPDATE");
    // Deferring lets parents be deleted and reinserted without failing midway; the check comes
    // after the reinsertion.
    native::run(db, "PRAGMA defer_foreign_keys = ON");
    try {
        // WHERE 0 creates an empty table shaped like the query. The query's parameters need
        // binding even here.
        run(db, u"CREATE TEMP TABLE "_s + pending + u" AS SELECT * FROM ("_s + update.query + u") WHERE 0"_s, bind);
        run(db, u"INSERT INTO "_s + pending + u' ' + update.query, bind);
        // The rows are counted before the originals are deleted.
        const qint64 changed = countOf(db, u"SELECT COUNT(*) FROM "_s + pending);
        run(db, u"DELETE FROM "_s + quoted(update.table) + u" WHERE rowid IN (SELECT \"NORVA$ROWID\" FROM "_s + pending +
                    u')');
        // Unique keys are checked here against the final rows only, since the old rows are already
        // gone.
        run(db, u"INSERT INTO "_s + quoted(update.table) + u" ("_s + targets.join(u", "_s) + u") SELECT "_s +
                    values.join(u", "_s) + u" FROM "_s + pending);
        run(db, u"DROP TABLE "_s + pending);
        if (pendingForeignKeys(db) != 0) {
            // A row of this table with a missing parent gives 2291. Otherwise some child elsewhere
            // lost the key it refers to, which gives 2292.
            const bool orphanRows = !rowsOf(db, u"PRAGMA foreign_key_check("_s + quoted(update.table) + u')').isEmpty();
            throw orphanRows ? OracleError(parentMissing, u"integrity constraint violated - parent key not found"_s)
                             : OracleError(childFound, u"integrity constraint violated - child record found"_s);
        }
        native::run(db, "PRAGMA defer_foreign_keys = OFF");
        native::run(db, "RELEASE NORVA$UPDATE");
        return changed;
    } catch (...) {
        // ROLLBACK TO keeps the savepoint open, so RELEASE must follow. Return codes are ignored
        // so that the first exception is the one rethrown.
        sqlite3_exec(db, "ROLLBACK TO NORVA$UPDATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA defer_foreign_keys = OFF", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE NORVA$UPDATE", nullptr, nullptr, nullptr);
        throw;
    }
}

OracleError withForeignKeyCause(sqlite3* db, const QString& sqliteText, const OracleError& error)
{
    // Only a 2291 integrity error is reconsidered.
    if (error.code() != parentMissing || !error.message().startsWith(u"integrity constraint violated"_s))
        return error;
    const bool removes = sqliteText.startsWith(u"DELETE"_s, Qt::CaseInsensitive);
    bool changesParentKey = false;
    if (sqliteText.startsWith(u"UPDATE"_s, Qt::CaseInsensitive)) {
        // An UPDATE that changes a key other rows refer to leaves children
        // behind, unless it also changes references of its own.
        static const QRegularExpression target(u"^UPDATE\\s+(\"(?:[^\"]|\"\")+\"|[^\\s]+)"_s,
                                               QRegularExpression::CaseInsensitiveOption);
        QString table = target.match(sqliteText).captured(1);
        // Example: "a""b" becomes a"b.
        if (table.startsWith(u'"'))
            table = table.mid(1, table.size() - 2).replace(u"\"\""_s, u"\""_s);
        // The statement is assumed to change a parent key unless its text mentions one of the
        // table's own referencing columns (index 3), in which case its own reference is the one at
        // fault.
        changesParentKey = true;
        for (const QStringList& key : rowsOf(db, u"PRAGMA foreign_key_list("_s + quoted(table) + u')')) {
            if (sqliteText.contains(key.at(3), Qt::CaseInsensitive))
                changesParentKey = false;
        }
    }
    if (removes || changesParentKey)
        return OracleError(childFound, u"integrity constraint violated - child record found"_s);
    return error;
}

qint64 afterFailure(sqlite3* db, sqlite3_stmt* statement, int resultCode, const sql::CompiledSql& sql,
                    const std::function<void(sqlite3_stmt*)>& bind)
{
    // The error is captured first; then the statement is reset so it no longer runs before the
    // rerun.
    OracleError failure = withForeignKeyCause(db, sql.text, native::error(db, resultCode));
    sqlite3_reset(statement);
    if (sql.update && isUniqueFailure(resultCode)) {
        // A table that cannot be served leaves the first failure to be thrown.
        if (const auto changed = updateAsOneStep(db, *sql.update, bind))
            return *changed;
    }
    throw failure;
}

}  // namespace norva::engine::constraints
