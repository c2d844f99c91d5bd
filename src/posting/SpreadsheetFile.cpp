/*
 * Prepares CSV text cells and writes XLSX workbooks through `OutputFile`. `Workbook` creates the
 * libxlsxwriter workbook on the `OutputFile`'s writer path. `close` writes it, checks how the file
 * ends and commits it in place of the target. Each failure goes through `fail`, which throws
 * `OutputNotWritten` with the library's error text.
 */
#include "posting/SpreadsheetFile.h"

#include <QFile>
#include <algorithm>

namespace norva::posting {

using namespace Qt::StringLiterals;

namespace {

bool startsAsFormula(QStringView text)
{
    // A leading tab or carriage return counts as a formula start on its own, before any blank
    // skipping.
    if (text.startsWith(u'\t') || text.startsWith(u'\r'))
        return true;
    const auto first = std::find_if(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
    // Blanks before =, +, - or @ are skipped, so " =1" counts. A text that is empty or only blanks
    // does not.
    return first != text.end() && u"=+-@"_s.contains(*first);
}

}  // namespace

QString csvText(const QString& value)
{
    QString text;
    text.reserve(value.size());
    for (QChar c : value) {
        if (c.category() != QChar::Other_Control || c == u'\t' || c == u'\n' || c == u'\r')
            text.append(c);
    }
    if (startsAsFormula(text))
        text.prepend(u'\'');
    static const QString splitting = u";,\t\n\r\""_s;
    // This runs after the quote prefix is added, so a prefixed formula is always wrapped in double
    // quotes too. Inner quotes are doubled, so a"b becomes "a""b".
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return splitting.contains(c); }) ||
        text.startsWith(u'\''))
        return u'"' + text.replace(u"\""_s, u"\"\""_s) + u'"';
    return text;
}

Workbook::Workbook(const QString& path)
    : output_(path), book_(workbook_new(QFile::encodeName(output_.writerPath()).constData()))
{
    if (!book_)
        fail(LXW_ERROR_CREATING_XLSX_FILE);
}

Workbook::~Workbook()
{
    if (book_)
        lxw_workbook_free(book_);  // a failure: nothing of it is written
}

void Workbook::close()
{
    // `std::exchange` clears `book_` before `workbook_close`, which frees the library workbook.
    // The destructor then does not free it a second time, whether close succeeds or throws.
    const lxw_error result = workbook_close(std::exchange(book_, nullptr));
    if (result != LXW_NO_ERROR)
        fail(result);
    output_.requireEnding("PK\x05\x06");  // the zip's closing directory
    output_.commit();
}

void Workbook::fail(lxw_error error) const
{
    throw OutputNotWritten(
        u"O arquivo \"%1\" não foi gravado: %2."_s.arg(output_.path(), QString::fromUtf8(lxw_strerror(error))));
}

}  // namespace norva::posting
