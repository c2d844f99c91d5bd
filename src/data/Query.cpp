#include "data/Query.h"

#include <QSqlError>
#include <QSqlRecord>
#include <cmath>
#include <stdexcept>

#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/FieldNotFound.h"

namespace norva::data {
namespace {

using namespace Qt::StringLiterals;

Database& componentNamed(const QString& databaseName)
{
    Database* database = Database::find(databaseName);
    if (!database)
        throw std::runtime_error("Unknown database: " + databaseName.toStdString());
    return *database;
}

}  // namespace

QString Field::asString() const
{
    return isNull() ? QString() : value_.toString();
}

double Field::asFloat() const
{
    return isNull() ? 0.0 : value_.toDouble();
}

int Field::asInteger() const
{
    return isNull() ? 0 : int(std::lround(value_.toDouble()));
}

QDateTime Field::asDateTime() const
{
    return isNull() ? QDateTime() : value_.toDateTime();
}

Query::Query(QString databaseName) : databaseName_(std::move(databaseName)) {}

Query::~Query()
{
    close();
}

void Query::setSql(QStringList lines)
{
    close();
    sql_ = std::move(lines);
}

void Query::setFloat(const QString& name, double value)
{
    setParameter(name, value);
}

void Query::setString(const QString& name, const QString& value)
{
    setParameter(name, value);
}

// An empty date is NULL to the database.
void Query::setDate(const QString& name, QDate value)
{
    setParameter(name, value.isValid() ? QVariant(value) : QVariant(QMetaType::fromType<QDate>()));
}

void Query::setDateTime(const QString& name, const QDateTime& value)
{
    setParameter(name, value.isValid() ? QVariant(value) : QVariant(QMetaType::fromType<QDateTime>()));
}

void Query::setParameter(const QString& name, QVariant value)
{
    for (auto& [existing, stored] : parameters_) {
        if (existing.compare(name, Qt::CaseInsensitive) == 0) {
            stored = std::move(value);
            return;
        }
    }
    parameters_.append({name, std::move(value)});
}

QSqlQuery Query::run(Database& database)
{
    QSqlQuery query(database.connection());
    query.setForwardOnly(forwardOnly_);
    if (!query.prepare(sql_.join(u"\r\n"_s)))
        throw DatabaseError(query.lastError());
    for (const auto& [name, value] : parameters_)
        query.bindValue(u':' + name, value);
    if (!query.exec())
        throw DatabaseError(query.lastError());
    return query;
}

void Query::open()
{
    close();
    Database& database = componentNamed(databaseName_);
    cursor_ = run(database);
    database_ = &database;
    database.attach(this);
    eof_ = !cursor_->first();
    hasRows_ = !eof_;
    emit opened();
}

int Query::execute()
{
    close();
    return run(componentNamed(databaseName_)).numRowsAffected();
}

void Query::close()
{
    if (cursor_)
        emit closing();
    if (database_)
        database_->detach(this);
    database_ = nullptr;
    cursor_.reset();
    eof_ = true;
    hasRows_ = false;
}

void Query::next()
{
    if (!cursor_ || eof_)
        return;
    if (!cursor_->next()) {
        eof_ = true;
        cursor_->last();  // the last row stays the current one
    }
}

Field Query::fieldByName(const QString& name) const
{
    if (!cursor_)
        throw std::logic_error("Query is not open");
    const int column = cursor_->record().indexOf(name);
    if (column < 0)
        throw fieldNotFound(name);
    return Field(cursor_->isValid() ? cursor_->value(column) : QVariant());
}

QSqlQuery& Query::cursor()
{
    if (!cursor_)
        throw std::logic_error("Query is not open");
    return *cursor_;
}

}  // namespace norva::data
