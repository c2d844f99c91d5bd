#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class QTableView;

namespace norva::forms {

// The footer row of a grid: summary texts under their columns, following the
// columns' positions as they are resized or scrolled.
class GridFooter : public QWidget {
public:
    explicit GridFooter(QTableView& grid, QWidget* parent = nullptr);

    void setText(int column, const QString& text);
    QString text(int column) const { return texts_.value(column); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView& grid_;
    QHash<int, QString> texts_;
};

}  // namespace norva::forms
