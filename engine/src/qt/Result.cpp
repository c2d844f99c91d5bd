#include "qt/Result.h"

#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>

#include "norva/engine/Driver.h"
#include "norva/engine/Errors.h"
#include "norva/engine/Statement.h"
#include "qt/SqlError.h"

namespace norva::engine::qt {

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

}  // namespace

void RowCursor::start(Statement* statement, bool keepRows)
{
    clear();
    statement_ = statement;
    keepRows_ = keepRows;
    columns_ = statement->columnCount();
}

void RowCursor::clear()
{
    statement_ = nullptr;
    keepRows_ = holdLast_ = atEnd_ = false;
    columns_ = read_ = 0;
    current_ = -1;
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
        into[column] = statement_->value(column);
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
    return statement_->value(column);
}

bool RowCursor::isNull(int column) const
{
    if (column < 0 || column >= columns_ || current_ < 0)
        return true;
    if (const QVariant* row = currentCopy())
        return row[column].isNull();
    return statement_->isNull(column);
}

QMetaType RowCursor::sampleType(int column) const
{
    if (column < 0 || column >= columns_)
        return {};
    if (keepRows_ && read_ > 0)
        return kept_[size_t(column)].metaType();
    return value(column).metaType();
}

Result::Result(const Driver* driver) : QSqlResult(driver) {}

Result::~Result() = default;

bool Result::prepare(const QString&)
{
    // The argument is Qt's rewrite of the text, which turns '?' into names
    // outside of what Qt takes for quotes, blind to SQL comments; the text as
    // the caller wrote it is lastQuery().
    return compile(lastQuery());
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
        rows_.start(statement_.get(), !isForwardOnly());
    setActive(true);
    return true;
}

bool Result::exec()
{
    startRun();
    if (!statement_)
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
    if (!statement_)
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

void Result::bindValue(const QString& placeholder, const QVariant& value, QSql::ParamType type)
{
    QSqlResult::bindValue(placeholder, value, type);
    if (statement_)
        bindAt(positionOf(statement_->parameters(), placeholder), value);
}

// The engine keeps bound values until the next run, so they go straight to
// the statement, even while rows of the last run are being read.
void Result::bindAt(int position, const QVariant& value)
{
    if (!statement_ || position < 0 || position >= statement_->parameters().size())
        return;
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
        QMetaType type = statement_->columnType(column);
        if (!type.isValid())
            type = rows_.sampleType(column);
        record.append(QSqlField(statement_->columnName(column), type));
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
