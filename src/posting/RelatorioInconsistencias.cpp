#include "posting/RelatorioInconsistencias.h"

#include "forms/DisplayText.h"

namespace norva::posting {
namespace {

using namespace Qt::StringLiterals;
using report::LineElement;
using report::MmRect;
using report::TextElement;

QFont arial(double points, bool bold = false, bool italic = false)
{
    QFont font(u"Arial"_s);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

TextElement label(const QString& text, const QFont& font, MmRect box, Qt::Alignment alignment = Qt::AlignLeft)
{
    TextElement element;
    element.box = box;
    element.font = font;
    element.alignment = alignment;
    element.text = text;
    return element;
}

TextElement field(const QString& name, double left, double width, Qt::Alignment alignment = Qt::AlignLeft)
{
    TextElement element = label({}, arial(8), {left, 0, width, 3.704}, alignment);
    element.source = report::source::field(name, &forms::displayText);
    element.clips = true;
    return element;
}

report::Band header()
{
    report::Band band;
    band.heightMm = 38.1;
    const QFont italic = arial(9, false, true);
    const QFont heading = arial(8);
    TextElement empresa = label(u"-"_s, italic, {15.610, 20.638, 113.242, 3.969});
    empresa.name = u"pplbEmpresa"_s;
    TextElement periodo = label(u"-"_s, italic, {15.610, 25.400, 67.733, 3.969});
    periodo.name = u"pplbPeriodo"_s;
    band.texts = {
        label(u"Relação Inconsistências Contabilização"_s, arial(14, true), {99.748, 11.377, 97.102, 5.821},
              Qt::AlignRight),
        label(u"Empresa:"_s, italic, {0.794, 20.638, 14.023, 3.969}),
        empresa,
        label(u"Período:"_s, italic, {2.117, 25.400, 12.700, 3.969}),
        periodo,
        label(u"Empresa"_s, heading, {0.794, 33.338, 11.113, 3.704}),
        label(u"Data"_s, heading, {13.229, 33.338, 5.821, 3.704}),
        label(u"Chave"_s, heading, {40.217, 33.338, 8.202, 3.704}),
        label(u"Espécie"_s, heading, {49.477, 33.338, 10.054, 3.704}),
        label(u"Documento"_s, heading, {86.519, 33.338, 14.288, 3.704}),
        label(u"Descrição"_s, heading, {107.950, 33.338, 12.965, 3.704}),
    };
    band.lines = {
        LineElement{{0.265, 18.256, 202.142, 1.058}},
        LineElement{{0, 32.808, 202.142, 0.265}},
        LineElement{{0, 37.306, 202.142, 0.265}},
    };
    return band;
}

report::Band detail()
{
    report::Band band;
    band.heightMm = 3.704;
    TextElement descricao = field(u"DESCRICAO_ERRO"_s, 107.950, 85.461);
    descricao.stretches = true;
    descricao.clips = false;
    band.texts = {
        field(u"CODIGO_EMPRESA"_s, 0.529, 11.113, Qt::AlignRight),
        field(u"DATA"_s, 13.229, 16.933),
        field(u"CHAVE"_s, 30.956, 17.463, Qt::AlignRight),
        field(u"ESPECIE"_s, 49.213, 35.983),
        field(u"DOCUMENTO"_s, 86.519, 20.638),
        descricao,
    };
    return band;
}

report::Band footer(const QString& dateFormat)
{
    report::Band band;
    band.heightMm = 5.027;
    const QFont font = arial(9);
    TextElement emissao = label({}, font, {153.723, 0.529, 16.404, 3.969});
    emissao.source = report::source::printDate(dateFormat);
    TextElement pagina = label({}, font, {194.998, 0.529, 1.852, 3.969}, Qt::AlignRight);
    pagina.source = report::source::pageNumber();
    band.texts = {
        label(u"Norva - Sistemas Corporativos - RB"_s, font, {0, 0.529, 52.652, 3.969}),
        label(u"Emissão:"_s, font, {138.377, 0.529, 14.023, 3.969}),
        emissao,
        label(u"Pag.:"_s, font, {178.859, 0.529, 7.408, 3.969}),
        pagina,
    };
    band.lines = {LineElement{{0, 0, 202.142, 1.058}}};
    return band;
}

}  // namespace

report::ReportLayout relatorioInconsistencias(const QString& dateFormat)
{
    report::ReportLayout layout;
    layout.page.marginsMm = QMarginsF(6.35, 6.35, 6.35, 19.05);
    layout.header = header();
    layout.detail = detail();
    layout.footer = footer(dateFormat);
    return layout;
}

}  // namespace norva::posting
