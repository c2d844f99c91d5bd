#include "sql/QuotedNames.h"

#include <algorithm>

namespace norva::engine::sql {

namespace {

constexpr char16_t caseMark = u'§';

bool isLowerAscii(QChar c)
{
    return c >= u'a' && c <= u'z';
}

}  // namespace

QString encodedName(const QString& name)
{
    if (std::none_of(name.begin(), name.end(), isLowerAscii))
        return name;
    QString mask;
    mask.reserve(name.size());
    for (const QChar c : name)
        mask += isLowerAscii(c) ? u'1' : u'0';
    return name + caseMark + mask;
}

void encodeQuotedNames(Tokens& tokens)
{
    for (Token& t : tokens) {
        if (t.is(TokenKind::QuotedIdentifier))
            t.text = encodedName(t.text);
    }
}

QString decodedName(const QString& name)
{
    const qsizetype mark = name.lastIndexOf(caseMark);
    if (mark < 0 || name.size() - mark - 1 != mark)
        return name;
    QString plain = name.left(mark);
    for (qsizetype i = 0; i < mark; ++i) {
        const QChar flag = name[mark + 1 + i];
        if (flag != u'0' && flag != u'1')
            return name;
        if (flag == u'1')
            plain[i] = plain[i].toLower();
    }
    return plain;
}

}  // namespace norva::engine::sql
