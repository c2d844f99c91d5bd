/*
 * Exercises the engine's QtSql driver end to end through the ordinary QSqlDatabase, QSqlQuery and
 * model classes. The areas covered are registration and features, placeholder parsing and binding,
 * value types and precision policies, cursor movement, transactions, error text, handle adoption,
 * threads and the catalogue. Each fixture test gets a fresh database file holding an empty table t
 * (n NUMBER, s VARCHAR2(50), d DATE); the engine's native Connection builds it, and QtSql then
 * opens it under a connection name unique to the test. Helpers run statements with failure
 * reporting and read single values, and TearDown drops the fixture's handle before removing every
 * connection the test added. AdoptedHandleTest also opens the same file through the C API and
 * hands that handle to a driver.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlIndex>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlRelationalTableModel>
#include <QSqlTableModel>
#include <QTemporaryDir>
#include <optional>
#include <thread>

#include "norva/engine/Handles.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Driver.h"
#include "norva/engine/Errors.h"
#include "norva/engine/Session.h"
#include "norva_engine.h"

namespace norva::engine {
namespace {

using namespace Qt::StringLiterals;

// Fixture shared by most tests: it makes the application object once per suite and the database
// file once per test, and TearDown removes every QtSql connection it added.
class QtDriverTest : public ::testing::Test {
protected:
    // QtSql drivers need an application object, so one is made here, but only if none exists,
    // because the registration test below deletes and recreates it. argc and argv are static
    // because QCoreApplication keeps referring to them for its whole lifetime.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "qt_driver_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);  // lives as long as the process
    }

    // The table is made through the engine's native Connection with create set, since the driver's
    // open of a missing path fails, as the missing-file test shows. That native connection is
    // closed before QtSql opens the same path, and an ASSERT here stops the test if the open
    // fails.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(u"test.norvadb"_s);
        OpenOptions options;
        options.create = true;
        auto connection = Connection::open(path_, Session::defaultSession(), options);
        connection->execute(u"CREATE TABLE t (n NUMBER, s VARCHAR2(50), d DATE)"_s);
        connection->close();
        // Gives a connection named after the test with the suffix main, which TearDown removes
        // again.
        db_ = addDatabase(u"main"_s);
        db_.setDatabaseName(path_);
        ASSERT_TRUE(db_.open()) << db_.lastError().text().toStdString();
    }

    // db_ is reset before removal because QtSql's removeDatabase warns when a QSqlDatabase for
    // that connection still exists, so the fixture's own handle has to be gone first.
    void TearDown() override
    {
        const QStringList names = connectionNames_;
        db_ = QSqlDatabase();
        for (const QString& name : names)
            QSqlDatabase::removeDatabase(name);
    }

    // Builds the connection name from the running test's name and the suffix, e.g.
    // "TransactionsCommitAndRollBack.second", so tests do not share connection names, and records
    // it for TearDown.
    QSqlDatabase addDatabase(const QString& suffix)
    {
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                             u'.' + suffix;
        connectionNames_.append(name);
        return QSqlDatabase::addDatabase(QString::fromLatin1(Driver::driverName), name);
    }

    // A second, independent QtSql connection on the same file. EXPECT is used rather than ASSERT
    // because gtest's ASSERT macros return early and so only work in functions returning void.
    QSqlDatabase openSecond()
    {
        QSqlDatabase other = addDatabase(u"second"_s);
        other.setDatabaseName(path_);
        EXPECT_TRUE(other.open()) << other.lastError().text().toStdString();
        return other;
    }

    // The static_cast holds only for connections created with the engine's driver name, as every
    // one here is; it reaches engine-only members such as connection(), adopt() and setSession().
    static Driver* driverOf(const QSqlDatabase& db) { return static_cast<Driver*>(db.driver()); }

    // Runs a statement that must succeed.
    static QSqlQuery run(const QSqlDatabase& db, const QString& sql)
    {
        QSqlQuery query(db);
        // A failure is recorded with the statement and QtSql's error text, yet the query is still
        // returned so the test goes on.
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return query;
    }

    QSqlQuery run(const QString& sql) const { return run(db_, sql); }

    // Value of the first column of the first row, or an invalid QVariant when there is no row,
    // which toInt() reads as 0.
    static QVariant scalar(const QSqlDatabase& db, const QString& sql)
    {
        QSqlQuery query = run(db, sql);
        return query.next() ? query.value(0) : QVariant();
    }

    QVariant scalar(const QString& sql) const { return scalar(db_, sql); }

    // Inserts rows with n = 1..count, leaving s and d NULL, through one prepared statement rebound
    // on each run. An ASSERT failure here ends only this helper, not the calling test.
    void insertNumbers(int count)
    {
        QSqlQuery insert(db_);
        ASSERT_TRUE(insert.prepare(u"INSERT INTO t (n) VALUES (:n)"_s));
        for (int n = 1; n <= count; ++n) {
            insert.bindValue(u":n"_s, n);
            ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
        }
    }

    // Declared before db_, so on destruction db_ goes first and the directory with its file after
    // it.
    QTemporaryDir dir_;
    QString path_;
    QSqlDatabase db_;
    QStringList connectionNames_;
};

TEST_F(QtDriverTest, LoadingTheEngineRegistersTheDriverWithItsFeatures)
{
    // Loading the engine alone must make the driver name known to QtSql.
    EXPECT_TRUE(QSqlDatabase::isDriverAvailable(QString::fromLatin1(Driver::driverName)));
    const QSqlDriver* driver = db_.driver();
    EXPECT_EQ(driver->dbmsType(), QSqlDriver::Oracle);
    for (const auto feature : {QSqlDriver::Transactions, QSqlDriver::NamedPlaceholders, QSqlDriver::PositionalPlaceholders,
                               QSqlDriver::BatchOperations, QSqlDriver::LowPrecisionNumbers})
        EXPECT_TRUE(driver->hasFeature(feature)) << feature;
    // Without QuerySize, QSqlQuery::size() of a select stays -1, as the scrollable test checks;
    // without LastInsertId QtSql offers no id of an inserted row.
    EXPECT_FALSE(driver->hasFeature(QSqlDriver::QuerySize));
    EXPECT_FALSE(driver->hasFeature(QSqlDriver::LastInsertId));
}

// QtSql forgets every driver when an application object ends; the engine's
// must be there again for the next application.
TEST(QtDriverRegistration, SurvivesTheEndOfAnApplicationObject)
{
    static int argc = 1;
    static char name[] = "qt_driver_test";
    static char* argv[] = {name, nullptr};
    const QString driver = QString::fromLatin1(Driver::driverName);
    // The first round replaces whatever application exists (deleting a null instance does
    // nothing), and the second checks that the driver comes back after a second ending too. Each
    // round opens a real file, to show the driver works and is not just listed.
    for (int round = 0; round < 2; ++round) {
        delete QCoreApplication::instance();
        new QCoreApplication(argc, argv);  // lives on for the tests that follow
        EXPECT_TRUE(QSqlDatabase::drivers().contains(driver)) << "application " << round;
        QTemporaryDir dir;
        OpenOptions options;
        options.create = true;
        // The file is created and closed natively first, so the QtSql open below finds an existing
        // database.
        Connection::open(dir.filePath(u"a.norvadb"_s), Session::defaultSession(), options)->close();
        {
            // The inner scope destroys db before removeDatabase, so no handle to the connection
            // remains when it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(driver, u"registration"_s);
            db.setDatabaseName(dir.filePath(u"a.norvadb"_s));
            EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(u"registration"_s);
    }
}

TEST_F(QtDriverTest, NamedPlaceholdersMatchTheStatementsOwnParsing)
{
    struct Case {
        const char* sql;
        QList<std::pair<QString, QVariant>> binds;
        QVariantList expected;
    };
    // Names match regardless of case and with or without the colon. :Value, :VALUE and :value are
    // one placeholder, so binding 2 gives 2 + 2 = 4 and 2, and "A" fills :a. Numeric names are
    // names too: :1 - :2 with :1 = 10 and :2 = 1 is 9, whatever order they were bound in.
    const Case cases[] = {
        {"SELECT :Value + :VALUE, :value FROM dual", {{u":value"_s, 2}}, {4, 2}},
        {"SELECT :a FROM dual", {{u"A"_s, 7}}, {7}},
        {"SELECT :1 - :2 FROM dual", {{u":2"_s, 1}, {u":1"_s, 10}}, {9}},
        // Qt's own parser would take the apostrophe of the comment for a quote
        // and rewrite the '?' inside the literal.
        {"SELECT /* it's :x */ 'why?', :n FROM dual -- :y", {{u":n"_s, 3}}, {u"why?"_s, 3}},
        // A name the statement lacks binds nothing, as in Qt's own drivers.
        {"SELECT :n FROM dual", {{u":n"_s, 1}, {u":unused"_s, 2}}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        QSqlQuery query(db_);
        ASSERT_TRUE(query.prepare(QString::fromUtf8(c.sql))) << query.lastError().text().toStdString();
        for (const auto& [name, value] : c.binds)
            query.bindValue(name, value);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
        ASSERT_TRUE(query.next());
        // Comparing as text lets an int expectation match a numeric result, 4.0 reading as "4"
        // just as 4 does.
        for (qsizetype i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(query.value(int(i)).toString(), c.expected[i].toString()) << "column " << i;
    }
}

TEST_F(QtDriverTest, BoundValuesStayVisibleThroughQt)
{
    QSqlQuery query(db_);
    ASSERT_TRUE(query.prepare(u"SELECT :a + :b FROM dual"_s));
    query.bindValue(u":a"_s, 1);
    query.bindValue(u":b"_s, 2);
    // After prepare, QtSql holds one entry per distinct placeholder, so both bound values can be
    // read back by name and there are exactly two.
    EXPECT_EQ(query.boundValue(u":b"_s).toInt(), 2);
    EXPECT_EQ(query.boundValues().size(), 2);
}

TEST_F(QtDriverTest, PositionalBindingFollowsTheOrderOfDistinctPlaceholders)
{
    QSqlQuery query(db_);
    // Positions count distinct names in order of first appearance, so :a is position 0 and :b
    // position 1, and the repeated :a takes position 0's value: 1*100 + 2*10 + 1 = 121.
    ASSERT_TRUE(query.prepare(u"SELECT :a * 100 + :b * 10 + :a FROM dual"_s));
    query.addBindValue(1);
    query.addBindValue(2);
    ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 121);

    query.bindValue(1, 5);  // the other value is kept from the last run
    ASSERT_TRUE(query.exec());
    ASSERT_TRUE(query.next());
    // Position 1 is now 5 and :a keeps 1: 100 + 50 + 1 = 151.
    EXPECT_EQ(query.value(0).toInt(), 151);
}

// Qt's programs write '?' for a placeholder and bind by position; every
// value reaches its place, whatever literals and comments hold a '?'.
TEST_F(QtDriverTest, PositionalPlaceholdersTakeTheirValues)
{
    QSqlQuery insert(db_);
    // Only the three bare '?' marks are placeholders; the ones in the block comment and the line
    // comment are not, so exactly three values are bound.
    ASSERT_TRUE(insert.prepare(u"INSERT INTO t (n, s, d) VALUES (?, ? /* why? */, ?) -- or ?"_s));
    insert.addBindValue(7);
    // A '?' inside a bound value is data and is stored as written.
    insert.addBindValue(u"sete?"_s);
    insert.addBindValue(QDate(2024, 5, 17));
    ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    EXPECT_EQ(insert.numRowsAffected(), 1);
    insert.bindValue(0, 8);  // by position, the others kept
    ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();

    QSqlQuery select(db_);
    // The '?' in the quoted literal comes back as text; only the one in the WHERE clause takes a
    // value.
    ASSERT_TRUE(select.prepare(u"SELECT n, s, d, '?' FROM t WHERE n >= ? ORDER BY n"_s));
    select.addBindValue(7);
    ASSERT_TRUE(select.exec()) << select.lastError().text().toStdString();
    // Both rows carry the text and date from the first run, since the second run changed only
    // position 0.
    for (const int expected : {7, 8}) {
        ASSERT_TRUE(select.next());
        EXPECT_EQ(select.value(0).toInt(), expected);
        EXPECT_EQ(select.value(1).toString(), u"sete?"_s);
        EXPECT_EQ(select.value(2).toDate(), QDate(2024, 5, 17));
        EXPECT_EQ(select.value(3).toString(), u"?"_s);
    }
    EXPECT_FALSE(select.next());
}

// A value that finds no placeholder, or a placeholder without a value, fails
// the statement with Oracle's error and changes nothing.
TEST_F(QtDriverTest, BindsThatDoNotMatchThePlaceholdersFail)
{
    struct Case {
        const char* name;
        const char* sql;
        QList<std::pair<QString, QVariant>> named;
        QVariantList positional;
        const char* error;
    };
    // A wrong name counts as a missing one: :z matches nothing and is ignored, which leaves :s
    // unbound.
    const Case cases[] = {
        {"a positional value missing", "INSERT INTO t (n, s) VALUES (?, ?)", {}, {1}, "ORA-01008: not all variables bound"},
        {"a positional value too many", "INSERT INTO t (n) VALUES (?)", {}, {1, 2},
         "ORA-01036: illegal variable name/number"},
        {"a named value missing", "INSERT INTO t (n, s) VALUES (:n, :s)", {{u":n"_s, 1}}, {},
         "ORA-01008: not all variables bound"},
        {"a wrong name", "INSERT INTO t (n, s) VALUES (:n, :s)", {{u":n"_s, 1}, {u":z"_s, u"x"_s}}, {},
         "ORA-01008: not all variables bound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSqlQuery query(db_);
        ASSERT_TRUE(query.prepare(QString::fromUtf8(c.sql)));
        for (const auto& [name, value] : c.named)
            query.bindValue(name, value);
        for (const QVariant& value : c.positional)
            query.addBindValue(value);
        // Every case must fail as a statement error and leave t empty; the count is checked after
        // each case, so a stray insert shows up in the case that made it.
        EXPECT_FALSE(query.exec());
        EXPECT_EQ(query.lastError().databaseText(), QString::fromUtf8(c.error));
        EXPECT_EQ(query.lastError().type(), QSqlError::StatementError);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t"_s).toInt(), 0);
    }

    // Without prepare() a '?' is what Oracle makes of it.
    QSqlQuery direct(db_);
    // Without prepare the text reaches the engine with its '?' intact, and the engine rejects it
    // as an invalid character.
    EXPECT_FALSE(direct.exec(u"INSERT INTO t (n) VALUES (?)"_s));
    EXPECT_EQ(direct.lastError().databaseText(), u"ORA-00911: invalid character"_s);
}

TEST_F(QtDriverTest, TypedValuesRoundTrip)
{
    const QDateTime moment(QDate(2024, 2, 29), QTime(13, 45, 10));
    struct Case {
        const char* name;
        const char* column;
        QVariant bound;
        QVariant expected;  // invalid: NULL
    };
    // Each case inserts the bound value into its column and reads it back, expecting the stated
    // type and value. A double-typed null QVariant still binds NULL, and the largest quint64,
    // having no qint64 form, comes back as a double.
    const Case cases[] = {
        {"integer", "n", qlonglong(42), 42.0},  // NUMBER without precision: a double, as every row of it
        {"double", "n", 2.5, 2.5},
        {"text", "s", u"Ação"_s, u"Ação"_s},
        {"empty text is NULL", "s", u""_s, QVariant()},
        {"null", "s", QVariant(), QVariant()},
        {"typed null", "n", QVariant(QMetaType::fromType<double>()), QVariant()},
        {"date", "d", QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"date and time", "d", moment, moment},
        // Oracle completes a date given without its day with the first day
        // of the current month.
        {"time alone", "d", QTime(13, 45, 10),
         QDateTime(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1), QTime(13, 45, 10))},
        {"unsigned beyond qint64", "n", qulonglong(18446744073709551615ULL), 18446744073709551615.0},
    };
    // Both queries are reused across cases; insert is prepared anew each time because the column
    // name is part of its text.
    QSqlQuery insert(db_);
    QSqlQuery select(db_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing t first leaves only this case's row for the select.
        run(u"DELETE FROM t"_s);
        ASSERT_TRUE(insert.prepare(u"INSERT INTO t (%1) VALUES (:v)"_s.arg(QString::fromLatin1(c.column))));
        insert.bindValue(u":v"_s, c.bound);
        ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
        EXPECT_EQ(insert.numRowsAffected(), 1);

        ASSERT_TRUE(select.exec(u"SELECT %1 FROM t"_s.arg(QString::fromLatin1(c.column))));
        ASSERT_TRUE(select.next());
        if (!c.expected.isValid()) {
            EXPECT_TRUE(select.isNull(0));
            EXPECT_TRUE(select.value(0).isNull());
        } else {
            EXPECT_FALSE(select.isNull(0));
            // The type is checked separately because QVariant equality compares numbers across
            // types, so 42 would otherwise equal 42.0.
            EXPECT_EQ(select.value(0).metaType(), c.expected.metaType());
            EXPECT_EQ(select.value(0), c.expected);
        }
    }
}

// A computed column's type is its first value's: a number as a double (a
// later row may not be whole), a date plus days as a date-time.
TEST_F(QtDriverTest, ComputedValuesArriveTyped)
{
    QSqlQuery select(db_);
    ASSERT_TRUE(select.prepare(u"SELECT 7/2, 10/5, DATE '2024-02-28' + 1 + 1/24, :texto * 2, "
                               u"DATE '2024-03-01' - DATE '2024-02-28' FROM DUAL"_s));
    select.bindValue(u":texto"_s, u"2.5"_s);
    ASSERT_TRUE(select.exec()) << select.lastError().text().toStdString();
    ASSERT_TRUE(select.next());
    // Worked values: 7/2 = 3.5; 10/5 is whole yet still the double 2.0; 2024-02-28 plus one day
    // plus one hour is 2024-02-29 01:00, a leap day; the text '2.5' times 2 becomes 5.0; and
    // 2024-03-01 minus 2024-02-28 is 2 days in a leap year.
    const QVariant expected[] = {3.5, 2.0, QDateTime(QDate(2024, 2, 29), QTime(1, 0)), 5.0, 2.0};
    for (int column = 0; column < int(std::size(expected)); ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(select.value(column).metaType(), expected[column].metaType());
        EXPECT_EQ(select.value(column), expected[column]);
    }
}

TEST_F(QtDriverTest, ScrollableQueryRevisitsRowsItHasRead)
{
    insertNumbers(5);
    QSqlQuery query(db_);
    ASSERT_TRUE(query.exec(u"SELECT n FROM t ORDER BY n"_s));
    EXPECT_TRUE(query.isSelect());
    // Without the QuerySize feature the row count is unknown before reading, and a select reports
    // no affected rows.
    EXPECT_EQ(query.size(), -1);
    EXPECT_EQ(query.numRowsAffected(), -1);

    ASSERT_TRUE(query.next());
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 2);
    ASSERT_TRUE(query.previous());
    EXPECT_EQ(query.value(0).toInt(), 1);
    // previous() from the first row leaves the query before the first row and returns false.
    EXPECT_FALSE(query.previous());
    EXPECT_EQ(query.at(), QSql::BeforeFirstRow);
    // seek is zero-based: index 3 is the fourth row, n = 4.
    ASSERT_TRUE(query.seek(3));
    EXPECT_EQ(query.value(0).toInt(), 4);
    ASSERT_TRUE(query.first());
    EXPECT_EQ(query.value(0).toInt(), 1);
    ASSERT_TRUE(query.last());
    EXPECT_EQ(query.at(), 4);
    EXPECT_EQ(query.value(0).toInt(), 5);
    EXPECT_FALSE(query.next());
    ASSERT_TRUE(query.previous());  // from after the last row back onto it
    EXPECT_EQ(query.value(0).toInt(), 5);
    // Five rows have only indexes 0 to 4, so seek(5) fails.
    EXPECT_FALSE(query.seek(5));
    ASSERT_TRUE(query.seek(2));
    EXPECT_EQ(query.value(0).toInt(), 3);
}

TEST_F(QtDriverTest, ForwardOnlyQueryOnlyMovesAhead)
{
    insertNumbers(4);
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    ASSERT_TRUE(query.exec(u"SELECT n FROM t ORDER BY n"_s));
    ASSERT_TRUE(query.next());
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 2);
    // Once a forward-only query is past the first row, it refuses to go back to it.
    EXPECT_FALSE(query.first());
    ASSERT_TRUE(query.seek(3));  // skips a row
    EXPECT_EQ(query.value(0).toInt(), 4);
    EXPECT_FALSE(query.next());

    // Running again starts a new cursor; last() then reads forward to the final row, index 3 of
    // four.
    ASSERT_TRUE(query.exec(u"SELECT n FROM t ORDER BY n"_s));
    ASSERT_TRUE(query.next());
    ASSERT_TRUE(query.last());
    EXPECT_EQ(query.at(), 3);
    EXPECT_EQ(query.value(0).toInt(), 4);
    EXPECT_FALSE(query.isNull(0));

    ASSERT_TRUE(query.exec(u"SELECT n FROM t WHERE n > 10"_s));
    EXPECT_FALSE(query.next());
    // On an empty result neither next() nor last() finds a row.
    EXPECT_FALSE(query.last());
}

TEST_F(QtDriverTest, RecordNamesColumnsWithTheirTypes)
{
    run(u"INSERT INTO t (n, s, d) VALUES (1, 'a', SYSDATE)"_s);
    QSqlQuery query(db_);
    // Unquoted names come back upper-case, so n is N and the alias computed is COMPUTED.
    ASSERT_TRUE(query.exec(u"SELECT n, s, d, s || 'x' AS computed FROM t"_s));
    ASSERT_TRUE(query.next());
    const QSqlRecord record = query.record();
    ASSERT_EQ(record.count(), 4);
    EXPECT_EQ(record.fieldName(0), u"N"_s);
    EXPECT_EQ(record.field(1).metaType(), QMetaType::fromType<QString>());
    EXPECT_EQ(record.field(2).metaType(), QMetaType::fromType<QDateTime>());
    EXPECT_EQ(record.fieldName(3), u"COMPUTED"_s);
    EXPECT_EQ(record.field(3).metaType(), QMetaType::fromType<QString>());  // from the row
    EXPECT_EQ(record.value(1).toString(), u"a"_s);

    // The table's record lists its three declared columns in order; an unknown table yields an
    // empty record rather than a failure.
    const QSqlRecord table = db_.record(u"t"_s);
    ASSERT_EQ(table.count(), 3);
    EXPECT_EQ(table.field(2).metaType(), QMetaType::fromType<QDateTime>());
    EXPECT_TRUE(db_.record(u"missing"_s).isEmpty());
}

TEST_F(QtDriverTest, NonQueryIsActiveAndTellsRowsAffected)
{
    insertNumbers(3);
    QSqlQuery query(db_);
    // Rows with n = 2 and n = 3 match, so two are affected; the query is active but has no rows to
    // step through.
    ASSERT_TRUE(query.exec(u"UPDATE t SET s = 'x' WHERE n >= 2"_s));
    EXPECT_TRUE(query.isActive());
    EXPECT_FALSE(query.isSelect());
    EXPECT_EQ(query.numRowsAffected(), 2);
    EXPECT_FALSE(query.next());
}

TEST_F(QtDriverTest, PreparedQueryRunsAgainWhileItsRowsAreHalfRead)
{
    insertNumbers(5);
    QSqlQuery query(db_);
    ASSERT_TRUE(query.prepare(u"SELECT n FROM t WHERE n >= :low ORDER BY n"_s));
    query.bindValue(u":low"_s, 2);
    ASSERT_TRUE(query.exec());
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 2);
    // Binding the name in another case replaces the earlier value, and the second exec drops the
    // half-read cursor; reading then starts again from n = 4 and ends after 5.
    query.bindValue(u":LOW"_s, 4);
    ASSERT_TRUE(query.exec());
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 4);
    ASSERT_TRUE(query.next());
    EXPECT_FALSE(query.next());
}

TEST_F(QtDriverTest, BatchBindsOneListElementPerRun)
{
    QSqlQuery query(db_);
    ASSERT_TRUE(query.prepare(u"INSERT INTO t (n, s) VALUES (:n, :tag || :n)"_s));
    // A later bindValue for a name replaces the earlier one. :n ends as {1, 2, 3}, which gives
    // three runs, and the one-element list for :tag is replaced by a single value.
    query.bindValue(u":n"_s, QVariantList{0});
    query.bindValue(u":n"_s, QVariantList{1, 2, 3});
    query.bindValue(u":tag"_s, QVariantList{u"x"_s});
    query.bindValue(u":tag"_s, u"v"_s);  // one value for every run
    ASSERT_TRUE(query.execBatch()) << query.lastError().text().toStdString();
    // Each run stores s = 'v' || n, that is v1, v2 and v3; a total of 3 shows that the replaced
    // lists added no rows.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t WHERE s = 'v' || n"_s).toInt(), 3);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t"_s).toInt(), 3);
}

TEST_F(QtDriverTest, QueryModelLoadsRowsLazily)
{
    insertNumbers(300);
    QSqlQueryModel model;
    model.setQuery(u"SELECT n FROM t ORDER BY n"_s, db_);
    ASSERT_FALSE(model.lastError().isValid()) << model.lastError().text().toStdString();
    // With no size known, the model reads only a first block of rows; canFetchMore and fetchMore
    // bring in the rest.
    EXPECT_LT(model.rowCount(), 300);
    while (model.canFetchMore())
        model.fetchMore();
    ASSERT_EQ(model.rowCount(), 300);
    EXPECT_EQ(model.data(model.index(299, 0)).toInt(), 300);
    EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 1);
}

TEST_F(QtDriverTest, TransactionsCommitAndRollBack)
{
    QSqlDatabase other = openSecond();
    ASSERT_TRUE(db_.transaction());
    run(u"INSERT INTO t (n) VALUES (1)"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t"_s).toInt(), 1);  // uncommitted, same connection
    // The second connection sees no row until the commit, and sees it afterwards.
    EXPECT_EQ(scalar(other, u"SELECT COUNT(*) FROM t"_s).toInt(), 0);
    ASSERT_TRUE(db_.commit()) << db_.lastError().text().toStdString();
    EXPECT_EQ(scalar(other, u"SELECT COUNT(*) FROM t"_s).toInt(), 1);

    ASSERT_TRUE(db_.transaction());
    run(u"INSERT INTO t (n) VALUES (2)"_s);
    ASSERT_TRUE(db_.rollback());
    // The rollback undoes only the second insert; the committed row stays.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t"_s).toInt(), 1);
}

TEST_F(QtDriverTest, TransactionFailureCarriesOracleText)
{
    ASSERT_TRUE(db_.transaction());
    EXPECT_FALSE(db_.transaction());  // no nested transactions
    // The refused transaction reports a transaction error carrying the engine's own text.
    EXPECT_EQ(db_.lastError().type(), QSqlError::TransactionError);
    EXPECT_FALSE(db_.lastError().databaseText().isEmpty());
    EXPECT_TRUE(db_.rollback());
}

TEST_F(QtDriverTest, ErrorsCarryTheOracleTextUnchanged)
{
    QSqlQuery query(db_);
    EXPECT_FALSE(query.exec(u"SELECT * FROM missing"_s));
    EXPECT_EQ(query.lastError().databaseText(), u"ORA-00942: table or view does not exist"_s);
    // The native code is the number alone, without the ORA- prefix or leading zeros.
    EXPECT_EQ(query.lastError().nativeErrorCode(), u"942"_s);
    EXPECT_EQ(query.lastError().type(), QSqlError::StatementError);

    // A block's text, with its PL/SQL framing, as the engine itself words it.
    const QString block = u"BEGIN\n  INSERT INTO t (n) VALUES (1);\n  INSERT INTO missing (n) VALUES (2);\nEND;"_s;
    QString expected;
    try {
        // The expected text comes from running the same block on the driver's native connection,
        // so the test follows the engine's wording instead of fixing it here.
        driverOf(db_)->connection()->execute(block);
    } catch (const OracleError& error) {
        expected = error.text();
    }
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_FALSE(query.exec(block));
    EXPECT_EQ(query.lastError().databaseText(), expected);
    // After both failed runs t is still empty: the block's first insert did not survive its
    // failing second one.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t"_s).toInt(), 0);
}

TEST_F(QtDriverTest, ATextWithANulByteOrASecondStatementRunsNothing)
{
    ASSERT_TRUE(QSqlQuery(db_).exec(u"INSERT INTO t (n) VALUES (1)"_s));
    // Each text is rejected whole. The count staying 1 shows that neither the DELETE before the
    // NUL byte ran, nor the second statement, which would have removed the row.
    const std::pair<QString, QString> cases[] = {
        {u"DELETE FROM t "_s + QChar(u'\0') + u" WHERE n = -1"_s, u"ORA-00911: invalid character"_s},
        {u"DELETE FROM t WHERE n = -1; DELETE FROM t"_s, u"ORA-00933: SQL command not properly ended"_s},
    };
    for (const auto& [sql, error] : cases) {
        QSqlQuery query(db_);
        EXPECT_FALSE(query.exec(sql));
        EXPECT_EQ(query.lastError().databaseText(), error);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t"_s).toInt(), 1);
    }
}

TEST_F(QtDriverTest, FailureWhileReadingRowsReachesLastError)
{
    run(u"INSERT INTO t (n, s) VALUES (1, '1')"_s);
    run(u"INSERT INTO t (n, s) VALUES (2, 'two')"_s);
    QSqlQuery query(db_);
    // No ORDER BY: SQLite would compute every row before the first, to sort.
    ASSERT_TRUE(query.exec(u"SELECT TO_NUMBER(s) FROM t"_s)) << query.lastError().text().toStdString();
    // exec succeeds and the first row, '1', converts; the second row, 'two', fails only when read,
    // so next() returns false and the failure reaches lastError.
    ASSERT_TRUE(query.next());
    EXPECT_FALSE(query.next());
    EXPECT_EQ(query.lastError().nativeErrorCode(), u"1722"_s);
    EXPECT_TRUE(query.lastError().databaseText().startsWith(u"ORA-01722"_s));
}

TEST_F(QtDriverTest, OpeningAMissingFileFailsWithOracleText)
{
    const QString absent = dir_.filePath(u"absent.norvadb"_s);
    std::optional<OracleError> expected;
    try {
        // Without create the open throws; the error it carries is what the QtSql open must report.
        Connection::open(absent, Session::defaultSession());
    } catch (const OracleError& error) {
        expected = error;
    }
    ASSERT_TRUE(expected);

    QSqlDatabase db = addDatabase(u"missing"_s);
    db.setDatabaseName(absent);
    EXPECT_FALSE(db.open());
    EXPECT_TRUE(db.isOpenError());
    EXPECT_EQ(db.lastError().type(), QSqlError::ConnectionError);
    // The driver text is fixed wording, while the database text and native code come from the
    // engine's error.
    EXPECT_EQ(db.lastError().driverText(), u"Unable to open database"_s);
    EXPECT_EQ(db.lastError().databaseText(), expected->text());
    EXPECT_EQ(db.lastError().nativeErrorCode(), QString::number(expected->code()));
}

TEST_F(QtDriverTest, OwnConnectionOffersAStableHandle)
{
    // handle() wraps a norva_db pointer; the same pointer comes back on each call and maps back to
    // the driver's own connection.
    const auto* handle = db_.driver()->handle().value<norva_db*>();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(engine::connectionOf(handle), driverOf(db_)->connection());
    EXPECT_EQ(db_.driver()->handle().value<norva_db*>(), handle);
    EXPECT_FALSE(driverOf(db_)->isAdopted());

    db_.close();
    // Closing drops the connection, and the handle becomes null with it.
    EXPECT_EQ(driverOf(db_)->connection(), nullptr);
    EXPECT_EQ(db_.driver()->handle().value<norva_db*>(), nullptr);
}

// Adds a handle opened through the C API on the fixture's file, plus a second QtSql connection
// that stays closed until a test adopts the handle.
class AdoptedHandleTest : public QtDriverTest {
protected:
    void SetUp() override
    {
        QtDriverTest::SetUp();
        // A null session and null options are passed; 0 means success, and norva_last_error gives
        // the text otherwise.
        ASSERT_EQ(norva_db_open(path_.toUtf8().constData(), nullptr, nullptr, &host_), 0) << norva_last_error();
        adopted_ = addDatabase(u"adopted"_s);
    }

    void TearDown() override
    {
        // The QtSql wrapper is released before the host's handle is closed, and the base TearDown
        // then removes every connection, the adopted one included.
        adopted_ = QSqlDatabase();
        norva_db_close(host_);
        QtDriverTest::TearDown();
    }

    // Owned by the fixture and closed in TearDown, whatever the driver did with it.
    norva_db* host_ = nullptr;
    QSqlDatabase adopted_;
};

TEST_F(AdoptedHandleTest, SharesTheHostsUncommittedWork)
{
    ASSERT_TRUE(driverOf(adopted_)->adopt(host_)) << adopted_.lastError().text().toStdString();
    EXPECT_TRUE(adopted_.isOpen());
    EXPECT_TRUE(driverOf(adopted_)->isAdopted());
    // The driver hands back the very handle it adopted.
    EXPECT_EQ(adopted_.driver()->handle().value<norva_db*>(), host_);

    engine::connectionOf(host_)->beginTransaction();
    ASSERT_EQ(norva_db_exec(host_, "INSERT INTO t (n) VALUES (7)"), 0) << norva_last_error();
    EXPECT_EQ(scalar(adopted_, u"SELECT COUNT(*) FROM t WHERE n = 7"_s).toInt(), 1);
    // db_ is a separate native connection, so the host's open transaction hides the row from it.
    EXPECT_EQ(scalar(db_, u"SELECT COUNT(*) FROM t WHERE n = 7"_s).toInt(), 0);  // another native connection

    // An insert through the adopted connection joins the host's transaction, so the host's
    // rollback removes it together with row 7.
    run(adopted_, u"INSERT INTO t (n) VALUES (8)"_s);
    EXPECT_TRUE(engine::connectionOf(host_)->inTransaction());
    engine::connectionOf(host_)->rollback();
    EXPECT_EQ(scalar(adopted_, u"SELECT COUNT(*) FROM t"_s).toInt(), 0);
}

TEST_F(AdoptedHandleTest, ClosingLetsGoWithoutClosingTheHostsHandle)
{
    ASSERT_TRUE(driverOf(adopted_)->adopt(host_));
    adopted_.close();
    EXPECT_FALSE(adopted_.isOpen());
    EXPECT_FALSE(driverOf(adopted_)->isAdopted());
    EXPECT_EQ(driverOf(adopted_)->connection(), nullptr);
    // The host's handle still runs statements after the driver has let go of it.
    EXPECT_EQ(norva_db_exec(host_, "INSERT INTO t (n) VALUES (1)"), 0) << norva_last_error();
}

TEST_F(AdoptedHandleTest, RefusesAHandleOfAnotherSession)
{
    norva_session* session = norva_session_new();
    norva_db* foreign = nullptr;
    ASSERT_EQ(norva_db_open(path_.toUtf8().constData(), session, nullptr, &foreign), 0) << norva_last_error();

    // A handle opened under a new session is refused with this text, and the connection stays
    // closed.
    EXPECT_FALSE(driverOf(adopted_)->adopt(foreign));
    EXPECT_EQ(adopted_.lastError().databaseText(), u"Database handle owned by a different session"_s);
    EXPECT_FALSE(adopted_.isOpen());
    EXPECT_EQ(driverOf(adopted_)->connection(), nullptr);

    // A driver set to that session takes it.
    driverOf(adopted_)->setSession(engine::sessionOf(session));
    EXPECT_TRUE(driverOf(adopted_)->adopt(foreign));
    // The adopted connection is closed before the handle and its session are freed.
    adopted_.close();

    norva_db_close(foreign);
    norva_session_free(session);
}

TEST_F(AdoptedHandleTest, RefusesANullHandle)
{
    EXPECT_FALSE(driverOf(adopted_)->adopt(nullptr));
    EXPECT_FALSE(adopted_.isOpen());
    // The refusal leaves an error behind.
    EXPECT_TRUE(adopted_.lastError().isValid());
}

TEST_F(AdoptedHandleTest, AdoptingReplacesAnOwnConnection)
{
    // db_ already has its own open connection; adopting puts the host's connection in its place.
    ASSERT_TRUE(driverOf(db_)->adopt(host_));
    EXPECT_TRUE(db_.isOpen());
    EXPECT_EQ(driverOf(db_)->connection(), engine::connectionOf(host_));
}

TEST_F(QtDriverTest, WorkerThreadUsesAHandedOverDatabase)
{
    // The transaction is begun on the main thread and the worker's inserts run inside it, so they
    // count as 3 on that connection and are committed only below.
    ASSERT_TRUE(db_.transaction());
    // The worker uses a copy of the QSqlDatabase object, which shares the same driver and
    // connection.
    QSqlDatabase handedOver = db_;
    int counted = -1;
    QString failure;
    // Failures are collected in failure and checked after the join; the insert loop stops at the
    // first one.
    std::thread worker([&] {
        QSqlQuery insert(handedOver);
        if (!insert.prepare(u"INSERT INTO t (n) VALUES (:n)"_s))
            failure = insert.lastError().text();
        for (int n = 1; n <= 3 && failure.isEmpty(); ++n) {
            insert.bindValue(u":n"_s, n);
            if (!insert.exec())
                failure = insert.lastError().text();
        }
        QSqlQuery count(handedOver);
        if (count.exec(u"SELECT COUNT(*) FROM t"_s) && count.next())
            counted = count.value(0).toInt();
    });
    // Joining first means failure and counted are read only after the worker has finished with
    // them.
    worker.join();
    // The copy is released so that no extra handle remains when TearDown removes the connection.
    handedOver = QSqlDatabase();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(counted, 3);
    ASSERT_TRUE(db_.commit());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t"_s).toInt(), 3);
}

TEST_F(QtDriverTest, CatalogueListsTablesAndEscapesOnlyWhatNeedsIt)
{
    run(u"CREATE VIEW v AS SELECT n FROM t"_s);
    // QSql::Tables lists tables but not views, which QSql::Views lists instead.
    const QStringList tables = db_.tables(QSql::Tables);
    EXPECT_TRUE(tables.contains(u"t"_s, Qt::CaseInsensitive));
    EXPECT_FALSE(tables.contains(u"v"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(db_.tables(QSql::Views).contains(u"v"_s, Qt::CaseInsensitive));
    run(u"CREATE TABLE \"Notas\" (n NUMBER)"_s);
    EXPECT_TRUE(db_.tables(QSql::Tables).contains(u"Notas"_s));  // a quoted name keeps its case

    // Plain names, dotted names and $ pass unchanged; a space, a keyword such as select, or a --
    // makes the name quoted; inner quotes are doubled; and a name already in quotes is kept as it
    // is.
    const std::pair<QString, QString> identifiers[] = {
        {u"T"_s, u"T"_s},
        {u"NORVA_FIS.T$1"_s, u"NORVA_FIS.T$1"_s},
        {u"my col"_s, u"\"my col\""_s},
        {u"select"_s, u"\"select\""_s},
        {u"a--b"_s, u"\"a--b\""_s},
        {u"say \"hi\""_s, u"\"say \"\"hi\"\"\""_s},
        {u"\"Quoted\""_s, u"\"Quoted\""_s},
    };
    for (const auto& [identifier, escaped] : identifiers)
        EXPECT_EQ(db_.driver()->escapeIdentifier(identifier, QSqlDriver::FieldName), escaped);
}


// Every column has one type, known to record() before the first row and kept
// by every row, nulls included: the declared one, or a computed column's
// first value's.
TEST_F(QtDriverTest, EachColumnHasOneTypeOnEveryRow)
{
    // The select below reads, in order: whole, money, plain, name, day, whole * 2 and name || 'x'.
    run(u"CREATE TABLE typed (whole NUMBER(5), money NUMBER(15,2), plain NUMBER, name VARCHAR2(10), day DATE)"_s);
    run(u"INSERT INTO typed VALUES (1, 2, 3, 'a', DATE '2024-01-02')"_s);
    // Ordered by money, this is row 1, whose NULLs make columns 0, 3, 4 and 5 null; name || 'x'
    // with a NULL name is still 'x', so column 6 is not null.
    run(u"INSERT INTO typed VALUES (NULL, 2.5, 3.25, NULL, NULL)"_s);
    // Under QtSql's default precision policy every number is a double, as
    // from Qt's Oracle driver.
    const QMetaType expected[] = {QMetaType::fromType<double>(), QMetaType::fromType<double>(),
                                  QMetaType::fromType<double>(),    QMetaType::fromType<QString>(),
                                  QMetaType::fromType<QDateTime>(), QMetaType::fromType<double>(),
                                  QMetaType::fromType<QString>()};
    for (const bool forwardOnly : {false, true}) {
        SCOPED_TRACE(forwardOnly ? "forward only" : "scrollable");
        QSqlQuery query(db_);
        query.setForwardOnly(forwardOnly);
        ASSERT_TRUE(query.exec(u"SELECT whole, money, plain, name, day, whole * 2, name || 'x' FROM typed ORDER BY money"_s));
        // The record is taken before the first next(), so each column's type must already be set
        // at that point.
        const QSqlRecord before = query.record();
        int row = 0;
        for (; query.next(); ++row) {
            for (int column = 0; column < int(std::size(expected)); ++column) {
                SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
                EXPECT_EQ(before.field(column).metaType(), expected[column]);
                EXPECT_EQ(query.value(column).metaType(), expected[column]);
                EXPECT_EQ(query.isNull(column), row == 1 && column != 1 && column != 2 && column != 6);
            }
        }
        EXPECT_EQ(row, 2);
    }
}

// Qt's numerical precision policies, as Qt documents them, for a
// NUMBER(18,5) column and a whole-number one.
TEST_F(QtDriverTest, NumbersFollowThePrecisionPolicy)
{
    run(u"CREATE TABLE amounts (amount NUMBER(18,5), whole NUMBER(9))"_s);
    run(u"INSERT INTO amounts VALUES (1850000.25, 7)"_s);
    struct Case {
        QSql::NumericalPrecisionPolicy policy;
        QVariant amount;
        QVariant whole;
    };
    // Worked values: 1850000.25 becomes 1850000 under both integer policies; HighPrecision gives
    // the amount as text to keep its digits, while the scale-0 whole column comes back as a
    // qlonglong.
    const Case cases[] = {
        {QSql::LowPrecisionDouble, 1850000.25, 7.0},
        {QSql::LowPrecisionInt64, qlonglong(1850000), qlonglong(7)},
        {QSql::LowPrecisionInt32, int(1850000), int(7)},
        {QSql::HighPrecision, u"1850000.25"_s, qlonglong(7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        QSqlQuery query(db_);
        query.setNumericalPrecisionPolicy(c.policy);
        ASSERT_TRUE(query.exec(u"SELECT amount, whole, amount * 2 FROM amounts"_s));
        // The record reports the policy's type before any row is read.
        EXPECT_EQ(query.record().field(0).metaType(), c.amount.metaType());
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).metaType(), c.amount.metaType());
        EXPECT_EQ(query.value(0), c.amount);
        EXPECT_EQ(query.value(1).metaType(), c.whole.metaType());
        EXPECT_EQ(query.value(1), c.whole);
        EXPECT_EQ(query.value(2).metaType(), c.amount.metaType());  // computed like the column
    }
}

// A table's record tells what its definition says; its name is escaped as
// Qt escapes it in the statements it makes of it.
TEST_F(QtDriverTest, TableRecordCarriesTheDefinition)
{
    run(u"CREATE TABLE \"Notas Fiscais\" (id NUMBER(6) PRIMARY KEY, name VARCHAR2(30) DEFAULT 'x' NOT NULL, "
        u"amount NUMBER(15,2) DEFAULT 0, born DATE)"_s);
    struct Field {
        const char* name;
        QMetaType type;
        QSqlField::RequiredStatus required;
        QVariant defaultValue;
        int length;
        int precision;
    };
    // Expected per field: ID is required through the primary key, and NAME through NOT NULL with
    // default 'x'. Length and precision come from NUMBER(p,s) and VARCHAR2(n); a DATE has neither,
    // reported as -1.
    const Field fields[] = {
        {"ID", QMetaType::fromType<double>(), QSqlField::Required, QVariant(), 6, 0},
        {"NAME", QMetaType::fromType<QString>(), QSqlField::Required, u"x"_s, 30, 0},
        {"AMOUNT", QMetaType::fromType<double>(), QSqlField::Optional, 0.0, 15, 2},
        {"BORN", QMetaType::fromType<QDateTime>(), QSqlField::Optional, QVariant(), -1, -1},
    };
    // The name with a space finds the same table whether quoted or not, and each field's
    // tableName() echoes the name as it was passed.
    for (const QString& name : {u"Notas Fiscais"_s, u"\"Notas Fiscais\""_s}) {
        SCOPED_TRACE(name.toStdString());
        const QSqlRecord record = db_.record(name);
        ASSERT_EQ(record.count(), int(std::size(fields)));
        for (int i = 0; i < record.count(); ++i) {
            SCOPED_TRACE(fields[i].name);
            const QSqlField field = record.field(i);
            EXPECT_EQ(field.name(), QString::fromLatin1(fields[i].name));
            EXPECT_EQ(field.metaType(), fields[i].type);
            EXPECT_EQ(field.requiredStatus(), fields[i].required);
            EXPECT_EQ(field.defaultValue(), fields[i].defaultValue);
            EXPECT_EQ(field.length(), fields[i].length);
            EXPECT_EQ(field.precision(), fields[i].precision);
            EXPECT_EQ(field.tableName(), name);
        }
        const QSqlIndex key = db_.primaryIndex(name);
        ASSERT_EQ(key.count(), 1);
        EXPECT_EQ(key.fieldName(0), u"ID"_s);
    }
    EXPECT_TRUE(db_.record(u"Notas fiscais"_s).isEmpty());  // a quoted name is exact
    EXPECT_TRUE(db_.primaryIndex(u"t"_s).isEmpty());

    run(u"INSERT INTO \"Notas Fiscais\" (id) VALUES (1)"_s);
    // The first column reaches through the alias n to its table; the literal 1 belongs to no
    // table.
    QSqlQuery query = run(u"SELECT n.id, 1 FROM \"Notas Fiscais\" n"_s);
    EXPECT_EQ(query.record().field(0).tableName(), u"Notas Fiscais"_s);
    EXPECT_TRUE(query.record().field(1).tableName().isEmpty());
}

// QSqlTableModel and QSqlRelationalTableModel find rows by the primary key:
// their edits land in the table, and a refused one reports Oracle's error.
TEST_F(QtDriverTest, TableModelEditsLand)
{
    run(u"CREATE TABLE city (id NUMBER(4) PRIMARY KEY, name VARCHAR2(20) NOT NULL)"_s);
    run(u"CREATE TABLE person (region NUMBER(2), id NUMBER(4), name VARCHAR2(20), city NUMBER(4), "
        u"PRIMARY KEY (id, region))"_s);
    run(u"INSERT INTO city VALUES (1, 'Recife')"_s);
    run(u"INSERT INTO city VALUES (2, 'Natal')"_s);
    run(u"INSERT INTO person VALUES (9, 1, 'Ana', 1)"_s);
    run(u"INSERT INTO person VALUES (9, 2, 'Bia', 1)"_s);

    // A composite key lists its fields in the order of the PRIMARY KEY clause, ID then REGION, not
    // in table order.
    const QSqlIndex key = db_.primaryIndex(u"person"_s);
    ASSERT_EQ(key.count(), 2);
    EXPECT_EQ(key.fieldName(0), u"ID"_s);
    EXPECT_EQ(key.fieldName(1), u"REGION"_s);

    QSqlRelationalTableModel people(nullptr, db_);
    people.setTable(u"person"_s);
    people.setEditStrategy(QSqlTableModel::OnManualSubmit);
    people.setRelation(3, QSqlRelation(u"city"_s, u"id"_s, u"name"_s));
    // Sorted by id, Ana is row 0 and Bia row 1.
    people.setSort(1, Qt::AscendingOrder);
    ASSERT_TRUE(people.select()) << people.lastError().text().toStdString();
    ASSERT_EQ(people.rowCount(), 2);
    EXPECT_EQ(people.data(people.index(0, 3)).toString(), u"Recife"_s);
    ASSERT_TRUE(people.setData(people.index(1, 2), u"Beatriz"_s));
    // Setting the relation column stores the city key 2, not a name.
    ASSERT_TRUE(people.setData(people.index(1, 3), 2));
    ASSERT_TRUE(people.removeRow(0));
    ASSERT_TRUE(people.submitAll()) << people.lastError().text().toStdString();
    // Only Bia's row remains, renamed and moved to city 2.
    EXPECT_EQ(scalar(u"SELECT name || '/' || city FROM person"_s).toString(), u"Beatriz/2"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM person"_s).toInt(), 1);

    QSqlTableModel cities(nullptr, db_);
    cities.setTable(u"city"_s);
    cities.setEditStrategy(QSqlTableModel::OnManualSubmit);
    ASSERT_TRUE(cities.select());
    // cities.record() gives the table's field layout with empty values, filled here by upper-case
    // field name.
    QSqlRecord added = cities.record();
    added.setValue(u"ID"_s, 3);
    added.setValue(u"NAME"_s, u"Olinda"_s);
    ASSERT_TRUE(cities.insertRecord(-1, added));
    ASSERT_TRUE(cities.submitAll()) << cities.lastError().text().toStdString();
    EXPECT_EQ(scalar(u"SELECT name FROM city WHERE id = 3"_s).toString(), u"Olinda"_s);

    // Clearing the NOT NULL name of row 0 is refused with ORA-01400, and the count shows that no
    // NULL name was written.
    ASSERT_TRUE(cities.setData(cities.index(0, 1), QVariant()));
    EXPECT_FALSE(cities.submitAll());
    EXPECT_TRUE(cities.lastError().databaseText().startsWith(u"ORA-01400"_s))
        << cities.lastError().text().toStdString();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM city WHERE name IS NULL"_s).toInt(), 0);
}

TEST_F(QtDriverTest, DroppingAColumnKeepsTheOtherColumnsRules)
{
    run(u"CREATE TABLE shrinking (keep NUMBER(5,1), gone VARCHAR2(3), day DATE)"_s);
    run(u"INSERT INTO shrinking VALUES (1.25, 'abc', DATE '2024-01-01')"_s);
    run(u"ALTER TABLE shrinking DROP COLUMN gone"_s);
    // After the drop the record lists the two remaining columns.
    EXPECT_EQ(db_.record(u"shrinking"_s).count(), 2);
    run(u"INSERT INTO shrinking (keep) VALUES (2.26)"_s);
    EXPECT_EQ(scalar(u"SELECT SUM(keep) FROM shrinking"_s).toDouble(), 3.6);  // 1.3 + 2.3: rounded to the scale
    QSqlQuery query(db_);
    // NUMBER(5,1) allows four digits before the point, so 123456 still fails with ORA-01438 after
    // the drop.
    EXPECT_FALSE(query.exec(u"INSERT INTO shrinking (keep) VALUES (123456)"_s));
    EXPECT_TRUE(query.lastError().databaseText().startsWith(u"ORA-01438"_s)) << query.lastError().text().toStdString();

    EXPECT_FALSE(query.exec(u"ALTER TABLE shrinking DROP COLUMN nosuch"_s));
    // Dropping an absent column fails with an ordinary error, not an internal one, and leaves
    // keep's rules and the table's columns as they were.
    EXPECT_FALSE(query.lastError().databaseText().startsWith(u"ORA-00600"_s)) << query.lastError().text().toStdString();
    EXPECT_FALSE(query.exec(u"INSERT INTO shrinking (keep) VALUES (123456)"_s));  // its rules stay
    EXPECT_FALSE(query.exec(u"INSERT INTO shrinking (nosuch) VALUES (1)"_s));
    // The unknown column is reported with its name upper-cased.
    EXPECT_EQ(query.lastError().databaseText(), u"ORA-00904: \"NOSUCH\": invalid identifier"_s);
}

}  // namespace
}  // namespace norva::engine
