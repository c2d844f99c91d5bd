// What the QtSql driver costs over SQLite's C API: the same rows (a number, a
// text, a date) inserted in one transaction through a prepared statement and
// read back forward-only, once through QSqlQuery on the engine's driver and
// once through sqlite3 directly, on the same kind of file in the same run.
//
// Qt's own SQLite driver (QSQLITE, Debian's libqt6sql6-sqlite) does the same
// work as a peer: what a Qt program would pay without the engine's dialect.
//
// NORVA_BENCH_ROWS sets the row count (default 1000000); the run ends with
// the ratios of driver time to raw time and to the peer's time.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "norva/engine/Driver.h"
#include "Timings.h"

namespace {

norva::bench::Timings timings;

// A cycle of distinct values, ready in each side's own form so that neither
// loop measures making them.
constexpr int distinctValues = 1000;

// Each index i holds one value in two forms: texts and dates for the QtSql side, rawTexts and
// rawDates for the sqlite3 side, so rows i and i + 1000 get the same text and date.
struct Inputs {
    std::vector<QString> texts;
    std::vector<QDate> dates;
    std::vector<std::string> rawTexts;
    std::vector<std::string> rawDates;

    Inputs()
    {
        const QDate first(2020, 1, 1);
        for (int i = 0; i < distinctValues; ++i) {
            texts.push_back(QStringLiteral("Lançamento %1").arg(i));
            dates.push_back(first.addDays(i));
            rawTexts.push_back(texts.back().toStdString());
            // The raw date is ready text in a fixed layout, e.g. i = 0 gives "2020-01-01
            // 00:00:00", 19 characters that rawRead takes apart at fixed offsets; the text is
            // UTF-8, so the "ç" counts two bytes in its length.
            rawDates.push_back(dates.back().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString());
        }
    }
};

const Inputs& inputs()
{
    // Built on the first call only and shared by every bench after it.
    static const Inputs values;
    return values;
}

int rowCount()
{
    const char* text = std::getenv("NORVA_BENCH_ROWS");
    // A missing, non-numeric, zero or negative value falls back to the default: "abc" or "-5" both
    // give 1000000.
    const int rows = text ? std::atoi(text) : 0;
    return rows > 0 ? rows : 1000000;
}

const QTemporaryDir& workDir()
{
    // Every bench file lives here, and the directory is removed with its contents when the program
    // ends.
    static const QTemporaryDir dir;
    return dir;
}

void check(sqlite3* db, int rc)
{
    // sqlite3_step reports success as SQLITE_DONE or SQLITE_ROW, so both pass along with
    // SQLITE_OK.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

sqlite3* openRaw(const QString& path)
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr));
    // The settings the engine gives every connection.
    check(db, sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON", nullptr,
                           nullptr, nullptr));
    return db;
}

QString freshFile(const char* name)
{
    const QString path = workDir().filePath(QString::fromLatin1(name));
    // A WAL database keeps its -wal and -shm files beside it; all three go so that each insert
    // starts on an empty table and not on a previous iteration's rows.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QString::fromLatin1(suffix));
    sqlite3* db = openRaw(path);
    // The column types are the engine's dialect; SQLite takes any type name, giving VARCHAR2 text
    // affinity and NUMBER and DATE numeric affinity, so date text that is not a number stays text.
    check(db, sqlite3_exec(db, "CREATE TABLE t (n NUMBER, s VARCHAR2(50), d DATE)", nullptr, nullptr, nullptr));
    sqlite3_close(db);
    return path;
}

void rawInsert(const QString& path, int rows)
{
    const Inputs& in = inputs();
    sqlite3* db = openRaw(path);
    sqlite3_stmt* insert = nullptr;
    // One transaction around all rows, as driverInsert has, so both sides pay a single commit.
    check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
    check(db, sqlite3_prepare_v2(db, "INSERT INTO t (n, s, d) VALUES (?1, ?2, ?3)", -1, &insert, nullptr));
    for (int i = 0; i < rows; ++i) {
        const std::string& text = in.rawTexts[size_t(i % distinctValues)];
        const std::string& date = in.rawDates[size_t(i % distinctValues)];
        sqlite3_bind_int64(insert, 1, i);
        // SQLITE_STATIC is sound here: the strings belong to the static Inputs and outlive each
        // step.
        sqlite3_bind_text(insert, 2, text.data(), int(text.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, date.data(), int(date.size()), SQLITE_STATIC);
        check(db, sqlite3_step(insert));
        // The reset readies the statement for the next row; all three values are bound again in
        // each iteration.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

void rawRead(const QString& path, int rows)
{
    sqlite3* db = openRaw(path);
    sqlite3_stmt* select = nullptr;
    check(db, sqlite3_prepare_v2(db, "SELECT n, s, d FROM t", -1, &select, nullptr));
    // A C program that reads rows keeps their values: the number, a copy of
    // the text and the date's fields, as the driver's caller gets them.
    struct DateFields {
        int year, month, day, hour, minute, second;
    };
    // Reads `count` ASCII digits with no checks, e.g. "2020" gives 2020; it relies on the fixed
    // layout written by rawInsert.
    auto digits = [](const unsigned char* p, int count) {
        int value = 0;
        for (int i = 0; i < count; ++i)
            value = value * 10 + (p[i] - '0');
        return value;
    };
    std::string text;
    int read = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_int64(select, 0));
        // The text pointer is fetched before its byte count, and the copy goes into one reused
        // string so the loop does not allocate a new one per row.
        text.assign(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)), size_t(sqlite3_column_bytes(select, 1)));
        benchmark::DoNotOptimize(text);
        const unsigned char* d = sqlite3_column_text(select, 2);
        // Offsets 0, 5, 8, 11, 14 and 17 match "yyyy-MM-dd hh:mm:ss", e.g. "2020-01-01 00:00:00"
        // gives 2020, 1, 1, 0, 0, 0.
        DateFields date{digits(d, 4), digits(d + 5, 2), digits(d + 8, 2), digits(d + 11, 2), digits(d + 14, 2), digits(d + 17, 2)};
        benchmark::DoNotOptimize(date);
        ++read;
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    // A short count means the loop ended early, since sqlite3_step results other than SQLITE_ROW
    // simply stop it.
    if (read != rows)
        throw std::runtime_error("raw read lost rows");
}

const QString peerDriver = QStringLiteral("QSQLITE");

// One QtSql connection on the engine's driver (or the peer's), removed when
// done.
class DriverDatabase {
public:
    // Only one connection name is used, so a DriverDatabase must be gone before the next is made.
    explicit DriverDatabase(const QString& path, const QString& driver = QString::fromLatin1(norva::engine::Driver::driverName))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name_);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        // Only the peer is given these settings here, so both drivers run with the same journal
        // mode and sync level.
        if (driver == peerDriver) {
            // The settings the engine gives every connection.
            QSqlQuery pragmas(db);
            for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"})
                pragmas.exec(QString::fromLatin1(pragma));
        }
    }
    // Any QSqlQuery on the connection must be destroyed first, which is why driverInsert and
    // driverRead keep theirs in an inner block.
    ~DriverDatabase() { QSqlDatabase::removeDatabase(name_); }
    // false: hands back the open connection without trying to open it again.
    QSqlDatabase get() const { return QSqlDatabase::database(name_, false); }

private:
    const QString name_ = QStringLiteral("bench");
};

void failOn(const QSqlQuery& query)
{
    throw std::runtime_error(query.lastError().text().toStdString());
}

void driverInsert(const QString& path, int rows, const QString& driver)
{
    const Inputs& in = inputs();
    DriverDatabase database(path, driver);
    QSqlDatabase db = database.get();
    db.transaction();
    {
        QSqlQuery insert(db);
        if (!insert.prepare(QStringLiteral("INSERT INTO t (n, s, d) VALUES (:n, :s, :d)")))
            failOn(insert);
        // The placeholder names are made once, so the loop times binding and not string building.
        const QString n = QStringLiteral(":n"), s = QStringLiteral(":s"), d = QStringLiteral(":d");
        for (int i = 0; i < rows; ++i) {
            insert.bindValue(n, i);
            insert.bindValue(s, in.texts[size_t(i % distinctValues)]);
            // The date goes in as a QDate, so the driver's own conversion is timed, while the raw
            // side binds text that is already formatted.
            insert.bindValue(d, in.dates[size_t(i % distinctValues)]);
            if (!insert.exec())
                failOn(insert);
        }
    }
    if (!db.commit())
        throw std::runtime_error(db.lastError().text().toStdString());
}

void driverRead(const QString& path, int rows, const QString& driver)
{
    DriverDatabase database(path, driver);
    int read = 0;
    {
        QSqlQuery select(database.get());
        // Forward-only keeps QSqlQuery from holding rows for going back, so the read walks the
        // rows once, as the sqlite3_step loop does.
        select.setForwardOnly(true);
        if (!select.exec(QStringLiteral("SELECT n, s, d FROM t")))
            failOn(select);
        while (select.next()) {
            // Each value is taken in the type its caller would use, matching what rawRead keeps
            // per row.
            benchmark::DoNotOptimize(select.value(0).toLongLong());
            benchmark::DoNotOptimize(select.value(1).toString());
            benchmark::DoNotOptimize(select.value(2).toDateTime());
            ++read;
        }
    }
    if (read != rows)
        throw std::runtime_error("driver read lost rows");
}

const QString& readFile()
{
    // The read file is filled once, with rowCount rows, by the raw insert, and every read bench
    // reads that same file.
    static const QString path = [] {
        const QString file = freshFile("read.db");
        rawInsert(file, rowCount());
        return file;
    }();
    return path;
}

template <typename Work>
void measure(benchmark::State& state, const char* name, Work work)
{
    const int rows = rowCount();
    timings.measure(state, name, [] {}, [&] { work(rows); });
    // Counts every row the iterations handled; the library reports it as a rate per second.
    state.counters["rows/s"] = benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void rawInsertBench(benchmark::State& state)
{
    // The file is remade inside the timed work, so every insert bench pays the same table
    // creation.
    measure(state, "raw insert", [](int rows) { rawInsert(freshFile("raw.db"), rows); });
}

void driverInsertBench(benchmark::State& state)
{
    measure(state, "driver insert", [](int rows) {
        driverInsert(freshFile("driver.db"), rows, QString::fromLatin1(norva::engine::Driver::driverName));
    });
}

void peerInsertBench(benchmark::State& state)
{
    measure(state, "peer insert", [](int rows) { driverInsert(freshFile("peer.db"), rows, peerDriver); });
}

void rawReadBench(benchmark::State& state)
{
    // Calling readFile first builds the read file outside the timed work.
    readFile();
    measure(state, "raw read", [](int rows) { rawRead(readFile(), rows); });
}

void driverReadBench(benchmark::State& state)
{
    readFile();
    measure(state, "driver read", [](int rows) {
        driverRead(readFile(), rows, QString::fromLatin1(norva::engine::Driver::driverName));
    });
}

void peerReadBench(benchmark::State& state)
{
    readFile();
    measure(state, "peer read", [](int rows) { driverRead(readFile(), rows, peerDriver); });
}

void printRatios()
{
    // Prints a ratio only when both means are positive, which also keeps a zero out of the
    // division.
    const auto ratio = [&](const char* label, double driver, double raw) {
        if (driver > 0 && raw > 0)
            std::printf("driver overhead ratio %-6s %.2f\n", label, driver / raw);
    };
    const double driverInsertTime = timings.mean("driver insert"), rawInsertTime = timings.mean("raw insert");
    const double driverReadTime = timings.mean("driver read"), rawReadTime = timings.mean("raw read");
    ratio("insert", driverInsertTime, rawInsertTime);
    ratio("read", driverReadTime, rawReadTime);
    // Total over total, e.g. driver 1.3 s + 1.1 s against raw 1.0 s + 0.9 s gives 2.4 / 1.9 =
    // 1.26, within the 1.3 target.
    if (driverInsertTime > 0 && driverReadTime > 0 && rawInsertTime > 0 && rawReadTime > 0)
        std::printf("driver overhead ratio: %.2f (target <= 1.3)\n",
                    (driverInsertTime + driverReadTime) / (rawInsertTime + rawReadTime));

    const double peerInsertTime = timings.mean("peer insert"), peerReadTime = timings.mean("peer read");
    const auto overPeer = [&](const char* label, double driver, double peer) {
        if (driver > 0 && peer > 0)
            std::printf("driver over Qt's SQLite driver %-6s %.2f\n", label, driver / peer);
    };
    overPeer("insert", driverInsertTime, peerInsertTime);
    overPeer("read", driverReadTime, peerReadTime);
    // A target below 1 asks the engine's driver to beat Qt's own driver on the same work.
    if (driverInsertTime > 0 && driverReadTime > 0 && peerInsertTime > 0 && peerReadTime > 0)
        std::printf("driver over Qt's SQLite driver: %.2f (target < 1)\n",
                    (driverInsertTime + driverReadTime) / (peerInsertTime + peerReadTime));
}

}  // namespace

int main(int argc, char** argv)
{
    // Runs first so that the library takes its own flags out of argc and argv before Qt sees them.
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    norva::engine::Driver::registerDriver();

    // Raw, driver and peer runs alternate so that all meet the same machine state.
    using Bench = void (*)(benchmark::State&);
    // Without the peer, its benches are never registered and overPeer prints nothing.
    const bool peer = QSqlDatabase::isDriverAvailable(peerDriver);
    if (!peer)
        std::printf("Qt's SQLite driver is not installed (libqt6sql6-sqlite): no peer ratios\n");
    const std::tuple<const char*, Bench, bool> benches[] = {{"insert/raw", rawInsertBench, true},
                                                            {"insert/driver", driverInsertBench, true},
                                                            {"insert/peer", peerInsertBench, peer},
                                                            {"read/raw", rawReadBench, true},
                                                            {"read/driver", driverReadBench, true},
                                                            {"read/peer", peerReadBench, peer}};
    // Benches run in the order they are registered: each phase does raw, then driver, then peer.
    for (const auto& [name, bench, wanted] : benches) {
        if (wanted)
            benchmark::RegisterBenchmark(name, bench)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    // Runs after all benches, because it reads every mean they recorded.
    printRatios();
    benchmark::Shutdown();
    return 0;
}
