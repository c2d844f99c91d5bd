#pragma once

#include <QString>
#include <QVariant>

namespace norva::report {

// The rows a report prints, one detail band each.
class Rows {
public:
    virtual ~Rows() = default;
    // Moves to the next row (the first one on the first call); false past the end.
    virtual bool next() = 0;
    // Back before the first row: a report reads its rows twice, to count its
    // pages first.
    virtual void rewind() = 0;
    // A column of the current row; an unknown name gives an invalid value.
    virtual QVariant value(const QString& field) const = 0;
};

}  // namespace norva::report
