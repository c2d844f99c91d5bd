#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>

class QTableView;

namespace norva::forms {

// The footer row of a grid: summary texts under their columns, following the
// columns' positions as they are resized or scrolled.
class GridFooter : public QWidget {
public:
    explicit GridFooter(QTableView& grid, QWidget* parent = nullptr);

    void setText(int column, const QString& text);
    // A summary that costs a pass over every row (a count): worked out once
    // the grid has painted its first rows, so that a large result opens as
    // fast as a small one, or earlier when someone reads it.
    void setTextLater(int column, std::function<QString()> text);
    QString text(int column) const;
    // Runs the summaries worked out after painting; by default directly. A
    // form passes its dispatch, so that a failure is reported like any of its
    // handlers' rather than leaving through the event loop.
    void setRunner(std::function<void(const std::function<void()>&)> runner) { runner_ = std::move(runner); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void resolve(int column) const;
    void resolveAll() const;

    QTableView& grid_;
    mutable QHash<int, QString> texts_;
    mutable QHash<int, std::function<QString()>> pending_;
    std::function<void(const std::function<void()>&)> runner_;
};

}  // namespace norva::forms
