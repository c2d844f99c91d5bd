/*
 * Splits text into the lines it fills in a box. All line breaks are first turned into LF, then
 * QTextLayout word-wraps each paragraph separately.
 */
#include "report/TextWrap.h"

#include <QTextLayout>
#include <QTextOption>

namespace norva::report {
namespace {

QString withoutTrailingBlanks(QString line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    line.truncate(end);
    return line;
}

}  // namespace

QStringList wrapText(const QString& text, const QFont& font, double width, const QPaintDevice* device)
{
    QString normalised = text;
    // CR LF is replaced first; otherwise each CR LF would turn into two LFs and add an extra empty
    // line.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    QStringList lines;
    for (const QString& paragraph : normalised.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font, device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // A broken line ends with the blanks QTextLayout left at the break, and these are
            // dropped: "one two" broken after "one " gives "one".
            lines << withoutTrailingBlanks(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return lines;
}

}  // namespace norva::report
