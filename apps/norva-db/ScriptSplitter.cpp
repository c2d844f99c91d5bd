/*
 * Implements the line-fed splitter as a small state machine kept across lines: lexical_ says
 * whether the scan is in code, a string, a quoted identifier or a block comment, and kind_ whether
 * a statement or block has begun. addLine feeds each character to scan, which hands code
 * characters to scanCode; take returns the trimmed text and resets kind_. A "--" comment ends with
 * its line, so it needs no lexical state.
 */
#include "ScriptSplitter.h"

namespace norva::db {

using namespace Qt::StringLiterals;

namespace {

bool isIdentifierPart(QChar c)
{
    // '$' and '#' count as name characters, as in Oracle identifiers.
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

bool startsWithAt(const QString& line, qsizetype i, QStringView what)
{
    return QStringView(line).sliced(i).startsWith(what);
}

bool startsBlock(const QString& line, qsizetype i)
{
    qsizetype end = i;
    // The whole word is read, so "BEGINNING" or "BEGIN_X" does not start a block.
    while (end < line.size() && isIdentifierPart(line[end]))
        ++end;
    const QStringView word = QStringView(line).sliced(i, end - i);
    return word.compare(u"BEGIN", Qt::CaseInsensitive) == 0 || word.compare(u"DECLARE", Qt::CaseInsensitive) == 0;
}

}  // namespace

QStringList ScriptSplitter::addLine(const QString& line)
{
    QStringList finished;
    // A '/' line counts only in code; inside an open string or comment it is ordinary text.
    if (lexical_ == Lexical::Code && line.trimmed() == u"/"_s) {
        // Ends what is pending; alone it would re-run the previous statement
        // in Oracle's tools, which a script run twice by mistake must not do.
        if (kind_ != Kind::None)
            finished << take();
        return finished;
    }
    // The line break is kept only once a statement has begun, so blank lines before it are
    // dropped.
    if (kind_ != Kind::None)
        text_ += u'\n';
    for (qsizetype i = 0; i < line.size();)
        i = scan(line, i, finished);
    return finished;
}

QString ScriptSplitter::finish()
{
    return kind_ == Kind::None ? QString() : take();
}

qsizetype ScriptSplitter::scan(const QString& line, qsizetype i, QStringList& finished)
{
    const QChar c = line[i];
    // Text before a statement starts (blanks, comments) is not kept.
    const bool keep = kind_ != Kind::None;
    switch (lexical_) {
    case Lexical::Code:
        return scanCode(line, i, finished);
    case Lexical::String:
    case Lexical::QuotedIdentifier:
        // A doubled quote closes and reopens at once, which is what it means.
        if (c == (lexical_ == Lexical::String ? u'\'' : u'"'))
            lexical_ = Lexical::Code;
        text_ += c;
        return i + 1;
    case Lexical::BlockComment:
        if (startsWithAt(line, i, u"*/")) {
            lexical_ = Lexical::Code;
            if (keep)
                text_ += u"*/"_s;
            return i + 2;
        }
        if (keep)
            text_ += c;
        return i + 1;
    }
    return i + 1;
}

qsizetype ScriptSplitter::scanCode(const QString& line, qsizetype i, QStringList& finished)
{
    const QChar c = line[i];
    // Inside a pending statement the rest of the line, comment included, is kept; before one it is
    // dropped.
    if (startsWithAt(line, i, u"--")) {
        if (kind_ != Kind::None)
            text_ += line.sliced(i);
        return line.size();
    }
    if (startsWithAt(line, i, u"/*")) {
        lexical_ = Lexical::BlockComment;
        if (kind_ != Kind::None)
            text_ += u"/*"_s;
        return i + 2;
    }
    if (kind_ == Kind::None) {
        if (c.isSpace() || c == u';')  // nothing between two terminators
            return i + 1;
        // The first word decides the kind: "BEGIN" makes a block, in which ';' ends nothing, while
        // "SELECT" makes a statement.
        kind_ = startsBlock(line, i) ? Kind::Block : Kind::Statement;
    }
    // The terminating ';' is not added to the text.
    if (c == u';' && kind_ == Kind::Statement) {
        finished << take();
        return i + 1;
    }
    if (c == u'\'')
        lexical_ = Lexical::String;
    else if (c == u'"')
        lexical_ = Lexical::QuotedIdentifier;
    text_ += c;
    return i + 1;
}

QString ScriptSplitter::take()
{
    QString statement = text_;
    // Trailing blanks and the line breaks of blank lines before a '/' are cut, so "SELECT 1   "
    // comes back as "SELECT 1".
    while (!statement.isEmpty() && statement.back().isSpace())
        statement.chop(1);
    text_.clear();
    kind_ = Kind::None;
    return statement;
}

}  // namespace norva::db
