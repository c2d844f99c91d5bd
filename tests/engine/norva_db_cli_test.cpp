// The norva-db shell, run as a program on a database made here: statements
// from arguments and from standard input, binds, the printed results, errors
// and exit codes.
#include "EngineFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

// What one run of the program left: its exit code, or -1 when norvaDb could not start it or it did
// not exit normally, and its standard output and error decoded as UTF-8.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

class NorvaDbShell : public EngineTest {
protected:
    // QCoreApplication keeps references to argc and argv for its whole life, so both are static.
    // The instance check leaves an application that already exists in place rather than making a
    // second one.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "norva_db_cli_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);  // QProcess wants one; lives as long as the process
    }

    // Every test starts from an ITEM table holding only the row with ID 1, which is why the
    // failure and bind checks expect ids() to read "1" or "1;2".
    void SetUp() override
    {
        EngineTest::SetUp();
        exec(u"CREATE TABLE ITEM (ID NUMBER PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(12,2), DATA DATE)"_s);
        exec(u"INSERT INTO ITEM (ID, NOME) VALUES (1, 'um')"_s);
    }

    // Start and finish are awaited with no time limit (-1). Writing the input and then closing the
    // write channel gives the program end of input even when the input is empty, so a run that
    // reads standard input ends instead of waiting. A program that fails to start yields the
    // default Outcome.
    static Outcome norvaDb(const QStringList& arguments, const QString& input = {})
    {
        QProcess process;
        process.start(QStringLiteral(NORVA_DB_PATH), arguments);
        if (!process.waitForStarted(-1))
            return {};
        process.write(input.toUtf8());
        process.closeWriteChannel();
        process.waitForFinished(-1);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    // norva-db sql on the test database.
    Outcome sql(const QStringList& arguments, const QString& input = {})
    {
        // FILE comes right after the command and the case's arguments after it, so options such as
        // --bind and --serveroutput are given after the file name.
        return norvaDb(QStringList{u"sql"_s, path_} + arguments, input);
    }

    // A new database for the next case of a table.
    void startAgain()
    {
        // The connection is closed before the main file and its -wal and -shm companions are
        // removed, so the next database shares no file with the previous case's. SetUp then
        // rebuilds ITEM with its single row.
        db_->close();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path_ + QLatin1StringView(suffix));
        SetUp();
    }

    QString ids() { return query(u"SELECT ID FROM ITEM ORDER BY ID"_s); }
};

// One run of the shell. Results print as a header of column names and then one line per row, with
// fields split by tabs and NULL shown as an empty field, as in "3\t\n" for a row whose NOME is
// NULL.
struct ScriptCase {
    const char* what;
    QStringList arguments;
    QString input;
    QString expected;
};

TEST_F(NorvaDbShell, RunsStatementsFromArgumentsOrStandardInput)
{
    // Several cases insert ID 2 or 3, so each one needs its own database. In the end-of-input case
    // the block runs but prints nothing, so only the first query's rows appear. In the last case
    // 'antes' runs before SET SERVEROUTPUT ON and 'depois' after it is turned off, so only 42 is
    // printed.
    const ScriptCase cases[] = {
        {"arguments run in order",
         {u"INSERT INTO ITEM (ID, NOME) VALUES (2, 'ação')"_s, u"SELECT ID, NOME FROM ITEM ORDER BY ID"_s},
         {},
         u"ID\tNOME\n1\tum\n2\tação\n"_s},
        {"an argument may be a block",
         {u"BEGIN\n  INSERT INTO ITEM (ID) VALUES (2);\n  INSERT INTO ITEM (ID) VALUES (3);\nEND;"_s,
          u"SELECT COUNT(*) AS N FROM ITEM"_s},
         {},
         u"N\n3\n"_s},
        {"';' ends each statement; blanks and comments between are ignored",
         {},
         u"\n  -- first the row\nINSERT INTO ITEM (ID, NOME) VALUES (2, 'dois');\n\n/* then */ SELECT NOME\n"
         u"  FROM ITEM WHERE ID = 2;  SELECT ID FROM ITEM WHERE ID = 1;\n\n"_s,
         u"NOME\ndois\nID\n1\n"_s},
        {"';' inside string literals, quoted identifiers and comments ends nothing",
         {},
         u"INSERT INTO ITEM (ID, NOME) VALUES (2, 'a;b ''c;''');\n"
         u"SELECT NOME AS \"x;y\" -- a comment; with a semicolon\n/* and ; here\n/\n*/ FROM ITEM WHERE ID = 2;\n"_s,
         u"x;y\na;b 'c;'\n"_s},
        {"a block runs until a line holding only '/'",
         {},
         u"begin\n  INSERT INTO ITEM (ID, NOME) VALUES (2, 'x;y');\n  INSERT INTO ITEM (ID) VALUES (3);\nEND;\n  /  \n"
         u"SELECT ID, NOME FROM ITEM ORDER BY ID;\n"_s,
         u"ID\tNOME\n1\tum\n2\tx;y\n3\t\n"_s},
        {"a block's '/' line inside a string literal ends nothing",
         {},
         u"BEGIN\n  INSERT INTO ITEM (ID, NOME) VALUES (2, '\n/\n');\nEND;\n/\nSELECT LENGTH(NOME) AS L FROM ITEM WHERE ID = 2;\n"_s,
         u"L\n3\n"_s},
        {"the end of input ends a block or a statement",
         {},
         u"SELECT ID FROM ITEM;\nBEGIN\n  INSERT INTO ITEM (ID) VALUES (2);\nEND;"_s,
         u"ID\n1\n"_s},
        {"a statement without ';' at the end of input runs",
         {},
         u"SELECT NOME FROM ITEM"_s,
         u"NOME\num\n"_s},
        {"a '/' line after a statement ends it and runs nothing twice",
         {},
         u"INSERT INTO ITEM (ID) VALUES (2)\n/\nINSERT INTO ITEM (ID) VALUES (3);\n/\nSELECT COUNT(*) AS N FROM ITEM;\n"_s,
         u"N\n3\n"_s},
        {"a word that merely starts with BEGIN is no block",
         {},
         u"SELECT 1 AS BEGINNING FROM DUAL; SELECT 2 AS X FROM DUAL;\n"_s,
         u"BEGINNING\n1\nX\n2\n"_s},
        {"a query without rows prints its header",
         {u"SELECT ID FROM ITEM WHERE ID < 0"_s},
         {},
         u"ID\n"_s},
        {"nothing to run prints nothing",
         {},
         u"\n;\n  \n-- only a comment\n"_s,
         {}},
        {"DBMS_OUTPUT is shown after its block with --serveroutput",
         {u"--serveroutput"_s, u"BEGIN FOR i IN 1..2 LOOP DBMS_OUTPUT.PUT_LINE('linha ' || i); END LOOP; END;"_s,
          u"SELECT ID FROM ITEM"_s},
         {},
         u"linha 1\nlinha 2\nID\n1\n"_s},
        {"DBMS_OUTPUT is not shown without it",
         {u"BEGIN DBMS_OUTPUT.PUT_LINE('oculto'); END;"_s},
         {},
         {}},
        {"set serveroutput on and off between statements",
         {},
         u"BEGIN DBMS_OUTPUT.PUT_LINE('antes'); END;\n/\nSET SERVEROUTPUT ON\n"
         u"DECLARE\n  n NUMBER := 2;\nBEGIN\n  DBMS_OUTPUT.PUT_LINE(n * 21);\nEND;\n/\nset serveroutput off;\n"
         u"BEGIN DBMS_OUTPUT.PUT_LINE('depois'); END;\n/\n"_s,
         u"42\n"_s},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.what);
        startAgain();
        const Outcome outcome = sql(c.arguments, c.input);
        EXPECT_EQ(outcome.err, QString());
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.out, c.expected);
    }
}

// Traced through the expected text: 2.5 prints as "2.5" and 5 as "5", -0.25 as "-.25" and its
// double as "-.5" with no leading zero. NULL NOME and DATA are empty fields, and a DATE always
// shows its time, "00:00:00" when none was given.
TEST_F(NorvaDbShell, PrintsValuesAsOracleToolsShowThem)
{
    exec(u"INSERT INTO ITEM VALUES (2, NULL, 2.5, TO_DATE('01/03/2026 13:45:09', 'DD/MM/YYYY HH24:MI:SS'))"_s);
    exec(u"INSERT INTO ITEM VALUES (3, 'três', 5, DATE '2026-03-01')"_s);
    exec(u"INSERT INTO ITEM VALUES (4, 'x', -0.25, NULL)"_s);
    const Outcome outcome = sql({u"SELECT ID, NOME, VALOR, DATA, VALOR * 2 AS DOBRO FROM ITEM WHERE ID > 1 ORDER BY ID"_s});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, u"ID\tNOME\tVALOR\tDATA\tDOBRO\n"
                           u"2\t\t2.5\t2026-03-01 13:45:09\t5\n"
                           u"3\ttrês\t5\t2026-03-01 00:00:00\t10\n"
                           u"4\tx\t-.25\t\t-.5\n"_s);
}

struct BindCase {
    const char* what;
    QString bind;
    QString query;
    QString expected;  // the single field the query prints
};

TEST_F(NorvaDbShell, BindsEachKindOfValue)
{
    // Row 2 gives the date cases a DATE to match. The bind "007.50" becomes "7.5" because a value
    // that reads as a number is bound as a number unless it is prefixed with text:.
    exec(u"INSERT INTO ITEM (ID, NOME, DATA) VALUES (2, '007', DATE '2026-03-01')"_s);
    const BindCase cases[] = {
        {"a number", u"n=1"_s, u"SELECT NOME FROM ITEM WHERE ID = :n"_s, u"um"_s},
        {"a decimal number", u"n=2.5"_s, u"SELECT :n * 2 FROM DUAL"_s, u"5"_s},
        {"a number turns into text as Oracle writes it", u"n=007.50"_s, u"SELECT :n || '!' FROM DUAL"_s, u"7.5!"_s},
        {"a text", u"s=um"_s, u"SELECT ID FROM ITEM WHERE NOME = :s"_s, u"1"_s},
        {"text: keeps digits as text", u"s=text:007"_s, u"SELECT :s || '!' FROM DUAL"_s, u"007!"_s},
        {"a colon before the name", u":s=um"_s, u"SELECT ID FROM ITEM WHERE NOME = :s"_s, u"1"_s},
        {"a value holding '='", u"s=a=b"_s, u"SELECT :s FROM DUAL"_s, u"a=b"_s},
        {"a date", u"d=date:2026-03-01"_s, u"SELECT ID FROM ITEM WHERE DATA = :d"_s, u"2"_s},
        {"a date prints as a date", u"d=date:2026-03-01"_s, u"SELECT :d FROM DUAL"_s, u"2026-03-01 00:00:00"_s},
        {"a date and time", u"t=datetime:2026-03-01 13:45:09"_s, u"SELECT :t FROM DUAL"_s, u"2026-03-01 13:45:09"_s},
        {"null:", u"z=null:"_s, u"SELECT NVL(:z, 'nada') FROM DUAL"_s, u"nada"_s},
        {"an empty value is Oracle's empty string, NULL", u"z="_s, u"SELECT NVL(:z, 'nada') FROM DUAL"_s, u"nada"_s},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = sql({u"--bind"_s, c.bind, c.query});
        EXPECT_EQ(outcome.err, QString());
        // A one-field result is a header, the value and a final newline, so "N\n5\n" splits into
        // "N", "5" and "". The ASSERT returns from the whole test, so a case of another shape
        // stops the cases after it.
        const QStringList lines = outcome.out.split(u'\n');
        ASSERT_EQ(lines.size(), 3) << outcome.out.toStdString();
        EXPECT_EQ(lines[1], c.expected);
    }
}

TEST_F(NorvaDbShell, BindsEveryStatementThatUsesThePlaceholder)
{
    // Both spellings are used: --bind=NAME=VALUE, and --bind followed by NAME=VALUE. A count of 2
    // shows the INSERT ran once with :id as 2. "dois!" shows the block's UPDATE also received :id,
    // so one binding serves every statement that names it.
    const Outcome outcome = sql({u"--bind=id=2"_s, u"--bind"_s, u"nome=dois"_s},
                                u"INSERT INTO ITEM (ID, NOME) VALUES (:id, :nome);\n"
                                u"BEGIN\n  UPDATE ITEM SET NOME = NOME || '!' WHERE ID = :id;\nEND;\n/\n"
                                u"SELECT COUNT(*) AS N FROM ITEM;\n"
                                u"SELECT NOME FROM ITEM WHERE ID = :id;\n"_s);
    EXPECT_EQ(outcome.err, QString());
    EXPECT_EQ(outcome.out, u"N\n2\nNOME\ndois!\n"_s);
}

TEST_F(NorvaDbShell, AMalformedBindIsAUsageErrorAndRunsNothing)
{
    // Each entry fails for its own reason: --bind with nothing after it, no '=', an empty name, a
    // date that doesn't exist, a date in another form, a datetime without its time, an hour out of
    // range, and null: followed by text.
    const QStringList binds[] = {
        {u"--bind"_s},
        {u"--bind"_s, u"novalue"_s},
        {u"--bind"_s, u"=5"_s},
        {u"--bind"_s, u"d=date:2026-02-30"_s},
        {u"--bind"_s, u"d=date:01/03/2026"_s},
        {u"--bind"_s, u"t=datetime:2026-03-01"_s},
        {u"--bind"_s, u"t=datetime:2026-03-01 25:00:00"_s},
        {u"--bind"_s, u"z=null:x"_s},
    };
    for (const QStringList& bind : binds) {
        SCOPED_TRACE(bind.join(u' ').toStdString());
        // The INSERT comes before the bind, so ids() still reading "1" shows the whole command
        // line is checked before any statement runs. Exit code 2 marks a usage error, not a failed
        // statement.
        const Outcome outcome = sql(QStringList{u"INSERT INTO ITEM (ID) VALUES (2)"_s} + bind);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_TRUE(outcome.err.startsWith(u"norva-db: --bind"_s)) << outcome.err.toStdString();
        EXPECT_EQ(outcome.out, QString());
        EXPECT_EQ(ids(), u"1"_s);
    }
}

struct FailureCase {
    const char* what;
    QStringList arguments;
    QString input;
    QString error;
};

TEST_F(NorvaDbShell, ReportsTheOracleErrorAndStopsAtTheFirstFailure)
{
    // In each case the statement before the failure inserts ID 2 and the one after it inserts ID
    // 3, so "1;2" shows earlier work is kept and nothing later runs. In the block case the second
    // insert repeats ID 1, and the absent 5 shows the block's own insert was undone. Text read
    // only up to the NUL would become a DELETE of every row.
    const FailureCase cases[] = {
        {"a missing table, from arguments",
         {u"INSERT INTO ITEM (ID) VALUES (2)"_s, u"SELECT * FROM NADA"_s, u"INSERT INTO ITEM (ID) VALUES (3)"_s},
         {},
         u"ORA-00942: table or view does not exist"_s},
        {"a missing table, from standard input",
         {},
         u"INSERT INTO ITEM (ID) VALUES (2);\nSELECT * FROM NADA;\nINSERT INTO ITEM (ID) VALUES (3);\n"_s,
         u"ORA-00942: table or view does not exist"_s},
        {"a placeholder without a value",
         {u"INSERT INTO ITEM (ID) VALUES (2)"_s, u"INSERT INTO ITEM (ID) VALUES (:id)"_s,
          u"INSERT INTO ITEM (ID) VALUES (3)"_s},
         {},
         u"ORA-01008: not all variables bound"_s},
        {"a failing block keeps none of its own changes",
         {},
         u"INSERT INTO ITEM (ID) VALUES (2);\nBEGIN\n  INSERT INTO ITEM (ID) VALUES (5);\n"
         u"  INSERT INTO ITEM (ID) VALUES (1);\nEND;\n/\nINSERT INTO ITEM (ID) VALUES (3);\n"_s,
         u"ORA-00001: unique constraint"_s},
        {"an unterminated string at the end of input",
         {},
         u"INSERT INTO ITEM (ID) VALUES (2);\nINSERT INTO ITEM (ID, NOME) VALUES (3, 'x);\n"_s,
         u"ORA-01756: quoted string not properly terminated"_s},
        {"a NUL byte, which would end the statement before its WHERE clause",
         {},
         u"INSERT INTO ITEM (ID) VALUES (2);\nDELETE FROM ITEM "_s + QChar(u'\0') +
             u" WHERE ID = 9;\nINSERT INTO ITEM (ID) VALUES (3);\n"_s,
         u"ORA-00911: invalid character"_s},
        {"two statements in one argument",
         {u"INSERT INTO ITEM (ID) VALUES (2)"_s, u"INSERT INTO ITEM (ID) VALUES (60); INSERT INTO ITEM (ID) VALUES (61)"_s,
          u"INSERT INTO ITEM (ID) VALUES (3)"_s},
         {},
         u"ORA-00933: SQL command not properly ended"_s},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        startAgain();
        const Outcome outcome = sql(c.arguments, c.input);
        EXPECT_EQ(outcome.exitCode, 1);
        // startsWith, because the message may go on past the ORA text, as it can after "unique
        // constraint".
        EXPECT_TRUE(outcome.err.startsWith(u"norva-db: "_s + c.error)) << outcome.err.toStdString();
        EXPECT_EQ(ids(), u"1;2"_s);
    }
}

TEST_F(NorvaDbShell, RowsPrintedBeforeAFailureStayOnStandardOutput)
{
    const Outcome outcome = sql({u"SELECT ID FROM ITEM"_s, u"SELECT * FROM NADA"_s});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, u"ID\n1\n"_s);
    EXPECT_EQ(outcome.err, u"norva-db: ORA-00942: table or view does not exist\n"_s);
}

TEST_F(NorvaDbShell, AFailingBlocksOutputIsShownBeforeItsError)
{
    const Outcome outcome =
        sql({u"--serveroutput"_s, u"BEGIN\n  DBMS_OUTPUT.PUT_LINE('quase');\n  RAISE_APPLICATION_ERROR(-20001, 'falhou');\nEND;"_s});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, u"quase\n"_s);
    EXPECT_EQ(outcome.err, u"norva-db: ORA-20001: falhou\nORA-06512: at line 3\n"_s);
}

TEST_F(NorvaDbShell, AMissingDatabaseFileIsAnErrorAndIsNotCreated)
{
    // A path that doesn't exist and a directory both get exit code 1 and the same message. The
    // check after the loop shows the missing path was not created.
    for (const QString& file : {dir_.filePath(u"missing.norvadb"_s), dir_.path()}) {
        SCOPED_TRACE(file.toStdString());
        const Outcome outcome = norvaDb({u"sql"_s, file, u"SELECT 1 FROM DUAL"_s});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err, u"norva-db: %1: no such database file\n"_s.arg(file));
    }
    EXPECT_FALSE(QFile::exists(dir_.filePath(u"missing.norvadb"_s)));
}

struct UnusableFileCase {
    const char* what;
    QByteArray content;
    QString error;  // expected start of standard error, after the program's name
};

TEST_F(NorvaDbShell, AFileThatIsNoDatabaseIsReportedAsSuchAndLeftAsItWas)
{
    // Each content is written over one file before the run, and reading it back afterwards shows
    // the program left every byte as it was written.
    const UnusableFileCase cases[] = {
        {"an empty file", {}, u"ORA-27047: unable to read the header block of file"_s},
        {"a text file", QByteArray("dados do contador\n").repeated(300), u"ORA-27047: unable to read the header block of file"_s},
        {"a damaged header", QByteArray("SQLite format 3").append('\0').append(QByteArray(4080, '\x7f')),
         u"ORA-27047: unable to read the header block of file"_s},
    };
    const QString file = dir_.filePath(u"other.norvadb"_s);
    for (const UnusableFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        QFile writing(file);
        // Truncate drops the longer previous case's bytes, so the file holds only this case's
        // content.
        ASSERT_TRUE(writing.open(QIODevice::WriteOnly | QIODevice::Truncate));
        writing.write(c.content);
        writing.close();
        const Outcome outcome = norvaDb({u"sql"_s, file, u"SELECT 1 FROM DUAL"_s});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_TRUE(outcome.err.startsWith(u"norva-db: "_s + c.error)) << outcome.err.toStdString();
        QFile reading(file);
        ASSERT_TRUE(reading.open(QIODevice::ReadOnly));
        EXPECT_EQ(reading.readAll(), c.content);
    }
}

// A routine module named by the file may only be one the engine installs:
// the plug-in beside the engine, say, would run its load-time code.
TEST_F(NorvaDbShell, AFileNamingAnotherLibraryAsItsRoutinesLoadsNothing)
{
    exec(u"CREATE TABLE \"NORVA$MODULES\"(NAME TEXT PRIMARY KEY)"_s);
    // Each module name is tried alone: the DELETE empties the table before that name goes in as
    // :m. Both names end the run with exit code 1 and ORA-06508 naming the module.
    for (const QString& module : {u"norva_contabilizacao"_s, u"norva_engine"_s}) {
        SCOPED_TRACE(module.toStdString());
        exec(u"DELETE FROM \"NORVA$MODULES\""_s);
        exec(u"INSERT INTO \"NORVA$MODULES\"(NAME) VALUES (:m)"_s, {{u"m"_s, module}});
        const Outcome outcome = sql({u"SELECT 1 FROM DUAL"_s});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err, u"norva-db: ORA-06508: PL/SQL: could not find program unit being called: \"%1\"\n"_s.arg(module));
    }
}

// Any code of the process may open and close the database's files (a file
// dialog sniffing their type does); the session's locks must outlive that, so
// that another process neither writes under its transaction nor checkpoints
// and removes the log it is still writing.
TEST_F(NorvaDbShell, AnotherOpenAndCloseOfTheFilesInTheProcessKeepsTheSessionsLocks)
{
    // Row 2 is committed first and row 3 is written inside the open transaction, so the session
    // holds a write transaction while the loop reads the main file, -wal and -shm.
    exec(u"INSERT INTO ITEM (ID) VALUES (2)"_s);
    db_->beginTransaction();
    exec(u"INSERT INTO ITEM (ID) VALUES (3)"_s);
    // With POSIX record locks, closing any descriptor of a file releases every lock the process
    // holds on that file. Opening and closing each file here is what could take the session's
    // locks away.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        QFile sniffed(path_ + QLatin1StringView(suffix));
        ASSERT_TRUE(sniffed.open(QIODevice::ReadOnly)) << suffix;
        sniffed.read(64);
        sniffed.close();
    }
    QProcess writer;
    writer.start(QStringLiteral(NORVA_DB_PATH), {u"sql"_s, path_, u"INSERT INTO ITEM (ID) VALUES (4)"_s});
    ASSERT_TRUE(writer.waitForStarted(-1));
    // A writer that finishes within 1500 ms wrote while row 3 was uncommitted. After the commit it
    // must end with exit code 0, so its insert of row 4 waited rather than failing.
    EXPECT_FALSE(writer.waitForFinished(1500)) << "the other process wrote under this session's transaction";
    db_->commit();
    ASSERT_TRUE(writer.waitForFinished(-1));
    EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();

    // Reopening reads what both processes left in the files. Rows 1 to 4 and an integrity check of
    // "ok" show that neither lost or damaged the other's writes.
    db_->close();
    db_ = open();
    EXPECT_EQ(ids(), u"1;2;3;4"_s);
    EXPECT_EQ(query(u"SELECT * FROM PRAGMA_INTEGRITY_CHECK"_s), u"ok"_s);
}

struct UsageCase {
    const char* what;
    QStringList arguments;
    int exitCode;
    QString out;  // expected start of standard output
    QString err;  // expected start of standard error
};

TEST_F(NorvaDbShell, CommandLineUsage)
{
    const QString usage = u"Usage: norva-db sql FILE"_s;
    // Without arguments the usage text goes to standard error with exit code 2. With --help, or -h
    // even after FILE, it goes to standard output with exit code 0. After "--", an argument
    // starting with "--" is taken as a statement, here one opening with an SQL comment.
    const UsageCase cases[] = {
        {"no arguments", {}, 2, {}, usage},
        {"--help", {u"--help"_s}, 0, usage, {}},
        {"--help after the command", {u"sql"_s, path_, u"-h"_s}, 0, usage, {}},
        {"an unknown option", {u"sql"_s, path_, u"--frob"_s}, 2, {}, u"norva-db: unknown option '--frob'\n"_s + usage},
        {"an unknown command", {u"frob"_s}, 2, {}, u"norva-db: unknown command 'frob'\n"_s + usage},
        {"no FILE", {u"sql"_s}, 2, {}, u"norva-db: sql needs the database FILE\n"_s + usage},
        {"-- ends the options",
         {u"sql"_s, path_, u"--"_s, u"-- a comment\nSELECT 1 AS UM FROM DUAL"_s},
         0,
         u"UM\n1\n"_s,
         {}},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = norvaDb(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_TRUE(outcome.out.startsWith(c.out)) << outcome.out.toStdString();
        EXPECT_TRUE(outcome.err.startsWith(c.err)) << outcome.err.toStdString();
        // startsWith with an empty prefix always holds, so an empty expected stream is checked
        // here to be exactly empty.
        if (c.out.isEmpty()) {
            EXPECT_EQ(outcome.out, QString());
        }
        if (c.err.isEmpty()) {
            EXPECT_EQ(outcome.err, QString());
        }
    }
}

}  // namespace
