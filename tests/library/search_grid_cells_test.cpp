// What the grids of the four search dialogs show: numbers in the
// workstation's notation with every decimal and no exponent, right-aligned;
// dates in the library's short date format;
// columns as wide as their titles and first rows, one line per row, and a
// text still too wide cut with its whole text as a tooltip.
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "SearchDialogTest.h"
#include "data/Query.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "search/DBGrid.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;

const QString longText = u"Movimento de caixa sem conta contábil de contrapartida definida "_s.repeated(6).trimmed();

// Two rows, so that the dialogs that accept a single match stay open.
const QString statement =
    u"SELECT 1 CODIGO, 22402.93 VALOR_DO_MOVIMENTO, DATE '2024-12-04' DATA, 'CAIXA E EQUIVALENTES DE CAIXA' CONTA, "
    u"1234567.89 SALDO, 0.1 + 0.2 SOMA FROM DUAL UNION ALL "
    u"SELECT 2, 48181.98, DATE '2025-01-31', '"_s +
    longText + u"', 12000000.0, -0.000015 FROM DUAL"_s;

enum Column { Codigo, Valor, Data, Conta, Saldo, Soma };

class SearchGridCellsTest : public SearchDialogTest {
protected:
    // What the user reads in a cell: the grid's delegate turns the model's
    // value into the painted text.
    static QString painted(const QTableView& grid, int row, int column)
    {
        const QModelIndex index = grid.model()->index(row, column);
        auto* delegate = qobject_cast<QStyledItemDelegate*>(grid.itemDelegateForIndex(index));
        return delegate ? delegate->displayText(index.data(), grid.locale()) : u"(no delegate)"_s;
    }
    static Qt::Alignment alignment(const QTableView& grid, int row, int column)
    {
        const int flags = grid.model()->index(row, column).data(Qt::TextAlignmentRole).toInt();
        return Qt::Alignment(flags) & Qt::AlignHorizontal_Mask;
    }
    static QString title(const QTableView& grid, int column)
    {
        return grid.model()->headerData(column, Qt::Horizontal).toString();
    }
};

TEST_F(SearchGridCellsTest, EveryDialogShowsNumbersAndDatesAsStoredInReadableColumns)
{
    struct Case {
        const char* name;
        search::DBGrid* grid;
        int firstColumn;  // the grid column of the statement's first one
        std::function<void()> open;
    };
    const Case cases[] = {
        {"word search", search::C_PesquisaGlobal::F_PesquisaGlobal->DBGrid1, 0,
         [] {
             search::F_PesquisaGlobal().Query().setSql({statement});
             search::F_PesquisaGlobal().ResultField = 1;
             search::F_PesquisaGlobal().WordSearch = false;
             search::F_PesquisaGlobal().Open();
         }},
        {"predicate search", search::C_PesquisaGlobal2::F_PesquisaGlobal2->DBGrid1, 0,
         [] { search::F_PesquisaGlobal2().Open(statement, 1, 1, 1, search::pgWordSearch); }},
        {"grid search", search::C_PesquisaGlobal5::F_PesquisaGlobal5->DBGrid1, 0,
         [] { search::F_PesquisaGlobal5().Open(statement, 1, 1, 1, search::pgWordSearch, QString()); }},
        {"multi-select search", search::C_PesquisaGlobal5Report::F_PesquisaGlobal5Report->DBGrid1, 1,
         [] {
             search::C_PesquisaGlobal5Report::F_PesquisaGlobal5Report->Word_Search->clear();
             search::C_PesquisaGlobal5Report::F_PesquisaGlobal5Report->parametrosPesquisa.Sql = statement;
             search::F_PesquisaGlobal5Report().Open();
         }},
    };
    // The same values in the workstation's notation: C's own, and Brazil's.
    struct Notation {
        QLocale locale;
        QStringList valores;  // Valor, then Saldo, then Soma of both rows
    };
    const Notation notations[] = {
        {QLocale::c(),
         {u"22402.93"_s, u"48181.98"_s, u"1234567.89"_s, u"12000000"_s, u"0.3"_s, u"-0.000015"_s}},
        {QLocale(QLocale::Portuguese, QLocale::Brazil),
         {u"22.402,93"_s, u"48.181,98"_s, u"1.234.567,89"_s, u"12.000.000"_s, u"0,3"_s, u"-0,000015"_s}},
    };
    const QString shortDate = application_->shortDateFormat();
    const QLocale before;
    for (const Notation& notation : notations) {
        for (const Case& c : cases) {
            SCOPED_TRACE(notation.locale.name().toStdString());
            SCOPED_TRACE(c.name);
            QLocale::setDefault(notation.locale);
            onModal([&](QDialog& dialog) {
                QTableView& grid = *c.grid;
                const auto column = [&c](Column field) { return c.firstColumn + field; };
                ASSERT_EQ(grid.model()->rowCount(), 2);

                const QStringList shown{painted(grid, 0, column(Valor)), painted(grid, 1, column(Valor)),
                                        painted(grid, 0, column(Saldo)), painted(grid, 1, column(Saldo)),
                                        painted(grid, 0, column(Soma)), painted(grid, 1, column(Soma))};
                EXPECT_EQ(shown, notation.valores);  // 0.1 + 0.2 reads 0.3, not 0.30000000000000004
                EXPECT_EQ(painted(grid, 0, column(Codigo)), u"1"_s);
                EXPECT_EQ(painted(grid, 0, column(Data)), QDate(2024, 12, 4).toString(shortDate));
                EXPECT_EQ(painted(grid, 0, column(Conta)), u"CAIXA E EQUIVALENTES DE CAIXA"_s);
                for (const Column number : {Codigo, Valor, Saldo, Soma})
                    EXPECT_EQ(alignment(grid, 0, column(number)), Qt::AlignRight) << number;
                EXPECT_EQ(alignment(grid, 0, column(Data)), Qt::AlignLeft);

                // Every title and every short text is whole; the long one is cut
                // and shows whole as a tooltip.
                const QFontMetrics titleFont(grid.horizontalHeader()->font());
                for (const Column field : {Codigo, Valor, Data, Conta, Saldo, Soma}) {
                    const int width = grid.columnWidth(column(field));
                    SCOPED_TRACE(title(grid, column(field)).toStdString());
                    EXPECT_GT(width, titleFont.horizontalAdvance(title(grid, column(field))));
                    EXPECT_GT(width, grid.fontMetrics().horizontalAdvance(painted(grid, 0, column(field))));
                    EXPECT_EQ(toolTipAt(grid, grid.model()->index(0, column(field))), QString());
                }
                EXPECT_LT(grid.columnWidth(column(Conta)), grid.window()->width());
                EXPECT_EQ(toolTipAt(grid, grid.model()->index(1, column(Conta))), longText);
                EXPECT_LT(grid.rowHeight(1), 2 * grid.fontMetrics().lineSpacing());
                dialog.reject();
            });
            c.open();
            EXPECT_EQ(modalCalls, 1);
            modalCalls = 0;
            EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
        }
    }
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace norva::test
