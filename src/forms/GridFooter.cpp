#include "forms/GridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace norva::forms {

GridFooter::GridFooter(QTableView& grid, QWidget* parent) : QWidget(parent), grid_(grid)
{
    setFixedHeight(fontMetrics().height() + 8);
    connect(grid.horizontalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(grid.horizontalHeader(), &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(grid.horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

void GridFooter::setText(int column, const QString& text)
{
    texts_.insert(column, text);
    update();
}

// A summary stays whole even where its column is narrower than the text.
void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());
    const int origin = grid_.viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    painter.setPen(palette().color(QPalette::WindowText));
    for (auto text = texts_.cbegin(); text != texts_.cend(); ++text) {
        const int left = origin + grid_.horizontalHeader()->sectionViewportPosition(text.key());
        const QRect cell(left + 3, 2, width() - left - 6, height() - 4);
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, text.value());
    }
}

}  // namespace norva::forms
