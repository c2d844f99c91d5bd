// TO_CHAR, TO_DATE and TO_NUMBER.

#include "functions/DateFormat.h"
#include "functions/FunctionSupport.h"
#include "norva/engine/Errors.h"

namespace norva::engine::functions {

namespace {

// An Oracle number format model made of 9, 0, the decimal point (. or D) and
// group separators (, or G), optionally after FM. Without NLS settings, D is
// '.' and G is ','.
class NumberFormat {
public:
    explicit NumberFormat(QStringView model)
    {
        if (model.startsWith(u"FM", Qt::CaseInsensitive)) {
            fillMode_ = true;
            model = model.mid(2);
        }
        width_ = int(model.size());
        bool afterPoint = false;
        for (const QChar c : model) {
            const QChar element = c.toUpper();
            if (element == u'.' || element == u'D') {
                if (afterPoint)
                    invalid();
                afterPoint = true;
            } else if (element == u'9' || element == u'0') {
                (afterPoint ? fraction_ : integer_) += element;
            } else if ((element == u',' || element == u'G') && !afterPoint && !integer_.isEmpty()) {
                integer_ += u',';
            } else {
                invalid();
            }
        }
        point_ = afterPoint;
    }

    QString format(const Decimal& exact) const
    {
        const Decimal value = exact.rounded(int(fraction_.size()));
        const QString digits = value.integerDigits();
        if (digits.size() > integer_.count(u'9') + integer_.count(u'0'))
            return QString(width_ + 1, u'#');

        // The integer part, right to left: a digit of the value, else a zero
        // from the leftmost 0 of the model on, else a leading blank. A group
        // separator shows only when a digit shows left of it.
        const qsizetype firstZero = integer_.contains(u'0') ? integer_.indexOf(u'0') : integer_.size();
        QString shown;
        qsizetype remaining = digits.size();
        for (qsizetype k = integer_.size() - 1; k >= 0; --k) {
            const bool digitsLeft = remaining > 0 || firstZero < k;
            if (integer_[k] == u',') {
                if (!digitsLeft)
                    break;
                shown.prepend(u',');
            } else if (remaining > 0) {
                shown.prepend(digits[--remaining]);
            } else if (k >= firstZero) {
                shown.prepend(u'0');
            } else {
                break;
            }
        }

        QString fraction = value.fractionDigits().leftJustified(fraction_.size(), u'0');
        if (fillMode_) {  // FM drops the trailing zeros that 9s stand for
            qsizetype end = fraction.size();
            while (end > 0 && fraction_[end - 1] == u'9' && fraction[end - 1] == u'0')
                --end;
            fraction.truncate(end);
        }
        if (shown.isEmpty() && fraction.isEmpty())  // Oracle shows at least one digit
            shown = QStringLiteral("0");

        const QString sign = exact.isNegative() ? QStringLiteral("-") : fillMode_ ? QString() : QStringLiteral(" ");
        QString text = sign + shown + (point_ ? QStringLiteral(".") + fraction : QString());
        return fillMode_ ? text : text.rightJustified(width_ + 1);
    }

private:
    [[noreturn]] static void invalid()
    {
        fail(InvalidNumberFormatModel, QStringLiteral("invalid number format model"));
    }

    bool fillMode_ = false;
    bool point_ = false;
    int width_ = 0;     // characters of the model after FM
    QString integer_;   // 9, 0 and ',' before the decimal point
    QString fraction_;  // 9 and 0 after it
};

Result toChar(const Args& a)
{
    if (a.isNull(0))
        return {};
    if (!a.has(1))  // a date keeps its stored text, a number gets its implicit text
        return a.text(0).value();
    const auto model = a.text(1);
    if (!model)
        return {};
    if (a.isDate(0))
        return DateFormat(*model).format(*a.date(0));
    return NumberFormat(*model).format(*a.decimal(0));
}

Result toDate(const Args& a)
{
    const auto text = a.text(0);
    if (!text)
        return {};
    if (!a.has(1) || a.isDate(0))
        return toDateText(*a.date(0));
    const auto model = a.text(1);
    if (!model)
        return {};
    return toDateText(DateFormat(*model).read(*text));
}

Result toNumber(const Args& a)
{
    if (a.isNumber(0))
        return a[0];
    const auto value = a.number(0);
    return value ? numberResult(*value) : Result();
}

const FunctionDef definitions[] = {
    {"TO_CHAR", 1, 2, toChar},
    {"TO_DATE", 1, 2, toDate},
    {"TO_NUMBER", 1, 1, toNumber},
};

}  // namespace

std::span<const FunctionDef> conversionFunctions()
{
    return definitions;
}

}  // namespace norva::engine::functions
