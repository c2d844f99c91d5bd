/*
 * Builds the page layout of the forecast-postings report. The header carries the scope lines and
 * captions taken from forecastColumns; the detail prints one row per account from its named
 * fields; the summary is built from the PostingTotals passed in. Column boxes are kept in one
 * table, which header, detail and summary all index by position.
 */
#include "posting/RelatorioLancamentosPrevistos.h"

#include "posting/ForecastText.h"
#include "posting/ReportParts.h"

namespace norva::posting {
namespace {

using namespace Qt::StringLiterals;
using namespace report_parts;
using report::Anchor;
using report::TextElement;

// The page's columns: the description takes what the amounts leave.
struct Column {
    QString field;
    report::MmRect box;
    Qt::Alignment alignment;
    Anchor anchor;
};

const QList<Column>& columns()
{
    // The description's width is designWidth - 132.5, so it ends at designWidth - 104, 2 mm before
    // the debit column starts at designWidth - 102. The amount columns are anchored right and keep
    // their distance from the right edge on any paper.
    static const QList<Column> all{
        {u"CLASSIFICACAO"_s, {0.794, 0, 26, 3.704}, Qt::AlignLeft, Anchor::Left},
        {u"DESCRICAO"_s, {28.5, 0, designWidth - 28.5 - 104, 3.704}, Qt::AlignLeft, Anchor::Stretch},
        {u"DEBITO"_s, {designWidth - 102, 0, 26, 3.704}, Qt::AlignRight, Anchor::Right},
        {u"CREDITO"_s, {designWidth - 75, 0, 26, 3.704}, Qt::AlignRight, Anchor::Right},
        {u"SALDO"_s, {designWidth - 48, 0, 26, 3.704}, Qt::AlignRight, Anchor::Right},
        {u"LANCAMENTOS"_s, {designWidth - 20, 0, 20, 3.704}, Qt::AlignRight, Anchor::Right},
    };
    return all;
}

TextElement cell(const Column& column, const QString& text, const QFont& font, double top)
{
    report::MmRect box = column.box;
    box.top = top;
    TextElement element = label(text, font, box, column.alignment);
    element.anchor = column.anchor;
    element.clips = true;
    return element;
}

report::Band header()
{
    report::Band band = scopeHeader(tituloLancamentosPrevistos());
    const double headings = band.heightMm;
    const QList<ForecastColumn>& captions = forecastColumns();
    // Captions are matched to columns by position, so forecastColumns must have an entry for every
    // index of columns() and list them in the same order.
    for (int column = 0; column < columns().size(); ++column)
        band.texts << cell(columns()[column], captions[column].heading, arial(8), headings + 0.53);
    band.lines << report::LineElement{{0, headings + 4.5, designWidth, 0.265}};
    band.heightMm = headings + 5.3;
    return band;
}

report::Band detail()
{
    report::Band band;
    band.heightMm = 3.704;
    for (const Column& column : columns()) {
        TextElement text = cell(column, {}, arial(8), 0);
        text.source = report::source::field(column.field);
        band.texts << text;
    }
    return band;
}

report::Band summary(const PostingTotals& totals)
{
    report::Band band;
    ForecastSums sums;
    // The summary's sums are added up from the per-account rows, not read from the totals' own
    // debit, credit and entry fields.
    for (const AccountPosting& account : totals.accounts)
        sums.add(account);
    const QStringList amounts = amountTexts(sums.debit, sums.credit, sums.entries);
    band.lines << report::LineElement{{0, 0.5, designWidth, 0.265}};
    band.texts << cell(columns()[0], u"Total"_s, arial(8, true), 1.0);
    for (int amount = 0; amount < amounts.size(); ++amount)
        band.texts << cell(columns()[amount + 2], amounts[amount], arial(8, true), 1.0);
    band.texts << label(entriesCount(totals), arial(8), {0.794, 6.0, designWidth - 1, 3.704});
    TextElement note = label(entriesNote(), arial(8, false, true), {0.794, 10.0, designWidth - 1, 3.704});
    note.anchor = Anchor::Stretch;
    band.texts << note;
    // 14 mm holds the totals row at 1 mm, the entries count at 6 mm and the note at 10 mm, whose
    // 3.704 mm height ends at 13.704 mm.
    band.heightMm = 14.0;
    return band;
}

}  // namespace

QString tituloLancamentosPrevistos()
{
    return u"Lançamentos Previstos"_s;
}

report::ReportLayout relatorioLancamentosPrevistos(const QString& dateFormat, const PostingTotals& totals)
{
    report::ReportLayout layout = pageLayout(tituloLancamentosPrevistos(), dateFormat);
    layout.header = header();
    layout.detail = detail();
    layout.summary = summary(totals);
    return layout;
}

}  // namespace norva::posting
