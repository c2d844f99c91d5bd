#include "data/Database.h"

#include <QSqlError>
#include <stdexcept>

#include "data/DatabaseError.h"
#include "data/Query.h"
#include "norva/engine/Driver.h"

namespace norva::data {
namespace {

using namespace Qt::StringLiterals;

QList<Database*>& components()
{
    static QList<Database*> live;
    return live;
}

engine::Driver* driverOf(const QSqlDatabase& db)
{
    return static_cast<engine::Driver*>(db.driver());
}

}  // namespace

Database::Database(QString databaseName)
    : databaseName_(std::move(databaseName)),
      connectionName_(u"norva.contabilizacao.%1.%2"_s.arg(databaseName_).arg(quintptr(this), 0, 16)),
      db_(QSqlDatabase::addDatabase(new engine::Driver, connectionName_))
{
    components().append(this);
}

Database::~Database()
{
    components().removeOne(this);
    close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

Database* Database::find(const QString& databaseName)
{
    for (Database* component : components()) {
        if (component->databaseName_.compare(databaseName, Qt::CaseInsensitive) == 0)
            return component;
    }
    return nullptr;
}

void Database::setParams(ParameterList params)
{
    if (isConnected())
        throw std::logic_error("The parameter list of " + databaseName_.toStdString() +
                               " cannot change while it is connected");
    params_ = std::move(params);
}

void Database::adopt(norva_db* handle)
{
    close();
    if (!driverOf(db_)->adopt(handle))
        throw DatabaseError(db_.lastError());
    state_ = State::Adopted;
}

void Database::close()
{
    closeAllStatements();
    db_.close();
    state_ = State::None;
}

void Database::closeAllStatements()
{
    const QList<Query*> open = statements_;
    for (Query* query : open)
        query->close();
}

QSqlDatabase Database::connection()
{
    if (!isConnected())
        openOwnConnection();
    return db_;
}

void Database::openOwnConnection()
{
    db_.setDatabaseName(params_.value(u"SERVER NAME"_s));
    db_.setUserName(params_.value(u"USER NAME"_s));
    db_.setPassword(params_.value(u"PASSWORD"_s));
    const bool opened = db_.open();
    db_.setPassword(QString());  // needed only to log on
    if (!opened)
        throw DatabaseError(db_.lastError());
    state_ = State::Own;
    // A failing connect step leaves the connection open; its failure reaches
    // the statement that needed the connection.
    if (afterConnect_)
        afterConnect_(*this);
}

void Database::attach(Query* query)
{
    if (!statements_.contains(query))
        statements_.append(query);
}

void Database::detach(Query* query)
{
    statements_.removeOne(query);
}

}  // namespace norva::data
