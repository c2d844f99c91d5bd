/*
 * Builds the page layout of the inconsistency report from the shared report parts: the page frame,
 * a header band and a detail band. One column table drives both the headings in the header and the
 * fields in the detail, so each heading and its values use the same box. Only the description
 * column widens with the paper and grows downwards with long text; the other columns clip their
 * values to their boxes.
 */
#include "posting/RelatorioInconsistencias.h"

#include "data/ValueText.h"
#include "posting/ReportParts.h"

namespace norva::posting {
namespace {

using namespace Qt::StringLiterals;
using namespace report_parts;
using report::Anchor;
using report::TextElement;

// The label starts empty: the field source fills it per row, formatting each value through
// valueText with the report's date format and the column's scale. Clipping stops a long value from
// running into the next column.
TextElement field(const QString& dateFormat, const QString& name, report::MmRect box, Qt::Alignment alignment,
                  std::optional<int> scale)
{
    TextElement element = label({}, arial(8), box, alignment);
    element.source = report::source::field(
        name, [dateFormat, scale](const QVariant& value) { return data::valueText(value, dateFormat, scale); });
    element.clips = true;
    return element;
}

// The columns: heading and field share the box, so that each heading stands
// over its values; the key and the kind keep a gap between them. The company
// and the key are whole numbers, read as typed, whatever type the driver
// gives them.
struct Column {
    QString field;
    QString heading;
    report::MmRect box;
    Qt::Alignment alignment;
    std::optional<int> scale = std::nullopt;
};

const QList<Column>& columns()
{
    static const QList<Column> all{
        {u"CODIGO_EMPRESA"_s, u"Empresa"_s, {0.529, 0, 11.113, 3.704}, Qt::AlignRight, 0},
        {u"DATA"_s, u"Data"_s, {13.758, 0, 16.933, 3.704}, Qt::AlignLeft},
        {u"CHAVE"_s, u"Chave"_s, {31.750, 0, 17.463, 3.704}, Qt::AlignRight, 0},
        {u"ESPECIE"_s, u"Espécie"_s, {52.000, 0, 30.000, 3.704}, Qt::AlignLeft},
        {u"DOCUMENTO"_s, u"Documento"_s, {84.000, 0, 22.000, 3.704}, Qt::AlignLeft},
        {u"DESCRICAO_ERRO"_s, u"Descrição"_s, {108.000, 0, designWidth - 108.000, 3.704}, Qt::AlignLeft},
    };
    return all;
}

report::Band header()
{
    report::Band band = scopeHeader(tituloInconsistencias());
    // The count label is named so that it can be filled in by name, and anchored right so that it
    // stays at the right edge when the paper is wider or narrower.
    TextElement quantidade = label({}, arial(9, true), {designWidth - 60, scopeLine(3), 60, 3.969}, Qt::AlignRight);
    quantidade.name = u"pplbQuantidade"_s;
    quantidade.anchor = Anchor::Right;
    band.texts << quantidade;
    // Headings go below whatever scopeHeader laid out. If that band is 20 mm high, headings sit at
    // 20.53 mm, the rule at 24.5 mm, and the band ends at 25.3 mm.
    const double headings = band.heightMm;
    for (const Column& column : columns()) {
        report::MmRect box = column.box;
        box.top = headings + 0.53;
        TextElement heading = label(column.heading, arial(8), box, column.alignment);
        if (column.field == u"DESCRICAO_ERRO"_s)
            heading.anchor = Anchor::Stretch;
        band.texts << heading;
    }
    band.lines << report::LineElement{{0, headings + 4.5, designWidth, 0.265}};
    band.heightMm = headings + 5.3;
    return band;
}

report::Band detail(const QString& dateFormat)
{
    report::Band band;
    band.heightMm = 3.704;
    for (const Column& column : columns()) {
        TextElement text = field(dateFormat, column.field, column.box, column.alignment, column.scale);
        // The description prints in full: it grows in height instead of clipping, and it stretches
        // with the page width like its heading.
        if (column.field == u"DESCRICAO_ERRO"_s) {
            text.stretches = true;
            text.clips = false;
            text.anchor = Anchor::Stretch;
        }
        band.texts << text;
    }
    return band;
}

}  // namespace

QString tituloInconsistencias()
{
    return u"Relação Inconsistências Contabilização"_s;
}

report::ReportLayout relatorioInconsistencias(const QString& dateFormat)
{
    report::ReportLayout layout = pageLayout(tituloInconsistencias(), dateFormat);
    layout.header = header();
    layout.detail = detail(dateFormat);
    return layout;
}

}  // namespace norva::posting
