#pragma once

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace norva::forms {

// The rows of a result as a grid keeps them: a few bytes per value instead of
// a QVariant each, since a search may hold a million rows. Each value is a
// one-byte kind and eight bytes: a number as itself, a date as its day and
// time, a text in one shared buffer of its chunk of rows (one byte per
// character when every character fits, two otherwise), a null as its type.
// What fits none of them is kept whole. value() gives back exactly the value
// that was stored.
class RowStore {
public:
    explicit RowStore(int fieldCount = 0) : fieldCount_(fieldCount) {}

    int fieldCount() const { return fieldCount_; }
    int rowCount() const { return rowCount_; }

    // `row` holds a value for every field, in field order.
    void append(const QList<QVariant>& row);
    QVariant value(int row, int field) const;
    // A text replaced this way keeps its old characters in the buffer until
    // the store goes: meant for a few edited values, not for whole columns of
    // texts.
    void setValue(int row, int field, const QVariant& value);

private:
    enum class Kind : std::uint8_t {
        Null,  // the payload is the type's id
        Integer,
        Int,
        Real,
        Latin1Text,  // the payload is the text's offset and length in the chunk's buffer
        Utf16Text,
        Date,  // the payload is the Julian day
        LocalDateTime,  // the payload is milliseconds from the start of Julian day 0
        UtcDateTime,
        Whole,  // the payload indexes the chunk's whole values
    };

    // The rows of one stretch of the result, value after value.
    struct Chunk {
        std::vector<Kind> kinds;
        std::vector<std::uint64_t> payloads;
        QByteArray texts;
        QList<QVariant> wholes;
    };

    static constexpr int chunkRows = 256;

    Chunk& chunkFor(int row) { return chunks_[std::size_t(row / chunkRows)]; }
    std::size_t cellOf(int row, int field) const
    {
        return std::size_t(row % chunkRows) * std::size_t(fieldCount_) + std::size_t(field);
    }
    static void encode(Chunk& chunk, std::size_t cell, const QVariant& value);
    static void encodeText(Chunk& chunk, std::size_t cell, const QString& text);
    static QVariant decode(const Chunk& chunk, std::size_t cell);

    int fieldCount_;
    int rowCount_ = 0;
    std::vector<Chunk> chunks_;
};

}  // namespace norva::forms
