#pragma once

#include <QAbstractProxyModel>
#include <QColor>
#include <array>
#include <functional>

namespace norva::forms {
class GridModel;
}

namespace norva::search {

// The fixed column slots of the multi-select grid over the rows of a grid
// model: each slot shows the field bound to it, or nothing. Slot 0 is the
// selection check box, ticked in memory ("1" ticked, "0" not); the others are
// read-only.
class ColumnSlotModel final : public QAbstractProxyModel {
public:
    static constexpr int slotCount = 11;
    static constexpr int selectionSlot = 0;
    static constexpr int activeSlot = 10;

    explicit ColumnSlotModel(forms::GridModel& rows, QObject* parent = nullptr);

    // Every slot unbound, its header empty.
    void unbindAll();
    // Throws the list-index error for a slot outside the grid. The header
    // becomes the field's name.
    void bind(int slot, int field);
    // By name; a name the query lacks shows nothing.
    void bind(int slot, const QString& fieldName);
    void setHeader(int slot, const QString& text);
    // The text of a row's value in a slot: empty when unbound or Null.
    QString displayText(int row, int slot) const;
    // The colour of a row's text when it is not selected.
    void setTextColour(std::function<QColor(int row)> colour) { textColour_ = std::move(colour); }

    // A slot's cell stands for its row's value of the bound field; an unbound
    // slot stands for nothing.
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    // The first slot the field is bound to.
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    QVariant value(int row, int slot) const;
    int boundField(int slot) const;

    forms::GridModel& rows_;
    std::array<int, slotCount> fields_;
    std::array<QString, slotCount> headers_;
    std::function<QColor(int row)> textColour_;
};

}  // namespace norva::search
