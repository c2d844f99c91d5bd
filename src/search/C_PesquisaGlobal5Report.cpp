/*
 * Implements the report search dialog: a grid over the caller's SQL wrapped as a subquery, shown
 * through a fixed set of column slots. It offers an optional active/inactive filter and, for
 * multiple selection, a tick column with buttons that tick all, none or the inverse. Open reads
 * parametrosPesquisa, lays out the slots, shows the dialog modally and returns the result field's
 * text for the chosen row or the ticked rows. The parameters are reset after each Open and on any
 * close that is not an accept. Each search rebuilds the statement from baseStatement, reopens the
 * grid and lets a single match accept.
 */
#include "search/C_PesquisaGlobal5Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/FieldNotFound.h"
#include "data/Query.h"
#include "forms/DisplayText.h"
#include "forms/UserInterface.h"
#include "search/CheckCellDelegate.h"
#include "search/DBGrid.h"
#include "search/WaitCursor.h"

namespace norva::search {

using namespace Qt::StringLiterals;

namespace C_PesquisaGlobal5Report {
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;
}

PesquisaGlobal5Report& F_PesquisaGlobal5Report()
{
    return loadTimeInstance(C_PesquisaGlobal5Report::F_PesquisaGlobal5Report, "F_PesquisaGlobal5Report");
}

namespace {

// The tick column the caller's statement provides; a value of 1 marks a row as ticked.
const QString selectionField = u"SEL"_s;
// The highest display slot; the display columns use slots 1 up to this one.
constexpr int lastDisplaySlot = 9;

enum class Ticks { All, None, Inverted };

// Two check boxes: both ticked, both empty, or one of each.
QIcon selectionPicture(Ticks ticks)
{
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto box = [&painter](QRectF frame, bool ticked) {
        painter.setPen(QPen(QColor(40, 40, 40), 1.2));
        painter.setBrush(Qt::white);
        painter.drawRect(frame);
        if (!ticked)
            return;
        painter.setPen(QPen(QColor(0, 128, 0), 2.0));
        const QPointF tick[] = {{frame.left() + 2, frame.center().y()},
                                {frame.center().x() - 1, frame.bottom() - 2},
                                {frame.right() - 1.5, frame.top() + 2}};
        painter.drawPolyline(tick, 3);
    };
    // The first box is ticked for All and Inverted, the second only for All, so Inverted shows one
    // ticked box and one empty box.
    box({2.5, 2.5, 10, 10}, ticks != Ticks::None);
    box({11.5, 11.5, 10, 10}, ticks == Ticks::All);
    return QIcon(picture);
}

int asInteger(const QVariant& value)
{
    return data::Field(value).asInteger();
}

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report()
    : LocatingSearchDialog({526, 380}), columnSlots(DBGrid1->rows())
{
    DBGrid1->setObjectName(u"cxGrid1DBTableView1"_s);
    DBGrid1->present(columnSlots);
    DBGrid1->setItemDelegateForColumn(ColumnSlotModel::selectionSlot, new CheckCellDelegate(DBGrid1));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A selected row: white text on dark blue, whether the window is active
    // or not.
    QPalette selected = DBGrid1->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        selected.setColor(group, QPalette::Highlight, QColor(10, 36, 106));
        selected.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    DBGrid1->setPalette(selected);
    // Each row's text colour comes from cxGrid1DBTableView1CustomDrawCell: red for an inactive row
    // while the situation panel shows, black otherwise.
    columnSlots.setTextColour([this](int row) { return cxGrid1DBTableView1CustomDrawCell(row); });
    // A model reset reapplies the hidden slots and resize modes, so the layout chosen in
    // arrangeColumns holds after every reset.
    connect(&columnSlots, &QAbstractItemModel::modelReset, this, &TF_PesquisaGlobal5Report::applyColumnLayout);
    // The grid sizes its columns to their contents once the rows are read.
    connect(DBGrid1, &DBGrid::opened, this, &TF_PesquisaGlobal5Report::keepFirstSlotWide);

    auto* panel5 = new QHBoxLayout;
    panel5->addWidget(ComboBox1, 2);
    panel5->addWidget(ComboBox2, 1);
    panel5->addWidget(Word_Search, 3);
    pnlAtivo = new QWidget(Panel1);
    pnlAtivo->setObjectName(u"pnlAtivo"_s);
    chkAtivos = new QCheckBox(u"Ativos"_s, pnlAtivo);
    chkAtivos->setObjectName(u"chkAtivos"_s);
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(u"Inativos"_s, pnlAtivo);
    chkInativos->setObjectName(u"chkInativos"_s);
    auto* situation = new QHBoxLayout(pnlAtivo);
    situation->setContentsMargins(0, 0, 0, 0);
    situation->addWidget(chkAtivos);
    situation->addWidget(chkInativos);
    situation->addStretch();
    auto* panel4 = new QVBoxLayout;
    panel4->addLayout(panel5);
    panel4->addWidget(pnlAtivo);
    auto* panel3 = new QVBoxLayout;
    panel3->setSpacing(0);
    panel3->addWidget(RadioMaiuscula);
    panel3->addWidget(RadioMinuscula);
    panel3->addWidget(RadioIdentico);
    auto* panel = new QHBoxLayout(Panel1);
    panel->addLayout(panel4, 1);
    panel->addLayout(panel3);
    connect(chkAtivos, &QCheckBox::clicked, this, [this] { dispatch([this] { chkAtivosClick(); }); });
    connect(chkInativos, &QCheckBox::clicked, this, [this] { dispatch([this] { chkInativosClick(); }); });
    acceptsWithEnter(chkAtivos);
    acceptsWithEnter(chkInativos);

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(u"pnlMultiplasSelecao"_s);
    const auto pictureButton = [this](const QString& name, const QString& hint, Ticks ticks,
                                      std::function<void()> handler) {
        QToolButton* button = speedButton(QString(), pnlMultiplasSelecao, std::move(handler));
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setIcon(selectionPicture(ticks));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return button;
    };
    b_SelecionarTodos = pictureButton(u"b_SelecionarTodos"_s, u"Selecionar Todos"_s, Ticks::All,
                                      [this] { b_SelecionarTodosClick(); });
    b_DesmarcarTodos = pictureButton(u"b_DesmarcarTodos"_s, u"Desmarcar Todos"_s, Ticks::None,
                                     [this] { b_DesmarcarTodosClick(); });
    b_InverterSelecao = pictureButton(u"b_InverterSelecao"_s, u"Inverter Seleção"_s, Ticks::Inverted,
                                      [this] { b_InverterSelecaoClick(); });
    auto* selection = new QHBoxLayout(pnlMultiplasSelecao);
    selection->addWidget(b_SelecionarTodos);
    selection->addWidget(b_DesmarcarTodos);
    selection->addWidget(b_InverterSelecao);
    selection->addStretch();
    layout()->addWidget(pnlMultiplasSelecao);

    // Starts the dialog with default TParametrosPesquisa; the caller fills them in before Open.
    FormCreate();
}

void TF_PesquisaGlobal5Report::FormCreate()
{
    LimparParametrosPesquisa();
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> results;
    try {
        const bool multiple = parametrosPesquisa.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multiple);
        // When no active field is given, a statement that mentions ATIVO anywhere, in any case,
        // gets ATIVO as its active field and shows the situation panel.
        if (parametrosPesquisa.nomeCampoAtivo.isEmpty() && parametrosPesquisa.Sql.toUpper().contains(u"ATIVO"_s))
            parametrosPesquisa.nomeCampoAtivo = u"ATIVO"_s;
        pnlAtivo->setVisible(!parametrosPesquisa.nomeCampoAtivo.isEmpty());
        MontarConsultaBase();
        showLocateButton(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        arrangeColumns();
        selectItem(ComboBox1, parametrosPesquisa.DefaultField);
        selectItem(ComboBox2, parametrosPesquisa.DefaultOperator);
        Tag = 1;
        if (forms::userInterface().showModal(*this) == QDialog::Accepted) {
            results.emplace();
            gatherResults(*results);
        }
    } catch (...) {
        // Open fails silently: the caller gets nothing, or the texts gathered
        // before the failure.
    }
    // Reached on accept, cancel and failure alike: the parameters are reset and the grid closed,
    // so every Open needs its parameters set again.
    LimparParametrosPesquisa();
    DBGrid1->close();
    return results;
}

void TF_PesquisaGlobal5Report::arrangeColumns()
{
    const bool multiple = parametrosPesquisa.utilizaMultiplasSelecao;
    const QString& activeField = parametrosPesquisa.nomeCampoAtivo;
    // Every slot is unbound first, so no binding from an earlier Open remains. The active field
    // then gets its own slot, which the row colour reads.
    columnSlots.unbindAll();
    if (!activeField.isEmpty())
        columnSlots.bind(ColumnSlotModel::activeSlot, activeField);
    listFields();
    int active = -1;
    int selection = -1;
    for (int field = 0; field < ComboBox1->count(); ++field) {
        // Names are compared upper-cased, so a column named sel also counts as the selection
        // column.
        const QString name = ComboBox1->itemText(field).toUpper();
        if (name == activeField)
            active = field;
        if (multiple && name == selectionField)
            selection = field;
        // With the selection column first, every field keeps its position
        // as slot; without it the display columns start at slot 1.
        columnSlots.bind(multiple ? field : field + 1, field);
    }
    // The active field leaves the search list only after the loop, so the loop's indexes match the
    // grid's field positions.
    if (active >= 0)
        ComboBox1->removeItem(active);

    const int n = ComboBox1->count();
    // Example without multiple selection: fields CODIGO, NOME, ATIVO with ATIVO active give n = 2,
    // so slots 1 and 2 show and slot 3, bound to ATIVO, stays hidden. With multiple selection and
    // SEL first, SEL, CODIGO, NOME give n = 3 and lastShown = 2.
    const int lastShown = multiple ? n - 1 : n;
    slotShown_.fill(false);
    slotShown_[ColumnSlotModel::selectionSlot] = multiple;
    for (int slot = 1; slot <= lastDisplaySlot; ++slot)
        slotShown_[slot] = slot <= lastShown;
    if (multiple)
        columnSlots.setHeader(ColumnSlotModel::selectionSlot, QString());
    // With more than three fields, columns are sized to their contents and can be resized by hand;
    // with fewer, they stretch to fill the grid.
    sizeToContents_ = n > 3;
    applyColumnLayout();

    // SEL leaves the search list only here, after n has counted it.
    if (selection >= 0 && selection < ComboBox1->count())
        ComboBox1->removeItem(selection);
}

void TF_PesquisaGlobal5Report::applyColumnLayout()
{
    QHeaderView* header = DBGrid1->horizontalHeader();
    for (int slot = 0; slot < ColumnSlotModel::slotCount; ++slot)
        DBGrid1->setColumnHidden(slot, !slotShown_.at(slot));
    header->setSectionResizeMode(sizeToContents_ ? QHeaderView::Interactive : QHeaderView::Stretch);
    // The tick column keeps a fixed width of 41 whatever mode the other columns use.
    header->setSectionResizeMode(ColumnSlotModel::selectionSlot, QHeaderView::Fixed);
    DBGrid1->setColumnWidth(ColumnSlotModel::selectionSlot, 41);
    keepFirstSlotWide();
}

void TF_PesquisaGlobal5Report::keepFirstSlotWide()
{
    // Runs again after the grid sizes its columns on open, widening slot 1 back to 50 when its
    // contents are narrower.
    if (sizeToContents_)
        DBGrid1->setColumnWidth(1, std::max(DBGrid1->columnWidth(1), 50));
}

QString TF_PesquisaGlobal5Report::Predicado(const QString& operador, const QString& valor) const
{
    return predicate(operador, valor);
}

void TF_PesquisaGlobal5Report::FormShow()
{
    LocatingSearchDialog::FormShow();
    // Each show starts with only Ativos ticked and searches at once, so the grid opens on active
    // rows.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::done(int result)
{
    // done is the path every accept and reject takes, so FormCloseQuery sees the result before the
    // base class closes the dialog.
    FormCloseQuery(result);
    LocatingSearchDialog::done(result);
}

void TF_PesquisaGlobal5Report::FormCloseQuery(int modalResult)
{
    if (modalResult != QDialog::Accepted)
        LimparParametrosPesquisa();
}

QStringList TF_PesquisaGlobal5Report::baseStatement() const
{
    // Wrapping the caller's SQL as derived table T lets the added lines name its output columns
    // whatever the inner statement looks like.
    return {u"SELECT T.*  FROM ("_s, parametrosPesquisa.Sql, u") T "_s, u"/* Clausula WHERE */"_s,
            u"/* Clausula ORDER BY */"_s};
}

void TF_PesquisaGlobal5Report::MontarConsultaBase()
{
    Query.setSql(baseStatement());
    DBGrid1->open();
}

void TF_PesquisaGlobal5Report::LimparParametrosPesquisa()
{
    parametrosPesquisa = TParametrosPesquisa();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    // While the situation panel shows, at least one box must be ticked; otherwise the search stops
    // with a message and the grid is left as it was.
    if (!pnlAtivo->isHidden() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        forms::userInterface().message(u"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"_s,
                                       forms::MessageIcon::Information, forms::MessageButtons::Ok);
        return;
    }
    QStringList lines = baseStatement();
    {
        WaitCursor wait;
        writeFilterLine(lines);
        if (!pnlAtivo->isHidden()) {
            const QString& active = parametrosPesquisa.nomeCampoAtivo;
            // With both boxes ticked, an empty line is added and no condition. With one ticked, a
            // comparison of the active field with 1 or 0 follows the filter line, for example "
            // AND ATIVO = 0 " for Inativos alone.
            if (chkAtivos->isChecked() && chkInativos->isChecked())
                lines << QString();
            else
                lines << u" AND "_s + active + (chkAtivos->isChecked() ? u" = 1 "_s : u" = 0 "_s);
        }
        Query.setSql(lines);
        DBGrid1->open();
    }
    // Runs after the block ends, so the wait cursor is gone before a single match can accept the
    // dialog.
    acceptSingleRow();
}

void TF_PesquisaGlobal5Report::chkAtivosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::chkInativosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick()
{
    if (DBGrid1->rowCount() == 0)
        return;
    // With multiple selection, a double click also ticks the row, so it is among the results even
    // when nothing else was ticked.
    if (parametrosPesquisa.utilizaMultiplasSelecao)
        columnSlots.setData(DBGrid1->currentIndex().siblingAtColumn(ColumnSlotModel::selectionSlot), Qt::Checked,
                            Qt::CheckStateRole);
    B_OKClick();
}

QColor TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int row) const
{
    // Rows are black when the active slot reads "1" or the situation panel is hidden, and red
    // otherwise, as for an active value of 0.
    if (columnSlots.displayText(row, ColumnSlotModel::activeSlot) == u"1"_s || pnlAtivo->isHidden())
        return Qt::black;
    return Qt::red;
}

void TF_PesquisaGlobal5Report::changeEverySelection(const std::function<QVariant(const QVariant&)>& change)
{
    if (DBGrid1->rowCount() == 0)
        return;
    const QModelIndex current = DBGrid1->currentIndex();
    // Every row's SEL value is rewritten by the given function, and the current cell saved before
    // is set back afterwards.
    DBGrid1->rows().changeEveryRow(selectionFieldIndex(), change);
    DBGrid1->setCurrentIndex(current);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    changeEverySelection([](const QVariant&) { return QVariant(1); });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    changeEverySelection([](const QVariant&) { return QVariant(0); });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    // A value that reads as 0 becomes 1, and any other value becomes 0.
    changeEverySelection([](const QVariant& ticked) { return QVariant(asInteger(ticked) == 0 ? 1 : 0); });
}

int TF_PesquisaGlobal5Report::selectionFieldIndex() const
{
    const int field = DBGrid1->rows().fieldIndex(selectionField);
    // The selection buttons and multiple results need SEL in the statement; without it,
    // data::fieldNotFound is thrown.
    if (field < 0)
        throw data::fieldNotFound(selectionField);
    return field;
}

QString TF_PesquisaGlobal5Report::fieldText(int row, int field) const
{
    const forms::GridModel& rows = DBGrid1->rows();
    if (field < 0 || field >= rows.fieldCount())
        throwListIndexError(field);
    // The text is formatted with the C locale, so numbers read the same whatever the user's
    // locale.
    return forms::displayText(rows.value(row, field), std::nullopt, QLocale::c());
}

void TF_PesquisaGlobal5Report::gatherResults(QStringList& results)
{
    const int field = parametrosPesquisa.ResultField;
    if (!parametrosPesquisa.utilizaMultiplasSelecao) {
        results << forms::displayText(resultField(field), std::nullopt, QLocale::c());
        return;
    }
    forms::GridModel& rows = DBGrid1->rows();
    // A single row with nothing more to fetch is returned whether or not it is ticked.
    if (rows.rowCount() == 1 && !rows.canFetchMore({})) {
        results << fieldText(0, field);
        return;
    }
    // All rows are fetched first, so ticks on rows not yet loaded are read as well.
    rows.fetchAll();
    const int selection = selectionFieldIndex();
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (asInteger(rows.value(row, selection)) == 1)
            results << fieldText(row, field);
    }
}

}  // namespace norva::search
