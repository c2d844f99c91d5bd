#include "sql/Lexer.h"

#include "norva/engine/Errors.h"

namespace norva::engine::sql {

bool Token::isWord(QStringView upperKeyword) const
{
    return kind == TokenKind::Word && text.compare(upperKeyword, Qt::CaseInsensitive) == 0;
}

namespace {

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

class Lexer {
public:
    Lexer(const QString& sql, QuestionMarks questionMarks) : s_(sql), n_(int(sql.size())), questionMarks_(questionMarks)
    {
    }

    Tokens run()
    {
        Tokens tokens;
        while (skipBlanksAndComments()) {
            const int start = i_;
            const QChar c = s_[i_];
            if (c == u'\'') {
                tokens.push_back({TokenKind::String, quoted(u'\'', 1756, "quoted string not properly terminated"), start});
            } else if ((c == u'N' || c == u'n') && i_ + 1 < n_ && s_[i_ + 1] == u'\'') {
                ++i_;
                tokens.push_back({TokenKind::String, quoted(u'\'', 1756, "quoted string not properly terminated"), start});
            } else if (c == u'"') {
                tokens.push_back({TokenKind::QuotedIdentifier, quoted(u'"', 1740, "missing double quote in identifier"), start});
            } else if (c.isDigit() || (c == u'.' && i_ + 1 < n_ && s_[i_ + 1].isDigit())) {
                tokens.push_back({TokenKind::Number, number(), start});
            } else if (isIdentifierStart(c)) {
                while (i_ < n_ && isIdentifierPart(s_[i_]))
                    ++i_;
                tokens.push_back({TokenKind::Word, s_.mid(start, i_ - start), start});
            } else if (c == u':' && i_ + 1 < n_ && (isIdentifierPart(s_[i_ + 1]))) {
                ++i_;
                while (i_ < n_ && isIdentifierPart(s_[i_]))
                    ++i_;
                tokens.push_back({TokenKind::Placeholder, s_.mid(start + 1, i_ - start - 1), start});
            } else if (c == u'?' && questionMarks_ == QuestionMarks::Refused) {
                throw OracleError(911, QStringLiteral("invalid character"));
            } else {
                tokens.push_back({TokenKind::Operator, op(), start});
            }
        }
        return tokens;
    }

private:
    // Returns false at the end of the text.
    bool skipBlanksAndComments()
    {
        while (i_ < n_) {
            const QChar c = s_[i_];
            if (c.isSpace()) {
                ++i_;
            } else if (c == u'-' && i_ + 1 < n_ && s_[i_ + 1] == u'-') {
                while (i_ < n_ && s_[i_] != u'\n')
                    ++i_;
            } else if (c == u'/' && i_ + 1 < n_ && s_[i_ + 1] == u'*') {
                const int end = s_.indexOf(QStringLiteral("*/"), i_ + 2);
                i_ = end < 0 ? n_ : end + 2;
            } else {
                return true;
            }
        }
        return false;
    }

    QString quoted(QChar quote, int errorCode, const char* errorText)
    {
        QString text;
        ++i_;
        while (true) {
            if (i_ >= n_)
                throw OracleError(errorCode, QString::fromLatin1(errorText));
            const QChar c = s_[i_++];
            if (c != quote) {
                text += c;
            } else if (i_ < n_ && s_[i_] == quote) {
                text += c;
                ++i_;
            } else {
                return text;
            }
        }
    }

    QString number()
    {
        const int start = i_;
        while (i_ < n_ && s_[i_].isDigit())
            ++i_;
        if (i_ < n_ && s_[i_] == u'.' && !(i_ + 1 < n_ && s_[i_ + 1] == u'.')) {
            ++i_;
            while (i_ < n_ && s_[i_].isDigit())
                ++i_;
        }
        if (i_ + 1 < n_ && (s_[i_] == u'e' || s_[i_] == u'E')) {
            int j = i_ + 1;
            if (j < n_ && (s_[j] == u'+' || s_[j] == u'-'))
                ++j;
            if (j < n_ && s_[j].isDigit()) {
                i_ = j;
                while (i_ < n_ && s_[i_].isDigit())
                    ++i_;
            }
        }
        return s_.mid(start, i_ - start);
    }

    QString op()
    {
        static const char* const pairs[] = {"||", "<=", ">=", "<>", "!=", "^=", ":=", "=>", ".."};
        if (i_ + 1 < n_) {
            const QString two = s_.mid(i_, 2);
            for (const char* p : pairs) {
                if (two == QLatin1String(p)) {
                    i_ += 2;
                    return two;
                }
            }
        }
        return QString(s_[i_++]);
    }

    const QString& s_;
    const int n_;
    const QuestionMarks questionMarks_;
    int i_ = 0;
};

}  // namespace

Tokens tokenize(const QString& sql, QuestionMarks questionMarks)
{
    return Lexer(sql, questionMarks).run();
}

Position positionOf(const QString& sql, int offset)
{
    Position p{1, 1};
    for (int i = 0; i < offset && i < sql.size(); ++i) {
        if (sql[i] == u'\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

}  // namespace norva::engine::sql
