// REGEXP_LIKE, REGEXP_COUNT, REGEXP_SUBSTR and REGEXP_REPLACE.

#include <QRegularExpression>

#include "functions/FunctionSupport.h"

namespace norva::engine::functions {

namespace {

using Options = QRegularExpression::PatternOptions;

// A compiled pattern kept by SQLite beside a constant pattern argument, so
// that a query compiles it once rather than once a row.
struct CachedPattern {
    QString pattern;
    Options options;
    QRegularExpression regex;
};

// Oracle's match_param letters; the last of i and c wins.
Options optionsOf(const Args& a, int index)
{
    Options options;
    const auto letters = a.has(index) ? a.text(index) : std::nullopt;
    for (const QChar letter : letters.value_or(QString())) {
        switch (letter.unicode()) {
        case u'i': options |= QRegularExpression::CaseInsensitiveOption; break;
        case u'c': options &= ~Options(QRegularExpression::CaseInsensitiveOption); break;
        case u'n': options |= QRegularExpression::DotMatchesEverythingOption; break;
        case u'm': options |= QRegularExpression::MultilineOption; break;
        case u'x': options |= QRegularExpression::ExtendedPatternSyntaxOption; break;
        default: fail(IllegalArgument, QStringLiteral("illegal argument for function"));
        }
    }
    return options;
}

QRegularExpression compiled(const Args& a, int patternIndex, const QString& pattern, Options options)
{
    const auto* cached = static_cast<const CachedPattern*>(sqlite3_get_auxdata(a.context(), patternIndex));
    if (cached && cached->pattern == pattern && cached->options == options)
        return cached->regex;
    QRegularExpression regex(pattern, options);
    if (!regex.isValid())
        fail(RegexInternalError, QStringLiteral("regular expression internal error"));
    // SQLite may destroy the entry at once, so the copy returned is our own
    // (sharing the compiled pattern).
    sqlite3_set_auxdata(a.context(), patternIndex, new CachedPattern{pattern, options, regex},
                        [](void* entry) { delete static_cast<CachedPattern*>(entry); });
    return regex;
}

// The source, the compiled pattern and where to start; nullopt when an
// argument is NULL.
struct Search {
    QString source;
    QRegularExpression regex;
    qsizetype offset;
};

std::optional<Search> searchOf(const Args& a, std::optional<qint64> position, int matchParamIndex)
{
    const auto source = a.text(0);
    const auto pattern = a.text(1);
    if (!source || !pattern || !position)
        return std::nullopt;
    if (*position < 1)
        failArgumentOutOfRange(QString::number(*position));
    return Search{*source, compiled(a, 1, *pattern, optionsOf(a, matchParamIndex)), qsizetype(*position - 1)};
}

std::optional<qint64> occurrenceOf(const Args& a, int index, qint64 omitted, qint64 lowest)
{
    const auto occurrence = a.integerOr(index, omitted);
    if (occurrence && *occurrence < lowest)
        failArgumentOutOfRange(QString::number(*occurrence));
    return occurrence;
}

// REGEXP_LIKE(source, pattern [, match_param]): 1 or 0.
Result regexpLike(const Args& a)
{
    const auto search = searchOf(a, 1, 2);
    if (!search)
        return {};
    return qint64(search->regex.match(search->source).hasMatch());
}

// REGEXP_COUNT(source, pattern [, position [, match_param]])
Result regexpCount(const Args& a)
{
    const auto search = searchOf(a, a.integerOr(2, 1), 3);
    if (!search)
        return {};
    qint64 count = 0;
    for (auto it = search->regex.globalMatch(search->source, search->offset); it.hasNext(); it.next())
        ++count;
    return count;
}

// REGEXP_SUBSTR(source, pattern [, position [, occurrence [, match_param [, subexpression]]]])
Result regexpSubstr(const Args& a)
{
    const auto search = searchOf(a, a.integerOr(2, 1), 4);
    const auto occurrence = occurrenceOf(a, 3, 1, 1);
    const auto group = a.integerOr(5, 0);
    if (!search || !occurrence || !group)
        return {};
    if (*group < 0 || *group > 9)
        failArgumentOutOfRange(QString::number(*group));
    qint64 n = 0;
    for (auto it = search->regex.globalMatch(search->source, search->offset); it.hasNext();) {
        const auto match = it.next();
        if (++n == *occurrence)
            return match.captured(int(*group));
    }
    return {};
}

// Oracle's replacement text: \1 to \9 stand for groups, \\ for a backslash.
QString expanded(const QString& replacement, const QRegularExpressionMatch& match)
{
    QString out;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c == u'\\' && i + 1 < replacement.size()) {
            const QChar next = replacement[i + 1];
            if (next >= u'1' && next <= u'9') {
                out += match.captured(next.digitValue());
                ++i;
                continue;
            }
            if (next == u'\\') {
                out += next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// REGEXP_REPLACE(source, pattern [, replacement [, position [, occurrence [, match_param]]]]):
// occurrence 0, the default, replaces every match.
Result regexpReplace(const Args& a)
{
    if (!a.isNull(0) && a.isNull(1))
        return a.text(0).value();
    const auto search = searchOf(a, a.integerOr(3, 1), 5);
    const auto occurrence = occurrenceOf(a, 4, 0, 0);
    if (!search || !occurrence)
        return {};
    const QString replacement = a.has(2) ? a.text(2).value_or(QString()) : QString();
    QString out = search->source.left(search->offset);
    qsizetype copied = search->offset;
    qint64 n = 0;
    for (auto it = search->regex.globalMatch(search->source, search->offset); it.hasNext();) {
        const auto match = it.next();
        if (*occurrence != 0 && ++n != *occurrence)
            continue;
        out += search->source.mid(copied, match.capturedStart() - copied) + expanded(replacement, match);
        copied = match.capturedEnd();
        if (*occurrence != 0)
            break;
    }
    return out + search->source.mid(copied);
}

const FunctionDef definitions[] = {
    {"REGEXP_LIKE", 2, 3, regexpLike},
    {"REGEXP_COUNT", 2, 4, regexpCount},
    {"REGEXP_SUBSTR", 2, 6, regexpSubstr},
    {"REGEXP_REPLACE", 2, 6, regexpReplace},
};

}  // namespace

std::span<const FunctionDef> regexFunctions()
{
    return definitions;
}

}  // namespace norva::engine::functions
