#include "plsql/Parser.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <tuple>

#include "norva/engine/Errors.h"
#include "norva/engine/Routines.h"
#include "plsql/Exceptions.h"

namespace norva::engine::plsql {

using namespace Qt::StringLiterals;
using sql::Token;
using sql::TokenKind;
using sql::Tokens;

void compilationError(sql::Position at, const QString& error, const QString& consequence)
{
    const QString where = u"line %1, column %2:\n"_s.arg(at.line).arg(at.column);
    throw OracleError(ora::PlsqlCompilation, where + error + u"\nORA-06550: "_s + where + consequence);
}

namespace {

const QString statementIgnored = u"PL/SQL: Statement ignored"_s;
const QString itemIgnored = u"PL/SQL: Item ignored"_s;

Token placeholder(const QString& name, int offset)
{
    return {TokenKind::Placeholder, name, offset};
}

bool isWriteStart(const Token& t)
{
    return t.isWord(u"INSERT") || t.isWord(u"UPDATE") || t.isWord(u"DELETE") || t.isWord(u"MERGE");
}

bool isSqlStart(const Token& t)
{
    return isWriteStart(t) || t.isWord(u"SELECT") || t.isWord(u"WITH");
}

QString nameOf(const Token& t)
{
    return t.is(TokenKind::QuotedIdentifier) ? t.text : t.text.toUpper();
}

bool isName(const Token& t)
{
    return (t.is(TokenKind::Word) && !sql::isReservedWord(t)) || t.is(TokenKind::QuotedIdentifier);
}

class Parser {
public:
    Parser(const QString& text, const Tokens& tokens, QStringList& parameters, Tree& tree)
        : text_(text), t_(tokens), parameters_(parameters), tree_(tree)
    {
        lineStarts_.push_back(0);
        for (qsizetype k = 0; k < text.size(); ++k) {
            if (text[k] == u'\n')
                lineStarts_.push_back(int(k) + 1);
        }
    }

    void run()
    {
        parseBlock(tree_.block, false);
        acceptOperator(u";");
        if (i_ < t_.size())
            unexpected(t_[i_]);
        for (const auto& [node, order, loopStart] : transactionEnds_)
            node->writesAfter = lastWrite_ >= (loopStart >= 0 ? loopStart : order + 1);
        tree_.writes = lastWrite_ >= 0;
    }

private:
    struct Scope {
        QHash<QString, int> variables;
        QHash<QString, int> cursors;
        QHash<QString, int> exceptions;  // user exception numbers
    };

    // --- tokens -------------------------------------------------------------

    const Token& peek(size_t ahead = 0) const
    {
        static const Token end{TokenKind::Operator, u"end-of-file"_s, -1};
        return i_ + ahead < t_.size() ? t_[i_ + ahead] : end;
    }
    bool atEnd() const { return i_ >= t_.size(); }

    // Computed from the lines' starts: a long block has many statements.
    sql::Position positionAt(int offset) const
    {
        const auto line = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - 1;
        return {int(line - lineStarts_.begin()) + 1, offset - *line + 1};
    }
    sql::Position positionOf(const Token& t) const
    {
        return positionAt(t.offset < 0 ? int(text_.size()) : t.offset);
    }

    [[noreturn]] void unexpected(const Token& t) const
    {
        const QString symbol = t.offset < 0 ? t.text : t.text.toUpper();
        compilationError(positionOf(t), u"PLS-00103: Encountered the symbol \"%1\""_s.arg(symbol), statementIgnored);
    }
    [[noreturn]] void undeclared(const Token& at, const QString& name) const
    {
        compilationError(positionOf(at), u"PLS-00201: identifier '%1' must be declared"_s.arg(name),
                         declaring_ ? itemIgnored : statementIgnored);
    }

    void expectWord(QStringView word)
    {
        if (!peek().isWord(word))
            unexpected(peek());
        ++i_;
    }
    void expectOperator(QStringView op)
    {
        if (!peek().isOperator(op))
            unexpected(peek());
        ++i_;
    }
    bool acceptWord(QStringView word)
    {
        if (!peek().isWord(word))
            return false;
        ++i_;
        return true;
    }
    bool acceptOperator(QStringView op)
    {
        if (!peek().isOperator(op))
            return false;
        ++i_;
        return true;
    }
    QString expectName()
    {
        if (!isName(peek()))
            unexpected(peek());
        return nameOf(t_[i_++]);
    }

    // The end of an expression that starts here: the first token at depth 0
    // (outside parentheses and CASE ... END) that `stops`.
    template <typename Stop>
    size_t scan(Stop stops) const
    {
        int parentheses = 0;
        int cases = 0;
        for (size_t k = i_; k < t_.size(); ++k) {
            const Token& t = t_[k];
            if (parentheses == 0 && cases == 0 && stops(t))
                return k;
            if (t.isOperator(u"("))
                ++parentheses;
            else if (t.isOperator(u")"))
                --parentheses;
            else if (t.isWord(u"CASE"))
                ++cases;
            else if (t.isWord(u"END") && cases > 0)
                --cases;
        }
        return t_.size();
    }
    size_t scanToSemicolon() const
    {
        return scan([](const Token& t) { return t.isOperator(u";"); });
    }

    // --- names ----------------------------------------------------------------

    std::optional<int> findIn(QHash<QString, int> Scope::*table, const QString& name) const
    {
        for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
            const auto& names = (*it).*table;
            if (auto found = names.constFind(name); found != names.cend())
                return *found;
        }
        return std::nullopt;
    }
    std::optional<int> variable(const QString& name) const { return findIn(&Scope::variables, name); }
    std::optional<int> cursor(const QString& name) const { return findIn(&Scope::cursors, name); }

    int declare(Variable v)
    {
        const int slot = int(tree_.variables.size());
        if (!v.name.isEmpty())
            scopes_.back().variables.insert(v.name, slot);
        tree_.variables.push_back(std::move(v));
        return slot;
    }

    // --- SQL and expressions ----------------------------------------------------

    // A parameter for what a word of the block stands for inside SQL.
    Token internal(const Reference& reference, const QString& key, int offset)
    {
        const QString name = u'#' + key;
        internals_.insert(name, reference);
        return placeholder(name, offset);
    }

    // Whether a word of a SQL statement is a column by its place, never a
    // variable: an alias, a column of INSERT's list, the left side of SET.
    static bool columnByPlace(const Tokens& t, size_t k, bool insertColumns)
    {
        if (insertColumns)
            return true;
        const bool before = k > 0;
        if (before && t[k - 1].isWord(u"AS"))
            return true;
        const bool assigned = k + 1 < t.size() && t[k + 1].isOperator(u"=");
        return assigned && before && (t[k - 1].isWord(u"SET") || t[k - 1].isOperator(u",")) && !t.empty() &&
               t[0].isWord(u"UPDATE");
    }

    // Replaces the block's names in SQL tokens by parameters.
    // In a SQL statement, `candidates` gets the plain names bound as
    // variables: a column of that name, if the statement has one, wins.
    Tokens bindNames(const Tokens& t, bool procedural, std::vector<Sql::Candidate>* candidates = nullptr)
    {
        Tokens out;
        out.reserve(t.size());
        int insertListEnd = -1;
        for (size_t k = 0; k < t.size(); ++k) {
            const Token& tok = t[k];
            if (!procedural && t[0].isWord(u"INSERT") && tok.isOperator(u"(") && insertListEnd < 0 && k >= 2 &&
                (t[k - 2].isWord(u"INTO") || (k >= 4 && t[k - 4].isWord(u"INTO") && t[k - 3].isOperator(u".")))) {
                int depth = 0;
                for (size_t j = k; j < t.size(); ++j) {
                    depth += t[j].isOperator(u"(") ? 1 : t[j].isOperator(u")") ? -1 : 0;
                    if (depth == 0) {
                        insertListEnd = int(j);
                        break;
                    }
                }
            }
            const bool afterDot = k > 0 && t[k - 1].isOperator(u".");
            if (!tok.is(TokenKind::Word) || afterDot || sql::isReservedWord(tok)) {
                out.push_back(tok);
                continue;
            }
            const QString name = tok.text.toUpper();
            const bool attribute = k + 2 < t.size() && t[k + 1].isOperator(u"%") && t[k + 2].is(TokenKind::Word);
            if (attribute) {
                const QString which = t[k + 2].text.toUpper();
                static const QSet<QString> attributes = {u"FOUND"_s, u"NOTFOUND"_s, u"ROWCOUNT"_s, u"ISOPEN"_s};
                if (!attributes.contains(which))
                    unexpected(t[k + 2]);
                int index = -1;
                if (name != u"SQL") {
                    const auto c = cursor(name);
                    if (!c)
                        undeclared(tok, name);
                    index = *c;
                }
                out.push_back(internal({Reference::Kind::Attribute, index, which},
                                       u"A%1.%2"_s.arg(index).arg(which), tok.offset));
                k += 2;
                continue;
            }
            const bool call = k + 1 < t.size() && t[k + 1].isOperator(u"(");
            if (name == u"SQLCODE" && !call) {
                out.push_back(internal({Reference::Kind::SqlCode, 0, {}}, u"SQLCODE"_s, tok.offset));
                continue;
            }
            if (name == u"SQLERRM" && !call) {
                out.push_back(internal({Reference::Kind::SqlErrm, 0, {}}, u"SQLERRM"_s, tok.offset));
                continue;
            }
            if (procedural && (name == u"TRUE" || name == u"FALSE")) {
                out.push_back({TokenKind::Number, name == u"TRUE" ? u"1"_s : u"0"_s, tok.offset});
                continue;
            }
            const auto slot = variable(name);
            const bool dotted = k + 2 < t.size() && t[k + 1].isOperator(u".");
            if (!slot || call) {
                out.push_back(tok);
                continue;
            }
            if (tree_.variables[size_t(*slot)].type.kind == Type::Kind::Record) {
                if (!dotted || !(t[k + 2].is(TokenKind::Word) || t[k + 2].is(TokenKind::QuotedIdentifier))) {
                    out.push_back(tok);
                    continue;
                }
                const QString field = nameOf(t[k + 2]);
                out.push_back(internal({Reference::Kind::Field, *slot, field}, u"F%1.%2"_s.arg(*slot).arg(field),
                                       tok.offset));
                k += 2;
                continue;
            }
            if (dotted || (!procedural && columnByPlace(t, k, int(k) < insertListEnd))) {
                out.push_back(tok);
                continue;
            }
            if (candidates)
                candidates->push_back({out.size(), tok});
            out.push_back(internal({Reference::Kind::Variable, *slot, {}}, u"V%1"_s.arg(*slot), tok.offset));
        }
        return out;
    }

    // The caller's placeholder in the program's parameters, added at its first use.
    int hostIndex(const QString& name)
    {
        int index = int(parameters_.indexOf(name));
        if (index < 0) {
            parameters_.append(name);
            index = int(parameters_.size()) - 1;
        }
        return index;
    }

    // A SQL statement of the block, its names bound.
    Sql compileStatement(const Tokens& tokens)
    {
        std::vector<Sql::Candidate> candidates;
        Tokens bound = bindNames(tokens, false, &candidates);
        Sql result = compileSql(bound, tokens.front().offset);
        if (!candidates.empty()) {
            result.candidates = std::move(candidates);
            result.tokens = std::move(bound);
            for (const Token& t : result.tokens) {
                if (!t.is(TokenKind::Placeholder))
                    continue;
                const QString name = t.text.toUpper();
                result.placeholders.insert(name, name.startsWith(u'#')
                                                     ? internals_.value(name)
                                                     : Reference{Reference::Kind::Host, hostIndex(name), {}});
            }
        }
        return result;
    }

    Sql compileSql(const Tokens& tokens, int firstOffset)
    {
        Sql result;
        result.position = positionAt(firstOffset);
        result.compiled = sql::rewrite(tokens);
        result.id = tree_.sqlCount++;
        for (const QString& name : result.compiled.parameters) {
            result.references.push_back(name.startsWith(u'#') ? internals_.value(name)
                                                               : Reference{Reference::Kind::Host, hostIndex(name), {}});
        }
        tree_.texts.append(result.compiled.text);
        return result;
    }

    // The expression from here to `end`.
    std::unique_ptr<Expression> expression(size_t end)
    {
        if (end <= i_)
            unexpected(peek());
        auto e = std::make_unique<Expression>();
        const Token& first = t_[i_];
        e->position = positionOf(first);
        if (end == i_ + 1) {
            if (first.is(TokenKind::String)) {
                e->shape = Expression::Shape::Value;
                if (!first.text.isEmpty())
                    e->value = first.text;
            } else if (first.isWord(u"NULL")) {
                e->shape = Expression::Shape::Value;
            } else if (first.is(TokenKind::Number) && !first.text.contains(u'.') && !first.text.contains(u'e') &&
                       !first.text.contains(u'E') && first.text.size() < 18) {
                e->shape = Expression::Shape::Value;
                e->value = first.text.toLongLong();
            } else if (first.isWord(u"TRUE") || first.isWord(u"FALSE")) {
                e->shape = Expression::Shape::Value;
                e->value = qlonglong(first.isWord(u"TRUE") ? 1 : 0);
            } else if (first.is(TokenKind::Word) && variable(first.text.toUpper()) &&
                       tree_.variables[size_t(*variable(first.text.toUpper()))].type.kind != Type::Kind::Record) {
                e->shape = Expression::Shape::Reference;
                e->reference = {Reference::Kind::Variable, *variable(first.text.toUpper()), {}};
            }
            if (e->shape != Expression::Shape::Sql) {
                i_ = end;
                return e;
            }
        }
        Tokens select{Token{TokenKind::Word, u"SELECT"_s, first.offset}};
        const Tokens bound = bindNames(Tokens(t_.begin() + qsizetype(i_), t_.begin() + qsizetype(end)), true);
        select.insert(select.end(), bound.begin(), bound.end());
        e->sql = compileSql(select, first.offset);
        e->sql.statement = statementAt_;
        e->sql.declaration = declaring_;
        for (const Token& t : bound) {
            if (t.is(TokenKind::Word) && !e->sql.names.contains(t.text.toUpper()))
                e->sql.names.insert(t.text.toUpper(), positionOf(t));
        }
        i_ = end;
        return e;
    }

    std::unique_ptr<Expression> expressionUntilWord(QStringView word)
    {
        const size_t end = scan([&](const Token& t) { return t.isWord(word); });
        if (end >= t_.size())
            unexpected(peek(end - i_));
        return expression(end);
    }

    // --- targets ---------------------------------------------------------------

    Target target(bool assignment)
    {
        const Token& at = peek();
        if (!isName(at))
            unexpected(at);
        const QString name = nameOf(at);
        const auto slot = variable(name);
        if (!slot)
            undeclared(at, name);
        const Variable& v = tree_.variables[size_t(*slot)];
        if (v.constant || v.readOnly) {
            compilationError(positionOf(at),
                             u"PLS-00363: expression '%1' cannot be used as an assignment target"_s.arg(name),
                             assignment ? statementIgnored : u"PL/SQL: SQL Statement ignored"_s);
        }
        ++i_;
        Target target{*slot, {}, positionOf(at)};
        if (acceptOperator(u".")) {
            if (v.type.kind != Type::Kind::Record)
                compilationError(positionOf(at), u"PLS-00302: component '%1' must be declared"_s.arg(peek().text.toUpper()),
                                 statementIgnored);
            target.field = expectName();
        }
        return target;
    }

    std::vector<Target> targets(size_t end)
    {
        std::vector<Target> list;
        while (true) {
            list.push_back(target(false));
            if (i_ >= end || !acceptOperator(u","))
                break;
        }
        if (i_ != end)
            unexpected(peek());
        return list;
    }

    // --- declarations ----------------------------------------------------------

    Type type()
    {
        const Token& at = peek();
        if (!isName(at))
            unexpected(at);
        // name%TYPE, name%ROWTYPE, with dotted names
        size_t k = i_;
        while (k + 2 < t_.size() && t_[k + 1].isOperator(u".") && isName(t_[k + 2]))
            k += 2;
        if (k + 2 < t_.size() && t_[k + 1].isOperator(u"%")) {
            const Tokens named(t_.begin() + qsizetype(i_), t_.begin() + qsizetype(k) + 1);
            const QString attribute = t_[k + 2].text.toUpper();
            i_ = k + 3;
            Type type;
            if (attribute == u"TYPE") {
                if (named.size() == 1) {
                    if (const auto slot = variable(nameOf(named[0]))) {
                        type = tree_.variables[size_t(*slot)].type;
                        return type;
                    }
                }
                return type;  // a column's type: the value keeps what it is given
            }
            if (attribute != u"ROWTYPE")
                unexpected(t_[k + 2]);
            type.kind = Type::Kind::Record;
            if (named.size() == 1) {
                if (const auto c = cursor(nameOf(named[0]))) {
                    type.cursor = *c;
                    return type;
                }
            }
            Tokens query{Token{TokenKind::Word, u"SELECT"_s, 0}, Token{TokenKind::Operator, u"*"_s, 0},
                         Token{TokenKind::Word, u"FROM"_s, 0}};
            query.insert(query.end(), named.begin(), named.end());
            type.table = sql::rewrite(query).text;
            return type;
        }
        const QString name = nameOf(at);
        ++i_;
        Type type;
        auto size = [&](bool required) {
            if (!acceptOperator(u"(")) {
                if (required)
                    compilationError(positionOf(at), u"PLS-00215: String length constraints must be in range (1 .. 32767)"_s,
                                     statementIgnored);
                return;
            }
            if (!peek().is(TokenKind::Number))
                unexpected(peek());
            type.length = t_[i_++].text.toInt();
            if (peek().isWord(u"BYTE") || peek().isWord(u"CHAR"))
                ++i_;
            expectOperator(u")");
        };
        static const QSet<QString> numbers = {u"NUMBER"_s, u"NUMERIC"_s, u"DECIMAL"_s, u"DEC"_s, u"FLOAT"_s,
                                              u"REAL"_s, u"BINARY_DOUBLE"_s, u"BINARY_FLOAT"_s, u"DOUBLE"_s};
        static const QSet<QString> integers = {u"INTEGER"_s, u"INT"_s, u"SMALLINT"_s};
        static const QSet<QString> plsIntegers = {u"PLS_INTEGER"_s, u"BINARY_INTEGER"_s, u"NATURAL"_s,
                                                  u"NATURALN"_s, u"POSITIVE"_s, u"POSITIVEN"_s,
                                                  u"SIGNTYPE"_s, u"SIMPLE_INTEGER"_s};
        static const QSet<QString> texts = {u"VARCHAR2"_s, u"VARCHAR"_s, u"NVARCHAR2"_s, u"STRING"_s};
        static const QSet<QString> chars = {u"CHAR"_s, u"NCHAR"_s, u"CHARACTER"_s};
        static const QSet<QString> unlimited = {u"CLOB"_s, u"NCLOB"_s, u"LONG"_s};
        if (numbers.contains(name)) {
            type.kind = Type::Kind::Number;
            if (name == u"DOUBLE")
                expectWord(u"PRECISION");
            if (acceptOperator(u"(")) {
                if (!peek().is(TokenKind::Number) && !peek().isOperator(u"*"))
                    unexpected(peek());
                type.precision = peek().is(TokenKind::Number) ? peek().text.toInt() : -1;
                ++i_;
                if (acceptOperator(u",")) {
                    bool negative = acceptOperator(u"-");
                    if (!peek().is(TokenKind::Number))
                        unexpected(peek());
                    type.scale = t_[i_++].text.toInt() * (negative ? -1 : 1);
                } else if (name != u"FLOAT") {
                    type.scale = 0;
                }
                expectOperator(u")");
            }
        } else if (integers.contains(name)) {
            type.kind = Type::Kind::Integer;
        } else if (plsIntegers.contains(name)) {
            type.kind = Type::Kind::PlsInteger;
        } else if (texts.contains(name)) {
            type.kind = Type::Kind::Text;
            size(true);
        } else if (chars.contains(name)) {
            type.kind = Type::Kind::Char;
            type.length = 1;
            size(false);
        } else if (unlimited.contains(name)) {
            type.kind = Type::Kind::Text;
        } else if (name == u"DATE" || name == u"TIMESTAMP") {
            type.kind = Type::Kind::Date;
            if (name == u"TIMESTAMP" && acceptOperator(u"(")) {
                ++i_;
                expectOperator(u")");
            }
            if (acceptWord(u"WITH")) {
                acceptWord(u"LOCAL");
                expectWord(u"TIME");
                expectWord(u"ZONE");
            }
        } else if (name == u"BOOLEAN") {
            type.kind = Type::Kind::Boolean;
        } else if (name == u"RAW" || name == u"BLOB") {
            if (acceptOperator(u"(")) {
                ++i_;
                expectOperator(u")");
            }
        } else {
            undeclared(at, name);
        }
        return type;
    }

    // [:= | DEFAULT] expression up to the declaration's ';'
    std::unique_ptr<Expression> initialValue()
    {
        if (!acceptOperator(u":=") && !acceptWord(u"DEFAULT"))
            return nullptr;
        return expression(scanToSemicolon());
    }

    void parseCursor()
    {
        const Token& at = peek();
        Cursor c;
        c.name = expectName();
        scopes_.emplace_back();  // the cursor's parameters are seen by its query alone
        if (acceptOperator(u"(")) {
            while (true) {
                Variable p;
                p.name = expectName();
                acceptWord(u"IN");
                p.type = type();
                auto initial = parameterDefault();
                c.defaults.push_back(std::move(initial));
                c.parameters.push_back(declare(std::move(p)));
                if (acceptOperator(u")"))
                    break;
                expectOperator(u",");
            }
        }
        if (acceptWord(u"RETURN"))
            type();
        expectWord(u"IS");
        const size_t end = scanToSemicolon();
        if (i_ >= end || !isSqlStart(peek()) || isWriteStart(peek()))
            unexpected(peek());
        const Tokens query(t_.begin() + qsizetype(i_), t_.begin() + qsizetype(end));
        c.query = compileStatement(query);
        i_ = end;
        scopes_.pop_back();
        if (cursor(c.name) && scopes_.back().cursors.contains(c.name))
            compilationError(positionOf(at), u"PLS-00371: at most one declaration for '%1' is permitted"_s.arg(c.name),
                             statementIgnored);
        scopes_.back().cursors.insert(c.name, int(tree_.cursors.size()));
        tree_.cursors.push_back(std::move(c));
    }

    std::unique_ptr<Expression> parameterDefault()
    {
        if (!acceptOperator(u":=") && !acceptWord(u"DEFAULT"))
            return nullptr;
        const size_t end = scan([](const Token& t) { return t.isOperator(u",") || t.isOperator(u")"); });
        return expression(end);
    }

    void parseDeclarations(Block& block)
    {
        struct Declaring {
            bool& flag;
            ~Declaring() { flag = false; }
        } declaring{declaring_ = true};
        while (!atEnd() && !peek().isWord(u"BEGIN")) {
            const Token& at = peek();
            statementAt_ = positionOf(at);
            if (acceptWord(u"CURSOR")) {
                parseCursor();
            } else if (acceptWord(u"PRAGMA")) {
                expectWord(u"EXCEPTION_INIT");
                expectOperator(u"(");
                const Token& nameToken = peek();
                const QString name = expectName();
                const auto user = findIn(&Scope::exceptions, name);
                if (!user)
                    undeclared(nameToken, name);
                expectOperator(u",");
                const bool negative = acceptOperator(u"-");
                if (!peek().is(TokenKind::Number))
                    unexpected(peek());
                int code = t_[i_].text.toInt();
                if ((!negative && code != 100) || code == 0 || (negative && code > 1000000)) {
                    compilationError(positionOf(t_[i_]),
                                     u"PLS-00701: illegal ORACLE error number %1 for PRAGMA EXCEPTION_INIT"_s.arg(
                                         negative ? -code : code),
                                     itemIgnored);
                }
                ++i_;
                userCodes_.insert(*user, code == 100 ? 1403 : code);
                expectOperator(u")");
            } else if (at.isWord(u"TYPE") || at.isWord(u"SUBTYPE") || at.isWord(u"PROCEDURE") ||
                       at.isWord(u"FUNCTION")) {
                unexpected(at);
            } else {
                const QString name = expectName();
                if (scopes_.back().variables.contains(name) || scopes_.back().exceptions.contains(name))
                    compilationError(positionOf(at),
                                     u"PLS-00371: at most one declaration for '%1' is permitted"_s.arg(name),
                                     statementIgnored);
                if (acceptWord(u"EXCEPTION")) {
                    scopes_.back().exceptions.insert(name, ++userExceptions_);
                } else {
                    Variable v;
                    v.name = name;
                    v.constant = acceptWord(u"CONSTANT");
                    v.type = type();
                    if (acceptWord(u"NOT")) {
                        expectWord(u"NULL");
                        v.notNull = true;
                    }
                    v.initial = initialValue();
                    if (v.constant && !v.initial)
                        compilationError(positionOf(at),
                                         u"PLS-00322: declaration of a constant '%1' must contain an initialization assignment"_s
                                             .arg(name),
                                         itemIgnored);
                    if (v.notNull && !v.initial)
                        compilationError(positionOf(at),
                                         u"PLS-00218: a variable declared NOT NULL must have an initialization assignment"_s,
                                         itemIgnored);
                    block.variables.push_back(declare(std::move(v)));
                }
            }
            expectOperator(u";");
        }
    }

    // --- blocks and statements -------------------------------------------------

    void parseBlock(Block& block, bool nested)
    {
        scopes_.emplace_back();
        if (acceptWord(u"DECLARE"))
            parseDeclarations(block);
        expectWord(u"BEGIN");
        block.body = statements([](const Token& t) { return t.isWord(u"END") || t.isWord(u"EXCEPTION"); });
        if (acceptWord(u"EXCEPTION")) {
            if (!peek().isWord(u"WHEN"))
                unexpected(peek());
            while (acceptWord(u"WHEN"))
                block.handlers.push_back(handler());
        }
        expectWord(u"END");
        if (isName(peek()))
            ++i_;
        if (nested)
            expectOperator(u";");
        scopes_.pop_back();
    }

    Handler handler()
    {
        Handler h;
        while (true) {
            const Token& at = peek();
            const QString name = expectName();
            if (name == u"OTHERS") {
                h.names.clear();
                expectWord(u"THEN");
                break;
            }
            h.names.push_back(exceptionNamed(at, name));
            if (acceptWord(u"THEN"))
                break;
            expectWord(u"OR");
        }
        ++handlers_;
        h.body = statements([](const Token& t) { return t.isWord(u"END") || t.isWord(u"WHEN"); });
        --handlers_;
        return h;
    }

    ExceptionName exceptionNamed(const Token& at, const QString& name) const
    {
        if (const auto user = findIn(&Scope::exceptions, name))
            return {userCodes_.value(*user), *user};
        if (const int code = predefinedException(name))
            return {code, 0};
        undeclared(at, name);
    }

    template <typename Stop>
    Statements statements(Stop stops)
    {
        Statements list;
        while (!stops(peek())) {
            if (atEnd())
                unexpected(peek());
            list.push_back(statement());
        }
        if (list.empty())
            unexpected(peek());
        return list;
    }

    Statements statementsUntilWord(QStringView a, QStringView b = {}, QStringView c = {})
    {
        return statements([&](const Token& t) {
            return t.isWord(a) || (!b.isEmpty() && t.isWord(b)) || (!c.isEmpty() && t.isWord(c));
        });
    }

    std::unique_ptr<Statement> statement()
    {
        // Oracle's compiler has its limits too; this one keeps the parsing's
        // recursion off the end of the stack.
        constexpr int deepest = 200;
        struct Nesting {
            int& depth;
            sql::Position& statement;
            sql::Position outer;
            ~Nesting()
            {
                --depth;
                statement = outer;
            }
        } nesting{++depth_, statementAt_, statementAt_};
        if (depth_ > deepest)
            compilationError(positionOf(peek()), u"PLS-00123: program too large (Diana nodes)"_s, statementIgnored);
        QString label;
        while (peek().isOperator(u"<") && peek(1).isOperator(u"<")) {
            i_ += 2;
            label = expectName();
            expectOperator(u">");
            expectOperator(u">");
        }
        const Token& first = peek();
        auto s = std::make_unique<Statement>();
        s->position = positionOf(first);
        statementAt_ = s->position;
        s->label = label;
        const int order = order_++;
        if (first.isWord(u"BEGIN") || first.isWord(u"DECLARE")) {
            s->kind = Statement::Kind::Block;
            s->block = std::make_unique<Block>();
            parseBlock(*s->block, true);
            return s;
        }
        if (first.isWord(u"IF")) {
            parseIf(*s);
        } else if (first.isWord(u"CASE")) {
            parseCase(*s);
        } else if (first.isWord(u"LOOP") || first.isWord(u"WHILE") || first.isWord(u"FOR")) {
            parseLoop(*s, order);
            return s;
        } else if (first.isWord(u"EXIT") || first.isWord(u"CONTINUE")) {
            ++i_;
            s->kind = first.isWord(u"EXIT") ? Statement::Kind::Exit : Statement::Kind::Continue;
            if (loops_.empty())
                compilationError(s->position,
                                 u"PLS-00376: illegal EXIT/CONTINUE statement; it must appear inside a loop"_s,
                                 statementIgnored);
            if (isName(peek()) && !peek().isWord(u"WHEN")) {
                const Token& at = peek();
                s->label = expectName();
                if (std::find(loops_.begin(), loops_.end(), s->label) == loops_.end())
                    compilationError(positionOf(at), u"PLS-00373: EXIT label '%1' must label a LOOP statement"_s.arg(
                                                         s->label),
                                     statementIgnored);
            }
            if (acceptWord(u"WHEN"))
                s->condition = expression(scanToSemicolon());
        } else if (first.isWord(u"NULL") && peek(1).isOperator(u";")) {
            ++i_;
        } else if (first.isWord(u"RETURN")) {
            ++i_;
            s->kind = Statement::Kind::Return;
        } else if (first.isWord(u"RAISE")) {
            ++i_;
            s->kind = Statement::Kind::Raise;
            if (peek().isOperator(u";")) {
                if (handlers_ == 0)
                    compilationError(s->position,
                                     u"PLS-00367: a RAISE statement with no exception name must be inside an exception handler"_s,
                                     statementIgnored);
                s->reraise = true;
            } else {
                const Token& at = peek();
                s->exception = exceptionNamed(at, expectName());
            }
        } else if (first.isWord(u"COMMIT") || first.isWord(u"ROLLBACK")) {
            ++i_;
            acceptWord(u"WORK");
            if (first.isWord(u"ROLLBACK") && acceptWord(u"TO")) {
                acceptWord(u"SAVEPOINT");
                s->kind = Statement::Kind::RollbackTo;
                s->name = expectName();
            } else {
                s->kind = first.isWord(u"COMMIT") ? Statement::Kind::Commit : Statement::Kind::Rollback;
                transactionEnds_.emplace_back(s.get(), order, loopStarts_.empty() ? -1 : loopStarts_.front());
            }
        } else if (first.isWord(u"SAVEPOINT")) {
            ++i_;
            s->kind = Statement::Kind::Savepoint;
            s->name = expectName();
        } else if (first.isWord(u"OPEN") || first.isWord(u"FETCH") || first.isWord(u"CLOSE")) {
            parseCursorStatement(*s);
        } else if (first.isWord(u"EXECUTE") && peek(1).isWord(u"IMMEDIATE")) {
            parseExecuteImmediate(*s);
        } else if (isSqlStart(first)) {
            parseSql(*s);
        } else if (first.isWord(u"GOTO") || first.isWord(u"CREATE") || first.isWord(u"ALTER") ||
                   first.isWord(u"DROP") || first.isWord(u"TRUNCATE") || first.isWord(u"GRANT") ||
                   first.isWord(u"REVOKE") || !isName(first)) {
            unexpected(first);
        } else if (peek(1).isOperator(u":=") || (peek(1).isOperator(u".") && peek(3).isOperator(u":="))) {
            s->kind = Statement::Kind::Assign;
            s->targets.push_back(target(true));
            expectOperator(u":=");
            s->expressions.push_back(expression(scanToSemicolon()));
        } else {
            parseCall(*s);
        }
        if (s->writes)
            lastWrite_ = std::max(lastWrite_, order);
        expectOperator(u";");
        return s;
    }

    void parseIf(Statement& s)
    {
        s.kind = Statement::Kind::If;
        ++i_;
        while (true) {
            Branch branch;
            branch.condition = expressionUntilWord(u"THEN");
            expectWord(u"THEN");
            branch.body = statementsUntilWord(u"ELSIF", u"ELSE", u"END");
            s.branches.push_back(std::move(branch));
            if (!acceptWord(u"ELSIF"))
                break;
        }
        if (acceptWord(u"ELSE")) {
            s.hasElse = true;
            s.otherwise = statementsUntilWord(u"END");
        }
        expectWord(u"END");
        expectWord(u"IF");
    }

    // A simple CASE keeps its value in a hidden variable, read once; each
    // WHEN compares with it.
    void parseCase(Statement& s)
    {
        s.kind = Statement::Kind::Case;
        ++i_;
        std::optional<int> selector;
        if (!peek().isWord(u"WHEN")) {
            s.condition = expressionUntilWord(u"WHEN");
            Variable hidden;
            selector = declare(std::move(hidden));
            s.index = *selector;
        }
        while (acceptWord(u"WHEN")) {
            Branch branch;
            if (selector) {
                const size_t end = scan([](const Token& t) { return t.isWord(u"THEN"); });
                if (end >= t_.size() || end == i_)
                    unexpected(peek());
                Tokens condition{internal({Reference::Kind::Variable, *selector, {}}, u"V%1"_s.arg(*selector), t_[i_].offset),
                                 Token{TokenKind::Operator, u"="_s, t_[i_].offset}, Token{TokenKind::Operator, u"("_s, 0}};
                condition.insert(condition.end(), t_.begin() + qsizetype(i_), t_.begin() + qsizetype(end));
                condition.push_back(Token{TokenKind::Operator, u")"_s, 0});
                auto e = std::make_unique<Expression>();
                e->position = positionOf(t_[i_]);
                Tokens select{Token{TokenKind::Word, u"SELECT"_s, t_[i_].offset}};
                const Tokens bound = bindNames(condition, true);
                select.insert(select.end(), bound.begin(), bound.end());
                e->sql = compileSql(select, t_[i_].offset);
                i_ = end;
                branch.condition = std::move(e);
            } else {
                branch.condition = expressionUntilWord(u"THEN");
            }
            expectWord(u"THEN");
            branch.body = statementsUntilWord(u"WHEN", u"ELSE", u"END");
            s.branches.push_back(std::move(branch));
        }
        if (s.branches.empty())
            unexpected(peek());
        if (acceptWord(u"ELSE")) {
            s.hasElse = true;
            s.otherwise = statementsUntilWord(u"END");
        }
        expectWord(u"END");
        expectWord(u"CASE");
    }

    void parseLoop(Statement& s, int order)
    {
        s.kind = Statement::Kind::Loop;
        scopes_.emplace_back();
        if (acceptWord(u"WHILE")) {
            s.loopKind = Statement::LoopKind::While;
            s.condition = expressionUntilWord(u"LOOP");
        } else if (acceptWord(u"FOR")) {
            Variable index;
            index.name = expectName();
            index.readOnly = true;
            expectWord(u"IN");
            if (peek().isOperator(u"(") && isSqlStart(peek(1))) {
                s.loopKind = Statement::LoopKind::Query;
                ++i_;
                const size_t end = scan([](const Token& t) { return t.isOperator(u")"); });
                const Tokens query(t_.begin() + qsizetype(i_), t_.begin() + qsizetype(end));
                s.sql = compileStatement(query);
                i_ = end;
                expectOperator(u")");
                index.type.kind = Type::Kind::Record;
            } else if (isName(peek()) && cursor(nameOf(peek()))) {
                s.loopKind = Statement::LoopKind::Cursor;
                const Token& at = peek();
                s.index = *cursor(expectName());
                (void)at;
                cursorArguments(s);
                index.type.kind = Type::Kind::Record;
                index.type.cursor = s.index;
            } else {
                s.loopKind = Statement::LoopKind::Range;
                s.reverse = acceptWord(u"REVERSE");
                const size_t dots = scan([](const Token& t) { return t.isOperator(u".."); });
                if (dots >= t_.size())
                    unexpected(peek(dots - i_));
                s.low = expression(dots);
                ++i_;
                s.high = expressionUntilWord(u"LOOP");
                index.type.kind = Type::Kind::PlsInteger;
            }
            const int slot = declare(std::move(index));
            if (s.loopKind == Statement::LoopKind::Cursor)
                s.targets.push_back({slot, {}, s.position});
            else
                s.index = slot;
        }
        expectWord(u"LOOP");
        loops_.push_back(s.label);
        loopStarts_.push_back(order);
        s.body = statementsUntilWord(u"END");
        loopStarts_.pop_back();
        loops_.pop_back();
        expectWord(u"END");
        expectWord(u"LOOP");
        if (isName(peek()))
            ++i_;
        expectOperator(u";");
        scopes_.pop_back();
    }

    void cursorArguments(Statement& s)
    {
        if (!acceptOperator(u"("))
            return;
        while (true) {
            const size_t end = scan([](const Token& t) { return t.isOperator(u",") || t.isOperator(u")"); });
            s.expressions.push_back(expression(end));
            if (acceptOperator(u")"))
                break;
            expectOperator(u",");
        }
    }

    void parseCursorStatement(Statement& s)
    {
        const Token& verb = t_[i_++];
        const Token& at = peek();
        const QString name = expectName();
        const auto c = cursor(name);
        if (!c)
            undeclared(at, name);
        s.index = *c;
        if (verb.isWord(u"OPEN")) {
            s.kind = Statement::Kind::Open;
            cursorArguments(s);
            if (s.expressions.size() > tree_.cursors[size_t(*c)].parameters.size())
                compilationError(s.position, u"PLS-00306: wrong number or types of arguments in call to '%1'"_s.arg(name),
                                 statementIgnored);
        } else if (verb.isWord(u"FETCH")) {
            s.kind = Statement::Kind::Fetch;
            expectWord(u"INTO");
            s.targets = targets(scanToSemicolon());
        } else {
            s.kind = Statement::Kind::Close;
        }
    }

    void parseExecuteImmediate(Statement& s)
    {
        i_ += 2;
        s.kind = Statement::Kind::ExecuteImmediate;
        s.writes = true;
        const size_t end = scan([](const Token& t) {
            return t.isWord(u"INTO") || t.isWord(u"USING") || t.isOperator(u";");
        });
        s.condition = expression(end);
        if (acceptWord(u"INTO"))
            s.targets = targets(scan([](const Token& t) { return t.isWord(u"USING") || t.isOperator(u";"); }));
        if (acceptWord(u"USING")) {
            while (true) {
                acceptWord(u"IN");
                const size_t argumentEnd = scan([](const Token& t) { return t.isOperator(u",") || t.isOperator(u";"); });
                s.expressions.push_back(expression(argumentEnd));
                if (!acceptOperator(u","))
                    break;
            }
        }
    }

    void parseSql(Statement& s)
    {
        s.kind = Statement::Kind::Sql;
        const size_t end = scanToSemicolon();
        Tokens tokens(t_.begin() + qsizetype(i_), t_.begin() + qsizetype(end));
        const Token first = tokens.front();
        s.writes = isWriteStart(first);
        // SELECT ... INTO targets FROM: the targets leave the statement.
        int depth = 0;
        size_t into = tokens.size();
        size_t returning = tokens.size();
        for (size_t k = 0; k < tokens.size(); ++k) {
            depth += tokens[k].isOperator(u"(") ? 1 : tokens[k].isOperator(u")") ? -1 : 0;
            if (depth != 0)
                continue;
            if (tokens[k].isWord(u"RETURNING") || tokens[k].isWord(u"RETURN"))
                returning = k;
            if (tokens[k].isWord(u"INTO") && into == tokens.size() &&
                ((first.isWord(u"SELECT") || first.isWord(u"WITH")) || returning < k))
                into = k;
        }
        if (into < tokens.size()) {
            const size_t targetsEnd =
                returning < into ? tokens.size()
                                 : size_t(std::find_if(tokens.begin() + qsizetype(into), tokens.end(),
                                                       [](const Token& t) { return t.isWord(u"FROM"); }) -
                                          tokens.begin());
            const size_t saved = i_;
            i_ += into + 1;
            s.targets = targets(i_ + (targetsEnd - into - 1));
            i_ = saved;
            tokens.erase(tokens.begin() + qsizetype(into), tokens.begin() + qsizetype(targetsEnd));
            if (returning < into) {
                s.returning = true;
                tokens[returning].text = u"RETURNING"_s;
            } else {
                s.query = true;
            }
        } else if (first.isWord(u"SELECT") || first.isWord(u"WITH")) {
            compilationError(s.position, u"PLS-00428: an INTO clause is expected in this SELECT statement"_s,
                             statementIgnored);
        }
        s.sql = compileStatement(tokens);
        i_ = end;
    }

    void parseCall(Statement& s)
    {
        const Token& at = peek();
        QStringList parts;
        while (isName(peek())) {
            parts << nameOf(t_[i_++]);
            if (!acceptOperator(u"."))
                break;
        }
        if (parts.isEmpty())
            unexpected(at);
        s.name = parts.join(u'.');
        const size_t end = scanToSemicolon();
        std::vector<std::pair<size_t, size_t>> arguments;
        if (i_ < end) {
            if (!peek().isOperator(u"(") || !t_[end - 1].isOperator(u")"))
                unexpected(peek());
            const size_t open = i_;
            i_ = open + 1;
            while (i_ < end - 1) {
                const size_t argumentEnd = scan([](const Token& t) { return t.isOperator(u",") || t.isOperator(u")"); });
                if (argumentEnd == i_ || argumentEnd > end - 1)
                    unexpected(peek());
                for (size_t k = i_; k < argumentEnd; ++k) {
                    if (t_[k].isOperator(u"=>"))
                        unexpected(t_[k]);
                }
                arguments.emplace_back(i_, argumentEnd);
                i_ = argumentEnd;
                if (i_ < end - 1)
                    expectOperator(u",");
            }
            i_ = end;
        }
        const int count = int(arguments.size());
        static const QHash<QString, std::pair<int, int>> output = {
            {u"DBMS_OUTPUT.PUT_LINE"_s, {1, 1}}, {u"DBMS_OUTPUT.PUT"_s, {1, 1}}, {u"DBMS_OUTPUT.NEW_LINE"_s, {0, 0}},
            {u"DBMS_OUTPUT.ENABLE"_s, {0, 1}},   {u"DBMS_OUTPUT.DISABLE"_s, {0, 0}}};
        const auto wrongArguments = [&] {
            compilationError(s.position,
                             u"PLS-00306: wrong number or types of arguments in call to '%1'"_s.arg(parts.last()),
                             statementIgnored);
        };
        if (const auto o = output.constFind(s.name); o != output.cend()) {
            s.kind = Statement::Kind::Output;
            if (count < o->first || count > o->second)
                wrongArguments();
        } else if (s.name == u"RAISE_APPLICATION_ERROR") {
            s.kind = Statement::Kind::RaiseApplicationError;
            if (count < 2 || count > 3)
                wrongArguments();
        } else {
            s.kind = Statement::Kind::Call;
            const auto routine = Routines::find(s.name);
            if (!routine)
                undeclared(at, s.name);
            if (routine->kind != Routine::Kind::Procedure)
                compilationError(s.position, u"PLS-00221: '%1' is not a procedure or is undefined"_s.arg(parts.last()),
                                 statementIgnored);
            if (count < routine->minArguments || count > routine->maxArguments)
                wrongArguments();
            s.writes = routine->effect == Routine::Effect::Database;
        }
        const size_t after = i_;
        for (const auto& [from, to] : arguments) {
            i_ = from;
            s.expressions.push_back(expression(to));
        }
        i_ = after;
    }

    const QString& text_;
    const Tokens& t_;
    QStringList& parameters_;
    Tree& tree_;
    size_t i_ = 0;
    std::vector<Scope> scopes_;
    QHash<QString, Reference> internals_;
    QHash<int, int> userCodes_;  // PRAGMA EXCEPTION_INIT, by user exception
    int userExceptions_ = 0;
    int handlers_ = 0;           // depth of exception handlers being parsed
    std::vector<QString> loops_;  // labels of the loops being parsed, outermost first
    std::vector<int> loopStarts_;
    int order_ = 0;              // statements in the order they are written
    int lastWrite_ = -1;         // the last statement that may write, in that order
    std::vector<int> lineStarts_;
    int depth_ = 0;              // statements nested in the one being parsed
    bool declaring_ = false;     // in a DECLARE section: Oracle ignores an "item" there, not a statement
    sql::Position statementAt_{1, 1};  // of the statement or declaration being parsed
    std::vector<std::tuple<Statement*, int, int>> transactionEnds_;  // statement, order, outermost loop's start
};

}  // namespace

std::shared_ptr<const Tree> parse(const QString& text, const Tokens& tokens, QStringList& parameters)
{
    auto tree = std::make_shared<Tree>();
    Parser(text, tokens, parameters, *tree).run();
    return tree;
}

}  // namespace norva::engine::plsql
