#include "forms/RowStore.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <limits>

namespace norva::forms {
namespace {

constexpr std::int64_t msecsPerDay = 86'400'000;
constexpr std::uint64_t largestText = std::numeric_limits<std::uint32_t>::max();

bool fitsLatin1(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 256; });
}

// A day from Julian day 0 on and its time, as one number.
std::optional<std::uint64_t> moment(QDate date, QTime time)
{
    if (!date.isValid() || !time.isValid() || date.toJulianDay() < 0)
        return std::nullopt;
    return std::uint64_t(date.toJulianDay() * msecsPerDay + time.msecsSinceStartOfDay());
}

QDate dayOf(std::uint64_t moment)
{
    return QDate::fromJulianDay(std::int64_t(moment) / msecsPerDay);
}

QTime timeOf(std::uint64_t moment)
{
    return QTime::fromMSecsSinceStartOfDay(int(std::int64_t(moment) % msecsPerDay));
}

}  // namespace

void RowStore::append(const QList<QVariant>& row)
{
    if (rowCount_ % chunkRows == 0) {
        // A full chunk's texts take no more room than they need.
        if (!chunks_.empty())
            chunks_.back().texts.squeeze();
        Chunk& chunk = chunks_.emplace_back();
        chunk.kinds.reserve(std::size_t(chunkRows) * std::size_t(fieldCount_));
        chunk.payloads.reserve(std::size_t(chunkRows) * std::size_t(fieldCount_));
    }
    Chunk& chunk = chunks_.back();
    const std::size_t first = chunk.kinds.size();
    chunk.kinds.resize(first + std::size_t(fieldCount_));
    chunk.payloads.resize(first + std::size_t(fieldCount_));
    for (int field = 0; field < fieldCount_; ++field)
        encode(chunk, first + std::size_t(field), row.at(field));
    ++rowCount_;
}

QVariant RowStore::value(int row, int field) const
{
    return decode(chunks_[std::size_t(row / chunkRows)], cellOf(row, field));
}

void RowStore::setValue(int row, int field, const QVariant& value)
{
    encode(chunkFor(row), cellOf(row, field), value);
}

void RowStore::encode(Chunk& chunk, std::size_t cell, const QVariant& value)
{
    Kind& kind = chunk.kinds[cell];
    std::uint64_t& payload = chunk.payloads[cell];
    if (value.isNull()) {
        kind = Kind::Null;
        payload = std::uint64_t(value.metaType().id());
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
        kind = Kind::Integer;
        payload = std::uint64_t(value.toLongLong());
        return;
    case QMetaType::Int:
        kind = Kind::Int;
        payload = std::uint64_t(std::int64_t(value.toInt()));
        return;
    case QMetaType::Double:
        kind = Kind::Real;
        payload = std::bit_cast<std::uint64_t>(value.toDouble());
        return;
    case QMetaType::QString: {
        const QString text = value.toString();
        // A null text is not an empty one.
        if (!text.isNull() && std::uint64_t(chunk.texts.size()) + 2 * std::uint64_t(text.size()) <= largestText) {
            encodeText(chunk, cell, text);
            return;
        }
        break;
    }
    case QMetaType::QDate:
        if (const auto day = moment(value.toDate(), QTime(0, 0))) {
            kind = Kind::Date;
            payload = *day;
            return;
        }
        break;
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        const Qt::TimeSpec zone = dateTime.timeSpec();
        const auto at = moment(dateTime.date(), dateTime.time());
        if (dateTime.isValid() && at && (zone == Qt::LocalTime || zone == Qt::UTC)) {
            kind = zone == Qt::LocalTime ? Kind::LocalDateTime : Kind::UtcDateTime;
            payload = *at;
            return;
        }
        break;
    }
    default:
        break;
    }
    kind = Kind::Whole;
    payload = std::uint64_t(chunk.wholes.size());
    chunk.wholes.append(value);
}

void RowStore::encodeText(Chunk& chunk, std::size_t cell, const QString& text)
{
    const bool latin1 = fitsLatin1(text);
    const qsizetype offset = chunk.texts.size();
    const qsizetype bytes = latin1 ? text.size() : text.size() * qsizetype(sizeof(QChar));
    chunk.texts.resize(offset + bytes);
    char* out = chunk.texts.data() + offset;
    if (latin1)
        std::transform(text.cbegin(), text.cend(), out, [](QChar c) { return char(c.unicode()); });
    else
        std::memcpy(out, text.constData(), std::size_t(bytes));
    chunk.kinds[cell] = latin1 ? Kind::Latin1Text : Kind::Utf16Text;
    chunk.payloads[cell] = (std::uint64_t(offset) << 32) | std::uint64_t(bytes);
}

QVariant RowStore::decode(const Chunk& chunk, std::size_t cell)
{
    const std::uint64_t payload = chunk.payloads[cell];
    switch (chunk.kinds[cell]) {
    case Kind::Null:
        return QVariant(QMetaType(int(payload)));
    case Kind::Integer:
        return QVariant(qlonglong(payload));
    case Kind::Int:
        return QVariant(int(std::int64_t(payload)));
    case Kind::Real:
        return QVariant(std::bit_cast<double>(payload));
    case Kind::Latin1Text:
    case Kind::Utf16Text: {
        const char* text = chunk.texts.constData() + (payload >> 32);
        const qsizetype bytes = qsizetype(payload & largestText);
        if (chunk.kinds[cell] == Kind::Latin1Text)
            return QString::fromLatin1(text, bytes);
        QString wide(bytes / qsizetype(sizeof(QChar)), Qt::Uninitialized);
        std::memcpy(wide.data(), text, std::size_t(bytes));
        return wide;
    }
    case Kind::Date:
        return dayOf(payload);
    case Kind::LocalDateTime:
        return QDateTime(dayOf(payload), timeOf(payload));
    case Kind::UtcDateTime:
        return QDateTime(dayOf(payload), timeOf(payload), Qt::UTC);
    case Kind::Whole:
        break;
    }
    return chunk.wholes.at(qsizetype(payload));
}

}  // namespace norva::forms
