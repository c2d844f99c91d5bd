// The grids' one model: rows read a block at a time from a real database and
// kept compactly, given columns, edits in memory, the query's opening and
// closing followed; the multi-select grid's columnSlots over it; the report reading
// the rows the grid holds.
#include <QDateTime>
#include <QSignalSpy>
#include <QSqlQuery>
#include <memory>
#include <stdexcept>

#include "LibraryFixture.h"
#include "data/Query.h"
#include "forms/GridModel.h"
#include "forms/GridReportRows.h"
#include "forms/RowStore.h"
#include "search/ColumnSlotModel.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using forms::GridModel;
using forms::RowStore;
using search::ColumnSlotModel;

// Values of every kind a driver hands over, and what they are.
struct Stored {
    const char* name;
    QVariant value;
};

QList<Stored> valuesOfEveryKind()
{
    return {
        {"integer", QVariant(qlonglong(-9007199254740993LL))},
        {"int", QVariant(7)},
        {"decimal", QVariant(1234567.89)},
        {"negative zero", QVariant(-0.0)},
        {"latin-1 text", QVariant(u"Conta contábil nº 5, ação"_s)},
        {"wider text", QVariant(u"Valor em € — 日本 😀"_s)},
        {"empty text", QVariant(u""_s)},
        {"null text", QVariant(QString())},
        {"untyped null", QVariant()},
        {"null number", QVariant(QMetaType::fromType<double>())},
        {"null date", QVariant(QMetaType::fromType<QDateTime>())},
        {"date", QVariant(QDate(2024, 2, 29))},
        {"local date and time", QVariant(QDateTime(QDate(2024, 12, 4), QTime(13, 45, 7, 250)))},
        {"local midnight", QVariant(QDateTime(QDate(1900, 1, 1), QTime(0, 0)))},
        {"utc date and time", QVariant(QDateTime(QDate(2018, 11, 4), QTime(0, 30), Qt::UTC))},
        {"date before the common era", QVariant(QDate(-4800, 1, 1))},
        {"bytes", QVariant(QByteArray("\x00\x01raw", 5))},
        {"flag", QVariant(true)},
    };
}

void expectSame(const QVariant& read, const QVariant& stored)
{
    EXPECT_EQ(read.metaType(), stored.metaType());
    EXPECT_EQ(read.isNull(), stored.isNull());
    EXPECT_EQ(read, stored);
    if (stored.metaType().id() == QMetaType::QString) {
        EXPECT_EQ(read.toString().isNull(), stored.toString().isNull());
    }
    if (stored.metaType().id() == QMetaType::QDateTime) {
        EXPECT_EQ(read.toDateTime().timeSpec(), stored.toDateTime().timeSpec());
    }
}

TEST(RowStoreTest, EveryValueComesBackAsItWasStored)
{
    const QList<Stored> values = valuesOfEveryKind();
    QList<QVariant> row;
    for (const Stored& stored : values)
        row << stored.value;
    RowStore store(int(row.size()));
    // Enough rows for several chunks, each row its own texts.
    for (int copy = 0; copy < 700; ++copy)
        store.append(row);
    ASSERT_EQ(store.rowCount(), 700);
    for (const int at : {0, 255, 256, 699}) {
        for (int field = 0; field < row.size(); ++field) {
            SCOPED_TRACE(values[field].name);
            SCOPED_TRACE(at);
            expectSame(store.value(at, field), values[field].value);
        }
    }
}

TEST(RowStoreTest, AValueSetInPlaceLeavesItsNeighboursAlone)
{
    RowStore store(2);
    for (int row = 0; row < 3; ++row)
        store.append({u"linha %1"_s.arg(row), QVariant(qlonglong(row))});
    for (const Stored& stored : valuesOfEveryKind()) {
        SCOPED_TRACE(stored.name);
        store.setValue(1, 0, stored.value);
        expectSame(store.value(1, 0), stored.value);
        EXPECT_EQ(store.value(0, 0), QVariant(u"linha 0"_s));
        EXPECT_EQ(store.value(2, 0), QVariant(u"linha 2"_s));
        EXPECT_EQ(store.value(1, 1), QVariant(qlonglong(1)));
    }
}

class GridModelTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        exec(u"CREATE TABLE NORVA_FIS.GRADE (ID NUMBER(10), NOME VARCHAR2(60), DIA DATE, VALOR NUMBER(12,2), "
             u"OBS VARCHAR2(200))"_s);
        QStringList block{u"BEGIN"_s};
        for (int id = 1; id <= rowsInTable; ++id) {
            block << u"INSERT INTO NORVA_FIS.GRADE VALUES (%1, 'Nome %1', DATE '2024-01-01' + %2, %1.25, %3);"_s
                         .arg(id)
                         .arg(id % 30)
                         .arg(id % 7 == 0 ? u"NULL"_s : u"'Observação %1'"_s.arg(id));
        }
        block << u"END;"_s;
        exec(block.join(u'\n'));
        load();
        module().Database1.adopt(hostHandle());
    }

    static QStringList orderedRows() { return {u"SELECT * FROM NORVA_FIS.GRADE ORDER BY ID"_s}; }

    static constexpr int rowsInTable = 600;
};

TEST_F(GridModelTest, RowsAreReadABlockAtATimeOnceEachAndHoldWhatTheDatabaseGives)
{
    data::Query query;
    query.setSql(orderedRows());
    GridModel model(query);
    query.open();
    EXPECT_TRUE(query.cursor().isForwardOnly());  // the database keeps no row the model holds

    QList<int> counts{model.rowCount()};
    while (model.canFetchMore({})) {
        model.fetchMore({});
        counts << model.rowCount();
    }
    EXPECT_EQ(counts, (QList<int>{256, 512, 600}));
    model.fetchMore({});  // past the end: nothing more
    EXPECT_EQ(model.rowCount(), 600);

    // Every value as a query of its own reads it.
    QSqlQuery direct(module().Database1.connection());
    ASSERT_TRUE(direct.exec(orderedRows().constFirst()));
    for (int row = 0; direct.next(); ++row) {
        for (int field = 0; field < model.fieldCount(); ++field) {
            SCOPED_TRACE(model.fieldName(field).toStdString() + " of row " + std::to_string(row));
            expectSame(model.value(row, field), direct.value(field));
        }
    }
}

TEST_F(GridModelTest, CellsShowTheGridsDisplayRules)
{
    data::Query query;
    query.setSql({u"SELECT ID, DIA, VALOR, OBS FROM NORVA_FIS.GRADE WHERE ID = 7"_s});
    GridModel model(query);
    query.open();
    struct Case {
        int column;
        QString text;
        Qt::Alignment alignment;
    };
    for (const Case& c : {Case{0, u"7"_s, Qt::AlignRight}, Case{1, u"08/01/2024"_s, Qt::AlignLeft},
                          Case{2, u"7.25"_s, Qt::AlignRight}, Case{3, QString(), Qt::AlignLeft}}) {
        SCOPED_TRACE(c.column);
        const QModelIndex cell = model.index(0, c.column);
        EXPECT_EQ(cell.data().toString(), c.text);
        EXPECT_EQ(Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask, c.alignment);
    }
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), u"DIA"_s);
}

TEST_F(GridModelTest, GivenColumnsShowInTheirOrderWithTheirCaptionsWhileEveryFieldIsHeld)
{
    data::Query query;
    query.setSql(orderedRows());
    GridModel model(query, {{u"nome"_s, u"Nome"_s}, {u"SEM_CAMPO"_s, u"Falta"_s}, {u"ID"_s, u"Código"_s}});
    EXPECT_EQ(model.columnCount(), 3);  // also while closed
    EXPECT_EQ(model.rowCount(), 0);
    query.open();

    EXPECT_EQ(model.columnCount(), 3);
    const QStringList captions{u"Nome"_s, u"Falta"_s, u"Código"_s};
    for (int column = 0; column < captions.size(); ++column) {
        EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(), captions[column]);
        EXPECT_EQ(model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }
    EXPECT_EQ(model.index(4, 0).data().toString(), u"Nome 5"_s);
    EXPECT_EQ(model.index(4, 1).data().toString(), QString());
    EXPECT_EQ(model.index(4, 2).data().toString(), u"5"_s);
    EXPECT_EQ(model.value(4, model.fieldIndex(u"OBS"_s)), QVariant(u"Observação 5"_s));
}

TEST_F(GridModelTest, EditsStayInMemoryAcrossFetchesAndEveryRowChangesWithOneNotice)
{
    data::Query query;
    query.setSql({u"SELECT 0 SEL, ID FROM NORVA_FIS.GRADE ORDER BY ID"_s});
    GridModel model(query);
    query.open();
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    model.setValue(3, 0, 1);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex(), model.index(3, 0));
    model.fetchMore({});
    EXPECT_EQ(model.value(3, 0), QVariant(1));
    EXPECT_EQ(model.index(3, 0).data().toString(), u"1"_s);

    changes.clear();
    model.changeEveryRow(0, [](const QVariant& ticked) { return QVariant(ticked.toInt() == 0 ? 1 : 0); });
    EXPECT_EQ(model.rowCount(), rowsInTable);  // the rest was read first
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex(), model.index(0, 0));
    EXPECT_EQ(changes[0][1].toModelIndex(), model.index(rowsInTable - 1, 0));
    EXPECT_EQ(model.value(3, 0), QVariant(0));
    EXPECT_EQ(model.value(599, 0), QVariant(1));
}

TEST_F(GridModelTest, TheModelFollowsTheQueryAsItOpensAndCloses)
{
    struct Case {
        const char* name;
        std::function<void(data::Query&)> step;
        int rows;
        int columns;
    };
    const QList<Case> cases{
        {"opened", [](data::Query& q) { q.open(); }, 256, 5},
        {"closed", [](data::Query& q) { q.close(); }, 0, 0},
        {"opened on another statement",
         [](data::Query& q) {
             q.setSql({u"SELECT ID, NOME FROM NORVA_FIS.GRADE WHERE ID <= 3"_s});
             q.open();
         },
         3, 2},
        {"every statement closed by a new handoff",
         [this](data::Query&) { module().Database1.closeAllStatements(); }, 0, 0},
        {"reopened", [](data::Query& q) { q.open(); }, 3, 2},
        {"failing to open",
         [](data::Query& q) {
             q.setSql({u"SELECT * FROM NORVA_FIS.SEM_TABELA"_s});
             EXPECT_ANY_THROW(q.open());
         },
         0, 0},
    };
    data::Query query;
    query.setSql(orderedRows());
    GridModel model(query);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resets.clear();
        c.step(query);
        EXPECT_EQ(model.rowCount(), c.rows);
        EXPECT_EQ(model.columnCount(), c.columns);
        EXPECT_GE(resets.size(), 1);
        EXPECT_EQ(model.canFetchMore({}), c.rows == GridModel::blockSize);
    }
}

TEST_F(GridModelTest, AModelMadeOverAnOpenQueryShowsItsRowsAndAQueryThatGoesTakesThemAlong)
{
    auto query = std::make_unique<data::Query>();
    query->setSql(orderedRows());
    query->open();
    GridModel model(*query);
    EXPECT_EQ(model.rowCount(), 256);
    EXPECT_EQ(model.index(0, 1).data().toString(), u"Nome 1"_s);

    query.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.canFetchMore({}));
}

class ColumnSlotModelTest : public GridModelTest {
protected:
    void SetUp() override
    {
        GridModelTest::SetUp();
        searchQuery.setSql({u"SELECT 0 SEL, ID, NOME, OBS FROM NORVA_FIS.GRADE ORDER BY ID"_s});
        searchQuery.open();
    }

    data::Query searchQuery;
    GridModel rows{searchQuery};
    ColumnSlotModel columnSlots{rows};
};

TEST_F(ColumnSlotModelTest, SlotsShowTheFieldsBoundToThemAndNothingElse)
{
    columnSlots.bind(0, u"SEL"_s);
    columnSlots.bind(1, 2);
    columnSlots.bind(2, u"id"_s);
    columnSlots.bind(3, u"SEM_CAMPO"_s);
    columnSlots.bind(ColumnSlotModel::activeSlot, u"OBS"_s);
    EXPECT_EQ(columnSlots.columnCount(), ColumnSlotModel::slotCount);
    EXPECT_EQ(columnSlots.rowCount(), 256);
    EXPECT_THROW(columnSlots.bind(ColumnSlotModel::slotCount, 1), std::out_of_range);

    struct Case {
        int slot;
        QString header;
        QString text;  // of the seventh row
        int field;     // behind the slot; -1: none
    };
    for (const Case& c : {Case{1, u"NOME"_s, u"Nome 7"_s, 2}, Case{2, u"ID"_s, u"7"_s, 1},
                          Case{3, QString(), QString(), -1}, Case{4, QString(), QString(), -1},
                          Case{ColumnSlotModel::activeSlot, u"OBS"_s, QString(), 3}}) {
        SCOPED_TRACE(c.slot);
        const QModelIndex cell = columnSlots.index(6, c.slot);
        EXPECT_EQ(columnSlots.headerData(c.slot, Qt::Horizontal).toString(), c.header);
        EXPECT_EQ(cell.data().toString(), c.text);
        EXPECT_EQ(columnSlots.displayText(6, c.slot), c.text);
        EXPECT_EQ(columnSlots.mapToSource(cell), c.field < 0 ? QModelIndex() : rows.index(6, c.field));
        EXPECT_TRUE(columnSlots.flags(cell).testFlag(Qt::ItemIsSelectable));
    }
    EXPECT_EQ(columnSlots.mapFromSource(rows.index(6, 2)), columnSlots.index(6, 1));
    EXPECT_EQ(columnSlots.index(6, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));

    columnSlots.unbindAll();
    EXPECT_EQ(columnSlots.index(6, 1).data().toString(), QString());
    EXPECT_EQ(columnSlots.headerData(1, Qt::Horizontal).toString(), QString());
}

TEST_F(ColumnSlotModelTest, TheFirstSlotIsATickBoxKeptInTheRowsMemory)
{
    columnSlots.bind(1, u"ID"_s);
    const QModelIndex box = columnSlots.index(2, ColumnSlotModel::selectionSlot);
    EXPECT_FALSE(columnSlots.setData(box, Qt::Checked, Qt::CheckStateRole));  // no field behind the box yet
    columnSlots.bind(ColumnSlotModel::selectionSlot, u"SEL"_s);
    EXPECT_TRUE(columnSlots.flags(box).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(columnSlots.flags(columnSlots.index(2, 1)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_EQ(box.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    EXPECT_EQ(box.data().toString(), QString());
    EXPECT_FALSE(columnSlots.setData(columnSlots.index(2, 1), Qt::Checked, Qt::CheckStateRole));

    QSignalSpy changes(&columnSlots, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(columnSlots.setData(box, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(box.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    EXPECT_EQ(rows.value(2, 0), QVariant(1));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex(), columnSlots.index(2, 0));
    EXPECT_EQ(changes[0][1].toModelIndex(), columnSlots.index(2, ColumnSlotModel::slotCount - 1));

    columnSlots.setData(box, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(rows.value(2, 0), QVariant(0));
}

TEST_F(ColumnSlotModelTest, FetchingAndReopeningReachTheSlotsWithTheirColours)
{
    columnSlots.bind(1, u"ID"_s);
    columnSlots.setTextColour([](int row) { return row % 2 ? QColor(Qt::red) : QColor(Qt::black); });
    EXPECT_EQ(columnSlots.index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    QSignalSpy inserted(&columnSlots, &QAbstractItemModel::rowsInserted);
    EXPECT_TRUE(columnSlots.canFetchMore({}));
    EXPECT_FALSE(columnSlots.canFetchMore(columnSlots.index(0, 1)));
    columnSlots.fetchMore({});
    EXPECT_EQ(columnSlots.rowCount(), 512);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 256);
    EXPECT_EQ(columnSlots.index(300, 1).data().toString(), u"301"_s);

    QSignalSpy resets(&columnSlots, &QAbstractItemModel::modelReset);
    searchQuery.close();
    EXPECT_EQ(columnSlots.rowCount(), 0);
    EXPECT_FALSE(columnSlots.canFetchMore({}));
    searchQuery.open();
    EXPECT_EQ(resets.size(), 2);
    EXPECT_EQ(columnSlots.rowCount(), 256);
}

TEST_F(GridModelTest, AReportReadsEveryRowTheGridHoldsByName)
{
    data::Query query;
    query.setSql(orderedRows());
    GridModel model(query, {{u"ID"_s, u"Código"_s}});
    query.open();
    model.setValue(0, model.fieldIndex(u"NOME"_s), u"editado"_s);

    forms::GridReportRows report(model);
    EXPECT_EQ(model.rowCount(), rowsInTable);
    EXPECT_FALSE(report.value(u"ID"_s).isValid());  // before the first row
    QStringList names;
    int read = 0;
    while (report.next()) {
        ++read;
        if (read <= 2 || read == rowsInTable)
            names << report.value(u"nome"_s).toString();
    }
    EXPECT_EQ(read, rowsInTable);
    EXPECT_EQ(names, (QStringList{u"editado"_s, u"Nome 2"_s, u"Nome 600"_s}));
    EXPECT_FALSE(report.value(u"NOME"_s).isValid());  // past the last row
}

}  // namespace
}  // namespace norva::test
