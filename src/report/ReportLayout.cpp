/*
 * Finds a named text across a layout's bands and builds the text sources that read page numbers,
 * print dates and row fields while a band prints.
 */
#include "report/ReportLayout.h"

#include <stdexcept>

#include "report/Rows.h"

namespace norva::report {

TextElement& ReportLayout::text(const QString& name)
{
    // Bands are searched in the order header, detail, summary, footer, so when two bands hold the
    // same name the earlier band's text is returned.
    for (Band* band : {&header, &detail, &summary, &footer}) {
        for (TextElement& element : band->texts) {
            if (element.name == name)
                return element;
        }
    }
    throw std::out_of_range("No report text named " + name.toStdString());
}

namespace source {

TextSource field(QString name, std::function<QString(const QVariant&)> format)
{
    return [name = std::move(name), format = std::move(format)](const PrintContext& context) {
        // Outside the detail band the row is null, so the value is an invalid QVariant, and a
        // given formatter receives that invalid value.
        const QVariant value = context.row ? context.row->value(name) : QVariant();
        if (format)
            return format(value);
        return value.isNull() ? QString() : value.toString();
    };
}

TextSource pageNumber()
{
    return [](const PrintContext& context) { return QString::number(context.pageNumber); };
}

TextSource pageOfPages(QString format)
{
    return [format = std::move(format)](const PrintContext& context) {
        return format.arg(context.pageNumber).arg(context.pageCount);
    };
}

TextSource printDate(QString dateFormat)
{
    return [dateFormat = std::move(dateFormat)](const PrintContext& context) {
        return context.printedAt.date().toString(dateFormat);
    };
}

}  // namespace source
}  // namespace norva::report
