#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace norva::test {

// What a printed PDF file says, read back with poppler's tools.

// pdftotext's reading of a PDF file: the pages' texts in order.
QStringList pdfPages(const QString& path);

// Every word of a PDF file with its page (from 1) and its box, in
// millimetres from the paper's top left corner; `paperWidth` takes the
// width of the pages.
struct PdfWord {
    QString text;
    int page;
    double left;
    double top;
    double right;
    double bottom;
};
QList<PdfWord> pdfWords(const QString& path, double* paperWidth = nullptr);

// A field of pdfinfo's report on a PDF file ("Title").
QString pdfInfo(const QString& path, const QString& field);

}  // namespace norva::test
