// Character functions. Positions and lengths count characters, not bytes.

#include <algorithm>
#include <limits>

#include "functions/FunctionSupport.h"

namespace norva::engine::functions {

namespace {

// Oracle's longest VARCHAR2; bounds LPAD and RPAD so that a wild length cannot
// exhaust memory.
constexpr qint64 longestText = 32767;

Result substr(const Args& a)
{
    const auto text = a.text(0);
    const auto start = a.integer(1);
    const auto length = a.integerOr(2, std::numeric_limits<qint64>::max());
    if (!text || !start || !length || *length < 1)
        return {};
    const qint64 size = text->size();
    const qint64 from = *start == 0 ? 1 : *start < 0 ? size + *start + 1 : *start;
    if (from < 1 || from > size)
        return {};
    return text->mid(from - 1, std::min(*length, size - from + 1));
}

Result instr(const Args& a)
{
    const auto text = a.text(0);
    const auto sought = a.text(1);
    const auto position = a.integerOr(2, 1);
    const auto occurrence = a.integerOr(3, 1);
    if (!text || !sought || !position || !occurrence)
        return {};
    if (*occurrence < 1)
        failArgumentOutOfRange(QString::number(*occurrence));
    if (*position == 0)
        return qint64(0);

    // A negative position counts from the end and searches leftwards; each
    // further occurrence may overlap the previous one.
    const bool backwards = *position < 0;
    qint64 from = backwards ? text->size() + *position : *position - 1;
    qint64 found = -1;
    for (qint64 n = 0; n < *occurrence; ++n) {
        if (from < 0 || from > text->size())
            return qint64(0);
        found = backwards ? text->lastIndexOf(*sought, from) : text->indexOf(*sought, from);
        if (found < 0)
            return qint64(0);
        from = backwards ? found - 1 : found + 1;
    }
    return found + 1;
}

Result upper(const Args& a)
{
    const auto text = a.text(0);
    return text ? Result(text->toUpper()) : Result();
}

Result lower(const Args& a)
{
    const auto text = a.text(0);
    return text ? Result(text->toLower()) : Result();
}

// Words are runs of letters and digits; each starts upper-case, the rest is lower.
Result initcap(const Args& a)
{
    auto text = a.text(0);
    if (!text)
        return {};
    bool inWord = false;
    for (QChar& c : *text) {
        const bool wordCharacter = c.isLetterOrNumber();
        if (wordCharacter)
            c = inWord ? c.toLower() : c.toUpper();
        inWord = wordCharacter;
    }
    return *text;
}

Result length(const Args& a)
{
    const auto text = a.text(0);
    return text ? Result(qint64(text->size())) : Result();
}

// Removes the characters of `set` from the chosen ends; the set defaults to a blank.
Result trimSet(const Args& a, bool left, bool right)
{
    const auto text = a.text(0);
    const auto set = a.has(1) ? a.text(1) : QString(u' ');
    if (!text || !set)
        return {};
    qsizetype begin = 0, end = text->size();
    while (left && begin < end && set->contains(text->at(begin)))
        ++begin;
    while (right && end > begin && set->contains(text->at(end - 1)))
        --end;
    return text->mid(begin, end - begin);
}

// Each character of the second text becomes the one at its place in the
// third; those beyond the third's end are dropped.
Result translate(const Args& a)
{
    const auto text = a.text(0);
    const auto from = a.text(1);
    const auto to = a.text(2);
    if (!text || !from || !to)
        return {};
    QString result;
    result.reserve(text->size());
    for (const QChar c : *text) {
        const qsizetype at = from->indexOf(c);
        if (at < 0)
            result += c;
        else if (at < to->size())
            result += to->at(at);
    }
    return result;
}

Result trim(const Args& a)
{
    return trimSet(a, true, true);
}

Result ltrim(const Args& a)
{
    return trimSet(a, true, false);
}

Result rtrim(const Args& a)
{
    return trimSet(a, false, true);
}

Result replace(const Args& a)
{
    auto text = a.text(0);
    const auto sought = a.text(1);
    if (!text || !sought)
        return text ? Result(*text) : Result();
    const auto replacement = a.has(2) ? a.text(2) : std::nullopt;
    return text->replace(*sought, replacement.value_or(QString()));
}

Result pad(const Args& a, bool left)
{
    const auto text = a.text(0);
    const auto width = a.integer(1);
    const auto filler = a.has(2) ? a.text(2) : QString(u' ');
    if (!text || !width || !filler || *width < 1)
        return {};
    const qsizetype target = std::min(*width, longestText);
    if (text->size() >= target)
        return text->left(target);
    const QString fill = filler->repeated((target - text->size()) / filler->size() + 1).left(target - text->size());
    return left ? fill + *text : *text + fill;
}

Result lpad(const Args& a)
{
    return pad(a, true);
}

Result rpad(const Args& a)
{
    return pad(a, false);
}

// CONCAT and ||, which the engine calls ORA_CONCAT: NULL counts as empty.
Result concat(const Args& a)
{
    QString result;
    for (int i = 0; i < a.count(); ++i) {
        if (const auto text = a.text(i))
            result += *text;
    }
    return result;
}

const FunctionDef definitions[] = {
    {"SUBSTR", 2, 3, substr},
    {"INSTR", 2, 4, instr},
    {"UPPER", 1, 1, upper},
    {"LOWER", 1, 1, lower},
    {"INITCAP", 1, 1, initcap},
    {"LENGTH", 1, 1, length},
    // Two arguments are SQLite's form of TRIM(BOTH set FROM text).
    {"TRIM", 1, 2, trim},
    {"LTRIM", 1, 2, ltrim},
    {"RTRIM", 1, 2, rtrim},
    {"REPLACE", 2, 3, replace},
    {"TRANSLATE", 3, 3, translate},
    {"LPAD", 2, 3, lpad},
    {"RPAD", 2, 3, rpad},
    {"CONCAT", 2, 2, concat},
    {"ORA_CONCAT", 1, -1, concat},
};

}  // namespace

std::span<const FunctionDef> stringFunctions()
{
    return definitions;
}

}  // namespace norva::engine::functions
