#include "vocabulary/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace norva::engine {

namespace {

// Powers of ten of the leading digit that Oracle still prints without exponent.
constexpr int largestPlainExponent = 37;
constexpr int smallestPlainExponent = -30;

}  // namespace

Decimal Decimal::fromDouble(double value)
{
    Decimal d;
    if (value == 0 || !std::isfinite(value))
        return d;
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
    const std::string_view text(buffer, end - buffer);  // "-d.dddddddddddddde+xx"
    const auto e = text.find('e');
    d.negative_ = text.front() == '-';
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9')
            d.digits_ += c;
    // from_chars takes no '+' sign
    const char* exponentText = text.data() + e + (text[e + 1] == '+' ? 2 : 1);
    int exponent = 0;
    std::from_chars(exponentText, text.data() + text.size(), exponent);
    d.scale_ = 14 - exponent;
    d.normalize();
    return d;
}

Decimal Decimal::fromInteger(qint64 value)
{
    Decimal d;
    d.negative_ = value < 0;
    // Through unsigned arithmetic, so that the smallest qint64 has a magnitude.
    const quint64 magnitude = d.negative_ ? 0 - quint64(value) : quint64(value);
    d.digits_ = std::to_string(magnitude);
    d.normalize();
    return d;
}

void Decimal::normalize()
{
    const auto first = digits_.find_first_not_of('0');
    if (first == std::string::npos) {
        digits_.clear();
        negative_ = false;
        scale_ = 0;
        return;
    }
    digits_.erase(0, first);
    const auto last = digits_.find_last_not_of('0');
    scale_ -= int(digits_.size() - 1 - last);
    digits_.erase(last + 1);
}

Decimal Decimal::rounded(int decimals, Rounding mode) const
{
    const int cut = scale_ - decimals;
    if (cut <= 0)
        return *this;
    // Left-pad so that the kept part and the first dropped digit both exist.
    std::string padded = digits_;
    if (int(padded.size()) < cut + 1)
        padded.insert(0, cut + 1 - padded.size(), '0');
    const auto keep = padded.size() - cut;
    const bool droppedNonZero = padded.find_first_not_of('0', keep) != std::string::npos;
    bool awayFromZero = false;
    switch (mode) {
    case Rounding::HalfAwayFromZero: awayFromZero = padded[keep] >= '5'; break;
    case Rounding::TowardZero: break;
    case Rounding::Floor: awayFromZero = negative_ && droppedNonZero; break;
    case Rounding::Ceiling: awayFromZero = !negative_ && droppedNonZero; break;
    }
    Decimal result;
    result.negative_ = negative_;
    result.digits_ = padded.substr(0, keep);
    result.scale_ = decimals;
    if (awayFromZero) {
        auto i = result.digits_.size();
        while (i > 0 && result.digits_[i - 1] == '9')
            result.digits_[--i] = '0';
        if (i == 0)
            result.digits_.insert(0, 1, '1');
        else
            ++result.digits_[i - 1];
    }
    result.normalize();
    return result;
}

QString Decimal::integerDigits() const
{
    if (scale_ <= 0)
        return QString::fromLatin1(digits_) + QString(-scale_, u'0');
    if (scale_ >= int(digits_.size()))
        return {};
    return QString::fromLatin1(digits_.substr(0, digits_.size() - scale_));
}

QString Decimal::fractionDigits() const
{
    if (scale_ <= 0)
        return {};
    if (scale_ >= int(digits_.size()))
        return QString(scale_ - int(digits_.size()), u'0') + QString::fromLatin1(digits_);
    return QString::fromLatin1(digits_.substr(digits_.size() - scale_));
}

QString Decimal::toText() const
{
    if (isZero())
        return QStringLiteral("0");
    QString text = negative_ ? QStringLiteral("-") : QString();
    const int exponent = int(digits_.size()) - 1 - scale_;
    if (exponent < smallestPlainExponent || exponent > largestPlainExponent) {
        text += QChar::fromLatin1(digits_[0]);
        if (digits_.size() > 1)
            text += u'.' + QString::fromLatin1(digits_.substr(1));
        return text + QString::asprintf("E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    }
    text += integerDigits();
    if (scale_ > 0)
        text += u'.' + fractionDigits();
    return text;
}

double Decimal::toDouble() const
{
    if (isZero())
        return 0;
    const std::string text = (negative_ ? "-" : "") + digits_ + 'e' + std::to_string(-scale_);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::optional<qint64> Decimal::toInteger() const
{
    if (scale_ > 0 || int(digits_.size()) - scale_ > 18)  // 18 digits always fit
        return std::nullopt;
    qint64 value = 0;
    for (char c : digits_)
        value = value * 10 + (c - '0');
    for (int i = 0; i < -scale_; ++i)
        value *= 10;
    return negative_ ? -value : value;
}

}  // namespace norva::engine
