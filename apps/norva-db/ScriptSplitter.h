#pragma once

#include <QString>
#include <QStringList>

namespace norva::db {

// Cuts a script, fed line by line, into statements and PL/SQL blocks as
// Oracle's command-line tools do: ';' ends a statement; a text that starts with
// BEGIN or DECLARE is a block, which only a line holding nothing but '/' ends
// (such a line also ends a pending statement). Terminators inside string
// literals, quoted identifiers and comments count for nothing. Blanks and
// comments between statements are dropped, so a block's line numbers in error
// messages are its own.
//
// Fed line by line so that a statement typed at a terminal runs as soon as its
// terminator arrives.
class ScriptSplitter {
public:
    // Takes one line without its line break; returns the statements it ends,
    // without their terminators.
    QStringList addLine(const QString& line);
    // At the end of input: the statement or block left unfinished, or an empty
    // string when there is none.
    QString finish();
    // Whether nothing is pending: a line now starts afresh (a tool's own
    // command such as SET SERVEROUTPUT may stand there).
    bool idle() const { return kind_ == Kind::None && lexical_ == Lexical::Code; }

private:
    enum class Kind { None, Statement, Block };
    enum class Lexical { Code, String, QuotedIdentifier, BlockComment };

    // Handles the character at `i` of `line` and returns where to go on.
    qsizetype scan(const QString& line, qsizetype i, QStringList& finished);
    qsizetype scanCode(const QString& line, qsizetype i, QStringList& finished);
    QString take();

    QString text_;
    Kind kind_ = Kind::None;
    Lexical lexical_ = Lexical::Code;
};

}  // namespace norva::db
