/*
 * Builds the parts the posting reports share. `arial` makes fonts, `label` fills a text element,
 * `scopeHeader` lays out the title, the outcome note and four captioned scope lines, and
 * `pageLayout` sets the margins, the job name and the footer. The named elements (`pplbSituacao`,
 * `pplbEmpresa`, `pplbFilial`, `pplbOrigem`, `pplbPeriodo`) start empty or as "-", so a report can
 * fill them by name before it prints. Every box is in millimetres from the left margin, within
 * `designWidth`.
 */
#include "posting/ReportParts.h"

namespace norva::posting::report_parts {

using namespace Qt::StringLiterals;
using report::Anchor;
using report::LineElement;
using report::TextElement;

QFont arial(double points, bool bold, bool italic)
{
    // The sans-serif style hint lets Qt pick a similar face where Arial is not installed.
    QFont font(u"Arial"_s);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

TextElement label(const QString& text, const QFont& font, report::MmRect box, Qt::Alignment alignment)
{
    TextElement element;
    element.box = box;
    element.font = font;
    element.alignment = alignment;
    element.text = text;
    return element;
}

double scopeLine(int line)
{
    return 18.8 + 4.2 * line;
}

report::Band scopeHeader(const QString& title)
{
    report::Band band;
    const QFont italic = arial(9, false, true);
    // The title box is 130 mm wide and ends at `designWidth`; it is right-aligned and anchored
    // right.
    TextElement titulo = label(title, arial(14, true), {designWidth - 130, 6.0, 130, 5.821}, Qt::AlignRight);
    titulo.anchor = Anchor::Right;
    TextElement situacao = label({}, arial(10, true), {0.794, 14.0, 150, 4.2});
    situacao.name = u"pplbSituacao"_s;
    band.texts << titulo << situacao;
    const struct {
        const char* name;
        QString caption;
        double width;
    } lines[] = {
        {"pplbEmpresa", u"Empresa:"_s, designWidth - 15.610},
        {"pplbFilial", u"Filial:"_s, designWidth - 15.610},
        {"pplbOrigem", u"Origem:"_s, designWidth - 15.610},
        {"pplbPeriodo", u"Período:"_s, 67.733},
    };
    // Each scope line has a caption at 0.794 mm and a named value at 15.610 mm that starts as "-"
    // and is clipped to its box. The company, branch and origin values stretch with the band. The
    // period keeps its 67.733 mm.
    for (int line = 0; line < int(std::size(lines)); ++line) {
        band.texts << label(lines[line].caption, italic, {0.794, scopeLine(line), 14.023, 3.969});
        TextElement value = label(u"-"_s, italic, {15.610, scopeLine(line), lines[line].width, 3.969});
        value.name = QString::fromLatin1(lines[line].name);
        value.clips = true;
        if (line < 3)
            value.anchor = Anchor::Stretch;
        band.texts << value;
    }
    // The band height is 18.8 + 4.2 × 4 = 35.6, plus 0.4, giving 36.0 mm. The thin closing line
    // below is drawn at that same height.
    band.heightMm = scopeLine(4) + 0.4;
    band.lines = {
        LineElement{{0, 12.8, designWidth, 1.058}},
        LineElement{{0, band.heightMm, designWidth, 0.265}},
    };
    return band;
}

report::ReportLayout pageLayout(const QString& title, const QString& dateFormat)
{
    report::ReportLayout layout;
    layout.page.marginsMm = QMarginsF(sideMargin, 6.35, sideMargin, 19.05);
    layout.designWidthMm = designWidth;
    layout.jobName = title;

    report::Band& footer = layout.footer;
    footer.heightMm = 5.027;
    const QFont font = arial(9);
    TextElement emissao = label(u"Emissão:"_s, font, {designWidth - 64, 0.529, 14.023, 3.969});
    emissao.anchor = Anchor::Right;
    TextElement data = label({}, font, {designWidth - 49.5, 0.529, 18, 3.969});
    // The issue date, in the caller's `dateFormat`, and the page numbers come from sources
    // resolved at print time rather than fixed text. They are right-anchored, next to the
    // left-hand caption.
    data.source = report::source::printDate(dateFormat);
    data.anchor = Anchor::Right;
    TextElement pagina = label({}, font, {designWidth - 30, 0.529, 30, 3.969}, Qt::AlignRight);
    pagina.source = report::source::pageOfPages(u"Pág. %1 de %2"_s);
    pagina.anchor = Anchor::Right;
    footer.texts = {label(u"Norva - Sistemas Corporativos - RB"_s, font, {0, 0.529, 52.652, 3.969}), emissao, data,
                    pagina};
    footer.lines = {LineElement{{0, 0, designWidth, 1.058}}};
    return layout;
}

}  // namespace norva::posting::report_parts
