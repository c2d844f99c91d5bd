#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

#include "data/ParameterList.h"
#include "data/SessionAdopter.h"

namespace norva::data {

class Query;

// The library's database connection component. Statements find it by its
// database name, without regard to case. It either adopts a host's open
// database session (through the build's SessionAdopter) or, when a statement needs it while it holds no connection,
// opens a connection of its own with its parameter list ("SERVER NAME" is the
// database, "USER NAME" and "PASSWORD" the user) and then runs its connect
// step. Open statements are attached to it so that they can all be closed at
// once.
class Database {
public:
    enum class State { None, Adopted, Own };
    using ConnectStep = std::function<void(Database& sender)>;

    explicit Database(QString databaseName);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The live component of that name, or null.
    static Database* find(const QString& databaseName);

    const QString& databaseName() const { return databaseName_; }
    State state() const { return state_; }
    bool isConnected() const { return state_ != State::None; }

    const ParameterList& params() const { return params_; }
    // Refused (std::logic_error) while the component holds a connection.
    void setParams(ParameterList params);
    // Run right after the component has opened a connection by itself.
    void setAfterConnect(ConnectStep step) { afterConnect_ = std::move(step); }
    // Where an own log-on finds its password when the parameter list gives
    // none; asked at each log-on, so the password is never kept.
    void setPasswordSource(std::function<QString()> source) { passwordSource_ = std::move(source); }

    // Takes the host's session; a connection held before is closed first.
    // Throws DatabaseError when the driver refuses the handle, and then holds
    // no connection.
    void adopt(HostHandle handle);
    // Closes every attached statement, then lets an adopted session go (the
    // host's database stays open) or ends the own connection.
    void close();
    void closeAllStatements();

    // The connection a statement runs on, opened by the component itself when
    // it holds none. Throws DatabaseError.
    QSqlDatabase connection();

    void attach(Query* query);
    void detach(Query* query);

private:
    void openOwnConnection();
    // Registers driver as this component's connection, in place of the one
    // before.
    void useDriver(QSqlDriver* driver);
    // Forgets the connection; one of its own is removed, a retained adoption
    // stays registered.
    void dropConnection();

    QString databaseName_;
    QString connectionName_;  // empty while there is none
    int connectionCount_ = 0;
    bool retained_ = false;
    QSqlDatabase db_;
    State state_ = State::None;
    ParameterList params_;
    ConnectStep afterConnect_;
    std::function<QString()> passwordSource_;
    QList<Query*> statements_;
};

}  // namespace norva::data
