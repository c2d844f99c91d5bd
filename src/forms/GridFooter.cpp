#include "forms/GridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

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
    pending_.remove(column);
    texts_.insert(column, text);
    update();
}

void GridFooter::setTextLater(int column, std::function<QString()> text)
{
    texts_.remove(column);
    pending_.insert(column, std::move(text));
    update();
}

QString GridFooter::text(int column) const
{
    resolve(column);
    return texts_.value(column);
}

void GridFooter::resolve(int column) const
{
    const auto text = pending_.constFind(column);
    if (text == pending_.cend())
        return;
    // Taken out first: a summary that throws is not tried again at each paint.
    const std::function<QString()> work = *text;
    pending_.erase(text);
    texts_.insert(column, work());
}

void GridFooter::resolveAll() const
{
    while (!pending_.isEmpty())
        resolve(pending_.cbegin().key());
}

// A summary stays whole even where its column is narrower than the text.
void GridFooter::paintEvent(QPaintEvent*)
{
    // Paints what is known now; the rest after this painting is on screen,
    // from the event loop (where a failure reaches the application's handler).
    if (!pending_.isEmpty())
        QTimer::singleShot(0, this, [this] {
            const std::function<void()> work = [this] {
                resolveAll();
                update();
            };
            runner_ ? runner_(work) : work();
        });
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
