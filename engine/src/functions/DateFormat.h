#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

namespace norva::engine::functions {

// An Oracle datetime format model such as 'DD/MM/YYYY HH24:MI:SS', for
// TO_CHAR and TO_DATE. Names are English, as with NLS_DATE_LANGUAGE AMERICAN.
class DateFormat {
public:
    // ORA-01821 for an element it does not know.
    explicit DateFormat(QStringView model);

    QString format(const QDateTime& value) const;
    // Reads a text the way Oracle does without FX: separators need not match,
    // numbers may have fewer digits, and the text may end before the model.
    QDateTime read(QStringView text) const;

    // TO_DATE without a model: "YYYY-MM-DD[ HH24:MI:SS]" or "DD/MM/YYYY[ HH24:MI:SS]".
    static QDateTime readDefault(QStringView text);

    enum class Element {
        Literal, FillMode, Year4, RoundYear4, Year2, RoundYear2, Month, MonthName, MonthAbbreviation,
        Day, DayName, DayAbbreviation, DayOfWeek, Hour24, Hour12, Minute, Second, Meridian
    };
    enum class LetterCase { Upper, Capitalized, Lower };

private:
    struct Token {
        Element element;
        QString literal;  // for Literal
        LetterCase letterCase;
    };
    std::vector<Token> tokens_;
};

}  // namespace norva::engine::functions
