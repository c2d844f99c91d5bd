#pragma once

#include <QList>
#include <QString>

namespace norva::suite {

// A company's chart-of-accounts mask such as "9.9.99.999": one level per
// group of nines, each level's code exactly as many digits wide.
class ClassificationMask {
public:
    // ORA-20003 for a mask that is not groups of nines joined by dots.
    explicit ClassificationMask(const QString& mask);

    const QString& text() const { return text_; }
    // Whether a classification has at most as many levels as the mask and
    // every level's code the width the mask gives it.
    bool accepts(const QString& classification) const;

private:
    QString text_;
    QList<qsizetype> widths_;
};

// The classification of the account directly above ("1.1.01" for
// "1.1.01.001"); empty for a first-level account.
QString parentClassification(const QString& classification);

}  // namespace norva::suite
