#pragma once

#include <QSqlDriver>
#include <QSqlRecord>
#include <QStringList>
#include <memory>

#include "norva/engine/Export.h"

struct norva_db;

namespace norva::engine {

class Connection;
class Session;

// The engine as a QtSql driver, registered under driverName.
//
// A driver either opens a connection of its own (QSqlDatabase::open, the
// database name being the file) or adopts a host's database handle. An
// adopted handle is shared, never closed: close() only lets it go.
class NORVA_ENGINE_EXPORT Driver : public QSqlDriver {
    Q_OBJECT
public:
    static constexpr const char* driverName = "QNORVA";
    // Makes the driver known to QSqlDatabase::addDatabase(driverName).
    static void registerDriver();

    explicit Driver(QObject* parent = nullptr);
    ~Driver() override;

    // The session whose handles this driver may adopt and in which it opens
    // its own connections; the process's default session unless set.
    void setSession(std::shared_ptr<Session> session);

    // Adopts a host's handle. Fails, with the last error "Database handle
    // owned by a different session", when the handle belongs to another
    // session; the driver then holds no connection.
    bool adopt(norva_db* handle);
    bool isAdopted() const;

    // The engine connection in use (null when closed).
    std::shared_ptr<Connection> connection() const;

    bool hasFeature(DriverFeature feature) const override;
    bool open(const QString& db, const QString& user, const QString& password, const QString& host,
              int port, const QString& options) override;
    void close() override;
    QSqlResult* createResult() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    // The adopted or own handle as a norva_db*.
    QVariant handle() const override;
    QStringList tables(QSql::TableType type) const override;
    QSqlRecord record(const QString& tableName) const override;
    QSqlIndex primaryIndex(const QString& tableName) const override;
    QString escapeIdentifier(const QString& identifier, IdentifierType type) const override;

private:
    struct TableShape {
        QSqlRecord record;
        QStringList key;  // names of the primary key's columns, in key order
    };
    TableShape describe(const QString& tableName) const;

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace norva::engine

// handle() carries the handle as a norva_db*, a type hosts know only by name.
Q_DECLARE_OPAQUE_POINTER(norva_db*)
Q_DECLARE_METATYPE(norva_db*)
