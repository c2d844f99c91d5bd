#include "qt/Result.h"

#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>

#include "norva/engine/Driver.h"
#include "norva/engine/Errors.h"
#include "norva/engine/Statement.h"
#include "qt/SqlError.h"
#include "sql/Lexer.h"

namespace norva::engine::qt {

using namespace Qt::StringLiterals;

namespace {

// Names match the statement's placeholders without regard to case, with or
// without the colon, by the engine's own placeholder list: Qt's matching is
// case-sensitive and its placeholder parser does not know SQL comments.
int positionOf(const QStringList& parameters, QStringView placeholder)
{
    if (placeholder.startsWith(u':'))
        placeholder = placeholder.sliced(1);
    for (qsizetype i = 0; i < parameters.size(); ++i)
        if (placeholder.compare(parameters[i], Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Qt's programs write '?' for positional placeholders. Qt would hand this
// driver its own rewrite (:f0, :f1, ...), made blind to SQL comments, so the
// caller's text is taken instead and each '?' outside literals, quoted names
// and comments becomes the numbered placeholder of its position (:1, :2, ...).
QString withNumberedPlaceholders(const QString& sql)
{
    if (!sql.contains(u'?'))
        return sql;
    sql::Tokens tokens;
    try {
        tokens = sql::tokenize(sql, sql::QuestionMarks::Tokens);
    } catch (const OracleError&) {
        return sql;  // compiling it reports the fault
    }
    QString numbered = sql;
    qsizetype shift = 0;
    int count = 0;
    for (const sql::Token& token : tokens) {
        if (!token.isOperator(u"?"))
            continue;
        const QString name = u':' + QString::number(++count);
        numbered.replace(token.offset + shift, 1, name);
        shift += name.size() - 1;
    }
    return numbered;
}

}  // namespace

void RowCursor::start(Statement* statement, bool keepRows, QSql::NumericalPrecisionPolicy policy)
{
    clear();
    statement_ = statement;
    keepRows_ = keepRows;
    columns_ = statement->columnCount();
    types_.reserve(size_t(columns_));
    for (int column = 0; column < columns_; ++column) {
        auto kind = declaredKind(statement->declaredType(column));
        if (!kind)
            kind = sampledKind(statement->standsOnRow() ? statement->value(column) : QVariant());
        types_.push_back(metaTypeOf(*kind, policy));
    }
}

void RowCursor::clear()
{
    statement_ = nullptr;
    keepRows_ = holdLast_ = atEnd_ = false;
    columns_ = read_ = 0;
    current_ = -1;
    types_.clear();
    kept_.clear();
    last_.clear();
}

bool RowCursor::readRow()
{
    if (atEnd_ || statement_ == nullptr)
        return false;
    // Set first so that a read that throws also ends the rows.
    atEnd_ = true;
    if (!statement_->next())
        return false;
    atEnd_ = false;
    ++read_;
    if (keepRows_) {
        kept_.resize(kept_.size() + size_t(columns_));
        copyRow(kept_.data() + kept_.size() - size_t(columns_));
    } else if (holdLast_) {
        copyRow(last_.data());
    }
    return true;
}

void RowCursor::copyRow(QVariant* into) const
{
    for (int column = 0; column < columns_; ++column)
        into[column] = toColumnType(statement_->value(column), types_[size_t(column)]);
}

bool RowCursor::moveTo(int row)
{
    if (row < 0 || statement_ == nullptr)
        return false;
    if (!keepRows_ && row < read_ - 1)
        return false;
    while (read_ <= row)
        if (!readRow())
            return false;
    // A forward-only cursor that ran past the end no longer stands on any row.
    if (!keepRows_ && atEnd_ && !holdLast_)
        return false;
    current_ = row;
    return true;
}

int RowCursor::moveToLast()
{
    if (statement_ == nullptr)
        return -1;
    if (!keepRows_ && !holdLast_) {
        // The engine's cursor ends past the last row, so each row is copied
        // on the way there, starting with the one it stands on.
        if (atEnd_)
            return -1;
        holdLast_ = true;
        last_.resize(size_t(columns_));
        if (read_ > 0)
            copyRow(last_.data());
    }
    while (readRow()) {
    }
    current_ = read_ - 1;
    return current_;
}

const QVariant* RowCursor::currentCopy() const
{
    if (keepRows_)
        return kept_.data() + size_t(current_) * size_t(columns_);
    if (holdLast_ && atEnd_)
        return last_.data();
    return nullptr;
}

QVariant RowCursor::value(int column) const
{
    if (column < 0 || column >= columns_ || current_ < 0)
        return {};
    if (const QVariant* row = currentCopy())
        return row[column];
    return toColumnType(statement_->value(column), types_[size_t(column)]);
}

bool RowCursor::isNull(int column) const
{
    if (column < 0 || column >= columns_ || current_ < 0)
        return true;
    if (const QVariant* row = currentCopy())
        return row[column].isNull();
    return statement_->isNull(column);
}

Result::Result(const Driver* driver) : QSqlResult(driver) {}

Result::~Result() = default;

bool Result::prepare(const QString&)
{
    // The argument is Qt's rewrite of the text; the text as the caller wrote
    // it is lastQuery().
    return compile(withNumberedPlaceholders(lastQuery()));
}

bool Result::reset(const QString& sql)
{
    return compile(sql) && exec();
}

bool Result::compile(const QString& sql)
{
    startRun();
    statement_.reset();
    const auto* owner = static_cast<const Driver*>(driver());
    auto connection = owner ? owner->connection() : nullptr;
    if (!connection) {
        fail("Unable to prepare statement", OracleError(ora::NotConnected, QStringLiteral("not connected to ORACLE")));
        return false;
    }
    try {
        statement_ = std::make_unique<Statement>(std::move(connection), sql);
    } catch (const OracleError& error) {
        fail("Unable to prepare statement", error);
        return false;
    }
    batchLists_.clear();
    strayBind_ = false;
    return true;
}

void Result::startRun()
{
    setActive(false);
    setSelect(false);
    setAt(QSql::BeforeFirstRow);
    rows_.clear();
}

bool Result::finishRun()
{
    setSelect(statement_->returnsRows());
    if (isSelect())
        rows_.start(statement_.get(), !isForwardOnly(), numericalPrecisionPolicy());
    setActive(true);
    return true;
}

// A value bound by position beyond the statement's placeholders would
// otherwise be lost without a word; Oracle refuses such a bind.
bool Result::refuseStrayBind()
{
    if (!strayBind_)
        return false;
    fail("Unable to bind value", OracleError(1036, u"illegal variable name/number"_s));
    return true;
}

bool Result::exec()
{
    startRun();
    if (!statement_ || refuseStrayBind())
        return false;
    try {
        statement_->execute();
    } catch (const OracleError& error) {
        fail("Unable to execute statement", error);
        return false;
    }
    return finishRun();
}

bool Result::execBatch(bool)
{
    // The base class would bind by Qt's placeholder positions, which count a
    // repeated name once per occurrence. Placeholders bound to a single value
    // keep it for every run.
    startRun();
    if (!statement_ || refuseStrayBind())
        return false;
    qsizetype runs = 0;
    for (const QVariant& list : batchLists_)
        runs = std::max(runs, list.toList().size());
    try {
        for (qsizetype run = 0; run < runs; ++run) {
            for (size_t position = 0; position < batchLists_.size(); ++position)
                if (batchLists_[position].isValid())
                    statement_->bind(int(position), batchLists_[position].toList().value(run));
            statement_->execute();
        }
    } catch (const OracleError& error) {
        fail("Unable to execute statement", error);
        return false;
    }
    return finishRun();
}

// Positions follow the order of the statement's distinct placeholders.
void Result::bindValue(int position, const QVariant& value, QSql::ParamType type)
{
    QSqlResult::bindValue(position, value, type);
    bindAt(position, value);
}

// A name the statement does not have binds nothing, as in Qt's own drivers
// (programs bind one set of names to several statements); the placeholder
// meant stays without a value, which fails the run with ORA-01008.
void Result::bindValue(const QString& placeholder, const QVariant& value, QSql::ParamType type)
{
    QSqlResult::bindValue(placeholder, value, type);
    if (!statement_)
        return;
    if (const int position = positionOf(statement_->parameters(), placeholder); position >= 0)
        bindAt(position, value);
}

// The engine keeps bound values until the next run, so they go straight to
// the statement, even while rows of the last run are being read.
void Result::bindAt(int position, const QVariant& value)
{
    if (!statement_)
        return;
    if (position < 0 || position >= statement_->parameters().size()) {
        strayBind_ = true;
        return;
    }
    statement_->bind(position, value);
    if (value.typeId() == QMetaType::QVariantList) {
        batchLists_.resize(size_t(statement_->parameters().size()));
        batchLists_[size_t(position)] = value;
    } else if (size_t(position) < batchLists_.size()) {
        batchLists_[size_t(position)] = QVariant();
    }
}

QVariant Result::data(int column)
{
    try {
        return rows_.value(column);
    } catch (const OracleError& error) {
        fail("Unable to fetch row", error);
        return {};
    }
}

bool Result::isNull(int column)
{
    try {
        return rows_.isNull(column);
    } catch (const OracleError& error) {
        fail("Unable to fetch row", error);
        return true;
    }
}

template <typename Move>
bool Result::position(Move move)
{
    if (!isActive() || !isSelect())
        return false;
    try {
        const int row = move();
        if (row < 0)
            return false;
        setAt(row);
        return true;
    } catch (const OracleError& error) {
        fail("Unable to fetch row", error);
        return false;
    }
}

bool Result::moveTo(int row)
{
    return position([&] { return rows_.moveTo(row) ? row : -1; });
}

bool Result::fetch(int row)
{
    return moveTo(row);
}

bool Result::fetchNext()
{
    return moveTo(at() + 1);
}

bool Result::fetchPrevious()
{
    return moveTo(at() - 1);
}

bool Result::fetchFirst()
{
    return moveTo(0);
}

bool Result::fetchLast()
{
    return position([&] { return rows_.moveToLast(); });
}

int Result::size()
{
    return -1;
}

int Result::numRowsAffected()
{
    if (!statement_ || !isActive() || isSelect())
        return -1;
    return int(statement_->rowsAffected());
}

QSqlRecord Result::record() const
{
    QSqlRecord record;
    if (!statement_ || !isActive() || !isSelect())
        return record;
    for (int column = 0, columns = statement_->columnCount(); column < columns; ++column) {
        QSqlField field(statement_->columnName(column), rows_.type(column), statement_->columnTable(column));
        setSize(field, QString::fromUtf8(statement_->declaredType(column)));
        record.append(field);
    }
    return record;
}

void Result::detachFromResultSet()
{
    rows_.clear();
    if (statement_)
        statement_->reset();
}

void Result::fail(const char* driverText, const OracleError& error)
{
    setLastError(toSqlError(QString::fromLatin1(driverText), error, QSqlError::StatementError));
}

}  // namespace norva::engine::qt
