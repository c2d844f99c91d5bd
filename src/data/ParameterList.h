#pragma once

#include <QString>
#include <QStringList>

class QDebug;

namespace norva::data {

// The connection component's parameter list: NAME=VALUE lines, kept in their
// order, neither sorted nor merged.
class ParameterList {
public:
    ParameterList() = default;
    explicit ParameterList(QStringList lines) : lines_(std::move(lines)) {}
    // One line per line of the text (CR LF, CR or LF); an empty text gives an
    // empty list.
    static ParameterList fromText(const QString& text);

    const QStringList& lines() const { return lines_; }
    bool isEmpty() const { return lines_.isEmpty(); }
    // The value of the first line whose name matches without regard to case;
    // empty when there is none.
    QString value(const QString& name) const;

    friend bool operator==(const ParameterList&, const ParameterList&) = default;

private:
    QStringList lines_;
};

// For diagnostics: every value whose name mentions a password is masked.
QDebug operator<<(QDebug debug, const ParameterList& parameters);

}  // namespace norva::data
