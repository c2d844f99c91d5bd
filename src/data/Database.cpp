#include "data/Database.h"

#include <QHash>
#include <QSqlError>
#include <stdexcept>

#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/Wipe.h"

namespace norva::data {
namespace {

using namespace Qt::StringLiterals;

QList<Database*>& components()
{
    static QList<Database*> live;
    return live;
}

// The connection of each host session adopted through a driver that may not
// be let go (removing the connection would destroy the driver, and with it
// the host's session). Each stays registered, by the host's handle, until the
// process ends, and a later adoption of the same handle takes it up again.
QHash<HostHandle, QString>& retainedAdoptions()
{
    static QHash<HostHandle, QString> retained;
    return retained;
}

QString retainedAdoption(HostHandle handle)
{
    QString& name = retainedAdoptions()[handle];
    if (name.isEmpty()) {
        const QString candidate = u"norva.contabilizacao.session.%1"_s.arg(quintptr(handle), 0, 16);
        QSqlDatabase::addDatabase(sessionAdopter().adopt(handle), candidate);
        name = candidate;
    }
    return name;
}

}  // namespace

Database::Database(QString databaseName)
    : databaseName_(std::move(databaseName))
{
    components().append(this);
}

Database::~Database()
{
    components().removeOne(this);
    close();
    dropConnection();
}

void Database::dropConnection()
{
    db_ = QSqlDatabase();
    if (!retained_ && !connectionName_.isEmpty())
        QSqlDatabase::removeDatabase(connectionName_);
    connectionName_.clear();
    retained_ = false;
}

void Database::useDriver(QSqlDriver* driver)
{
    dropConnection();
    connectionName_ = u"norva.contabilizacao.%1.%2.%3"_s.arg(databaseName_)
                          .arg(quintptr(this), 0, 16)
                          .arg(++connectionCount_);
    db_ = QSqlDatabase::addDatabase(driver, connectionName_);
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

void Database::adopt(HostHandle handle)
{
    close();
    const SessionAdopter& adopter = sessionAdopter();
    if (adopter.lettingGoKeepsHostSession()) {
        useDriver(adopter.adopt(handle));
    } else {
        const QString name = retainedAdoption(handle);
        dropConnection();
        connectionName_ = name;
        retained_ = true;
        db_ = QSqlDatabase::database(name, false);
    }
    state_ = State::Adopted;
}

void Database::close()
{
    closeAllStatements();
    if (retained_)
        dropConnection();
    else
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
    if (!db_.isValid())
        useDriver(sessionAdopter().ownConnectionDriver());
    db_.setDatabaseName(params_.value(u"SERVER NAME"_s));
    db_.setUserName(params_.value(u"USER NAME"_s));
    QString password = params_.value(u"PASSWORD"_s);
    if (password.isEmpty() && passwordSource_)
        password = passwordSource_();
    db_.setPassword(password);
    const bool opened = db_.open();
    db_.setPassword(QString());  // needed only to log on
    wipe(password);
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
