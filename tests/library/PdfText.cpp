#include "PdfText.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

namespace norva::test {

using namespace Qt::StringLiterals;

QList<PdfWord> pdfWords(const QString& path, double* paperWidth)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {u"-bbox"_s, path, u"-"_s});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << pdftotext.readAllStandardError().toStdString();
        return {};
    }
    static const QRegularExpression item(
        uR"re(<page width="([0-9.]+)"|<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re"_s);
    constexpr double mmPerPoint = 25.4 / 72;
    QList<PdfWord> words;
    int page = 0;
    const QString boxes = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const QRegularExpressionMatch& match : item.globalMatch(boxes)) {
        if (!match.captured(1).isNull()) {  // a new page
            ++page;
            if (paperWidth)
                *paperWidth = match.captured(1).toDouble() * mmPerPoint;
            continue;
        }
        QString text = match.captured(6);
        text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s).replace(u"&amp;"_s, u"&"_s);
        words.append({text, page, match.captured(2).toDouble() * mmPerPoint, match.captured(3).toDouble() * mmPerPoint,
                      match.captured(4).toDouble() * mmPerPoint, match.captured(5).toDouble() * mmPerPoint});
    }
    return words;
}

QString pdfInfo(const QString& path, const QString& field)
{
    QProcess pdfinfo;
    pdfinfo.start(u"pdfinfo"_s, {path});
    if (!pdfinfo.waitForFinished(60000) || pdfinfo.exitCode() != 0) {
        ADD_FAILURE() << "pdfinfo failed: " << pdfinfo.readAllStandardError().toStdString();
        return {};
    }
    for (const QString& line : QString::fromUtf8(pdfinfo.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    }
    return {};
}

QStringList pdfPages(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << pdftotext.readAllStandardError().toStdString();
        return {};
    }
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

}  // namespace norva::test
