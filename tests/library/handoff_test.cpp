// DBSync: the host's handle and parameter rows handed over to the library.
#include <QSignalSpy>
#include <stdexcept>

#include "LibraryFixture.h"
#include "data/DatabaseError.h"
#include "data/Norva.h"
#include "data/Query.h"
#include "host/DBSync.h"
#include "norva_engine.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using data::Database;

// SetUp loads the library first, and every test then drives the handoff against the module that
// load produced.
class HandoffTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        load();
    }

    // One row of norva.norva_session: name goes to NAME, value to C_VALUE, and position to
    // N_VALUE.
    struct Row {
        const char* name;
        const char* value;     // null: NULL
        const char* position;  // null: NULL
    };

    void writeRows(const QList<Row>& rows) const
    {
        // Clearing first makes each case see only its own rows, because rows a handoff does not
        // take stay in the table.
        exec(u"DELETE norva.norva_session"_s);
        for (const Row& row : rows) {
            const auto literal = [](const char* text) {
                return text ? u"'%1'"_s.arg(QString::fromUtf8(text)) : u"NULL"_s;
            };
            // Name and value are written as quoted text literals. Position is inserted bare, so
            // "-1" and "9" stay numbers for the N_VALUE ordering.
            exec(u"INSERT INTO norva.norva_session (NAME, C_VALUE, N_VALUE) VALUES (%1, %2, %3)"_s.arg(
                literal(row.name), literal(row.value), row.position ? QString::fromLatin1(row.position) : u"NULL"_s));
        }
    }

    // Names come back joined by ';' in name order, so an empty result means every row was taken.
    QString remainingRows() const { return query(u"SELECT NAME FROM norva.norva_session ORDER BY NAME"_s); }
    void dbSync(norva_db* handle) { host::DBSync(*application_, handle); }
    Database& database() const { return module().Database1; }
};

TEST_F(HandoffTest, TheRowsBecomeTheParameterListAndAreDeleted)
{
    struct Case {
        const char* name;
        QList<Row> rows;
        QStringList params;
        int language;
        const char* remaining;  // rows left in the table
    };
    // A row is taken only when its name begins with "*BDE*" in that exact case. Every occurrence
    // of the marker is then removed, so "*BDE*A*BDE*B" becomes "AB". A null value gives "NAME=".
    // Lines follow N_VALUE ascending with nulls last, so -1, 9, null give A, B, C. Repeated names
    // all stay. The language is the LANGUAGE value when it reads as an integer, otherwise 1. With
    // two such rows the first, 2, wins.
    const Case cases[] = {
        {"server and language",
         {{"*BDE*SERVER NAME", "orcl", "1"}, {"*BDE*LANGUAGE", "3", "2"}},
         {u"SERVER NAME=orcl"_s, u"LANGUAGE=3"_s},
         3,
         ""},
        {"marker anywhere in the name", {{"*BDE*A*BDE*B", "x", "1"}}, {u"AB=x"_s}, 1, ""},
        {"null value", {{"*BDE*USER NAME", nullptr, "1"}}, {u"USER NAME="_s}, 1, ""},
        {"no rows", {}, {}, 1, ""},
        {"language with a trailing blank", {{"*BDE*LANGUAGE", "3 ", "1"}}, {u"LANGUAGE=3 "_s}, 1, ""},
        {"language in letters", {{"*BDE*LANGUAGE", "abc", "1"}}, {u"LANGUAGE=abc"_s}, 1, ""},
        {"language outside the known three", {{"*BDE*LANGUAGE", "7", "1"}}, {u"LANGUAGE=7"_s}, 7, ""},
        {"same name twice",
         {{"*BDE*LANGUAGE", "2", "1"}, {"*BDE*LANGUAGE", "3", "2"}},
         {u"LANGUAGE=2"_s, u"LANGUAGE=3"_s},
         2,
         ""},
        {"n_value order, nulls last",
         {{"*BDE*C", "3", nullptr}, {"*BDE*B", "2", "9"}, {"*BDE*A", "1", "-1"}},
         {u"A=1"_s, u"B=2"_s, u"C=3"_s},
         1,
         ""},
        {"only rows that begin with the marker, in its case",
         {{"X*BDE*LANGUAGE", "2", "1"}, {"*bde*LANGUAGE", "3", "2"}, {"*BDE*LANGUAGE", "2", "3"}},
         {u"LANGUAGE=2"_s},
         2,
         "*bde*LANGUAGE;X*BDE*LANGUAGE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting language 5 before each case proves the handoff sets the language every time,
        // including to 1 when no row gives one.
        module().siLangDispatcher_Main.setActiveLanguage(5);
        writeRows(c.rows);
        dbSync(hostHandle());
        // The library adopts the host's handle instead of opening a connection of its own.
        EXPECT_EQ(database().state(), Database::State::Adopted);
        EXPECT_EQ(database().params().lines(), c.params);
        EXPECT_EQ(module().siLangDispatcher_Main.activeLanguage(), c.language);
        EXPECT_EQ(remainingRows(), QString::fromUtf8(c.remaining));
    }
}

TEST_F(HandoffTest, TheParameterTextEndsEveryLineWithCarriageReturnAndLineFeed)
{
    writeRows({{"*BDE*SERVER NAME", "orcl", "1"}, {"*BDE*LANGUAGE", "3", "2"}});
    // Adopting directly, without DBSync, leaves the rows in the table for CarregarParametrosSessao
    // to read.
    database().adopt(hostHandle());
    QString texto = u"old"_s;
    // The text is replaced, not appended to, and every line ends in CR LF, the last one too.
    data::CarregarParametrosSessao(texto);
    EXPECT_EQ(texto, u"SERVER NAME=orcl\r\nLANGUAGE=3\r\n"_s);
    // The first call took the rows, so a second call finds none and overwrites the text with an
    // empty string.
    data::CarregarParametrosSessao(texto);
    EXPECT_EQ(texto, QString());
}

TEST_F(HandoffTest, TheHostsSessionIsKeptAndTheLibrarysStatementsAreClosed)
{
    writeRows({{"*BDE*LANGUAGE", "3", "1"}});
    dbSync(hostHandle());
    data::Query open;
    open.setSql({u"select * from NORVA_FIS.EMPRESA"_s});
    open.open();

    // A second handoff without new rows: empty list, language 1.
    dbSync(hostHandle());
    // Statements the library opened after the previous handoff are closed by the new one.
    EXPECT_FALSE(open.isActive());
    EXPECT_TRUE(database().params().isEmpty());
    EXPECT_EQ(module().siLangDispatcher_Main.activeLanguage(), 1);
    // The library's connection is the very object the host holds.
    EXPECT_EQ(libraryConnection().get(), &hostConnection());
    EXPECT_TRUE(standInCalls().isEmpty());  // no connect step on an adopted handle
}

TEST_F(HandoffTest, AHandleOfAnotherSessionLeavesTheLibraryWithoutAConnection)
{
    writeRows({{"*BDE*LANGUAGE", "3", "1"}});
    dbSync(hostHandle());
    data::Query open;
    open.setSql({u"select * from NORVA_FIS.EMPRESA"_s});
    open.open();
    const data::ParameterList before = database().params();

    // A second session opening the same database file yields a handle that belongs to that other
    // session.
    norva_session* session = norva_session_new();
    norva_db* foreign = nullptr;
    ASSERT_EQ(norva_db_open(path_.toUtf8().constData(), session, nullptr, &foreign), 0);
    // A fresh LANGUAGE row shows that a refused handle consumes nothing.
    writeRows({{"*BDE*LANGUAGE", "2", "1"}});
    try {
        dbSync(foreign);
        ADD_FAILURE() << "adopted a foreign handle";
    } catch (const data::DatabaseError& error) {
        EXPECT_EQ(error.text(), u"Database handle owned by a different session"_s);
    }
    // The refusal leaves no connection at all and closes the open statement, yet the old
    // parameters and language 3 remain in place.
    EXPECT_EQ(database().state(), Database::State::None);
    EXPECT_FALSE(open.isActive());
    EXPECT_EQ(database().params(), before);
    EXPECT_EQ(module().siLangDispatcher_Main.activeLanguage(), 3);
    // The row written before the refused handoff is still in the table.
    EXPECT_EQ(remainingRows(), u"*BDE*LANGUAGE"_s);
    norva_db_close(foreign);
    norva_session_free(session);

    // A null handle is refused with the same error type and also leaves no connection.
    EXPECT_THROW(dbSync(nullptr), data::DatabaseError);
    EXPECT_EQ(database().state(), Database::State::None);
}

TEST_F(HandoffTest, AFailureWhileReadingOrDeletingKeepsTheRowsAndTheOldParameters)
{
    writeRows({{"*BDE*LANGUAGE", "3", "1"}});
    dbSync(hostHandle());
    const data::ParameterList before = database().params();
    // A copy of the session table gets one row and the real table is dropped, so the first case
    // fails while reading.
    exec(u"CREATE TABLE norva.sessao_dados (NAME VARCHAR2(100), C_VALUE VARCHAR2(4000), N_VALUE NUMBER)"_s);
    exec(u"INSERT INTO norva.sessao_dados VALUES ('*BDE*LANGUAGE', '2', 1)"_s);
    exec(u"DROP TABLE norva.norva_session"_s);

    struct Case {
        const char* name;
        QString setup;
        QString failure;  // its beginning
        QString remaining;
    };
    const Case cases[] = {
        {"reading", QString(), u"ORA-00942: table or view does not exist"_s, u"*BDE*LANGUAGE"_s},
        // A view can be read but not deleted from.
        {"deleting", u"CREATE VIEW norva.norva_session AS SELECT * FROM norva.sessao_dados"_s, u"ORA-"_s,
         u"*BDE*LANGUAGE"_s},
    };
    // Only the deleting case creates a view under the session table's name, so the reading case
    // runs with no such table at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.setup.isEmpty())
            exec(c.setup);
        try {
            dbSync(hostHandle());
            ADD_FAILURE() << "no failure";
        } catch (const data::DatabaseError& error) {
            EXPECT_TRUE(error.text().startsWith(c.failure)) << error.what();
        }
        // Either failure comes after adoption. The handle stays adopted, the parameters and
        // language keep their values from the earlier handoff, and no row is deleted.
        EXPECT_EQ(database().state(), Database::State::Adopted);
        EXPECT_EQ(database().params(), before);
        EXPECT_EQ(module().siLangDispatcher_Main.activeLanguage(), 3);
        EXPECT_EQ(query(u"SELECT NAME FROM norva.sessao_dados"_s), c.remaining);
    }
}

TEST_F(HandoffTest, ALanguageBelowOneFailsAfterTheHandoffIsInPlace)
{
    // LANGUAGE 0 parses as an integer, so the throw comes from setting it. The parameters are
    // already in place, and the language stays 1.
    writeRows({{"*BDE*LANGUAGE", "0", "1"}, {"*BDE*SERVER NAME", "orcl", "2"}});
    EXPECT_THROW(dbSync(hostHandle()), std::invalid_argument);
    EXPECT_EQ(database().state(), Database::State::Adopted);
    EXPECT_EQ(database().params().value(u"SERVER NAME"_s), u"orcl"_s);
    EXPECT_EQ(module().siLangDispatcher_Main.activeLanguage(), 1);
}

TEST(LanguageParameter, IsAnIntegerOrOne)
{
    // Only a whole integer, with leading blanks allowed, counts: " 2" gives 2 but "3 " gives 1.
    // "2.0", empty text and "99999999999", past the int range, give 1. "-4" is returned as is,
    // because no range check happens here.
    const std::pair<const char*, int> cases[] = {
        {"3", 3}, {"", 1}, {"3 ", 1}, {" 2", 2}, {"abc", 1}, {"2.0", 1}, {"-4", -4}, {"99999999999", 1},
    };
    for (const auto& [text, language] : cases)
        EXPECT_EQ(host::languageParameter(QString::fromLatin1(text)), language) << '"' << text << '"';
}

TEST(LanguageDispatcher, TellsLinkedFormsOnlyOfAChange)
{
    data::LanguageDispatcher dispatcher;
    QSignalSpy changes(&dispatcher, &data::LanguageDispatcher::languageChanged);
    // The active language is already 1, so the first call is silent. 3 signals, repeating 3 does
    // not, and going back to 1 signals again: two emissions.
    for (int language : {1, 3, 3, 1})
        dispatcher.setActiveLanguage(language);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0][0].toInt(), 3);
    EXPECT_EQ(changes[1][0].toInt(), 1);
    // Zero is refused with std::invalid_argument and the active language stays 1.
    EXPECT_THROW(dispatcher.setActiveLanguage(0), std::invalid_argument);
    EXPECT_EQ(dispatcher.activeLanguage(), 1);
}

}  // namespace
}  // namespace norva::test
