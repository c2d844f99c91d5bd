#include "core/ApplicationInfo.h"

#include <QHash>
#include <algorithm>
#include <mutex>

#include "norva/engine/Connection.h"
#include "norva/engine/Errors.h"
#include "norva/engine/Routines.h"

namespace norva::engine {

using namespace Qt::StringLiterals;

namespace {

// Oracle keeps each of them as a package variable of the session, cut to the
// length V$SESSION holds.
struct Item {
    QString variable;
    qsizetype length;
};
const Item moduleItem{u"DBMS_APPLICATION_INFO.MODULE"_s, 48};
const Item actionItem{u"DBMS_APPLICATION_INFO.ACTION"_s, 32};
const Item clientInfoItem{u"DBMS_APPLICATION_INFO.CLIENT_INFO"_s, 64};

void set(Connection& connection, const Item& item, const QVariant& value)
{
    const QString text = value.isNull() ? QString() : value.toString().left(item.length);
    connection.setPackageVariable(item.variable, text.isEmpty() ? QVariant() : QVariant(text));
}

QVariant userEnvironment(Connection& connection, const QString& parameter)
{
    static const QHash<QString, const Item*> items = {
        {u"MODULE"_s, &moduleItem}, {u"ACTION"_s, &actionItem}, {u"CLIENT_INFO"_s, &clientInfoItem}};
    if (const Item* item = items.value(parameter))
        return connection.packageVariable(item->variable);
    if (parameter == u"SESSION_USER"_s || parameter == u"CURRENT_USER"_s || parameter == u"CURRENT_SCHEMA"_s)
        return connection.user();
    throw OracleError(2003, u"invalid USERENV parameter"_s);
}

}  // namespace

void registerApplicationInfo()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr auto sessionOnly = Routine::Effect::SessionOnly;
        Routines::addProcedure(
            u"DBMS_APPLICATION_INFO.SET_MODULE"_s, 2, 2,
            [](Connection& connection, const QVariantList& arguments) {
                set(connection, moduleItem, arguments.value(0));
                set(connection, actionItem, arguments.value(1));
                return QVariant();
            },
            sessionOnly);
        Routines::addProcedure(
            u"DBMS_APPLICATION_INFO.SET_ACTION"_s, 1, 1,
            [](Connection& connection, const QVariantList& arguments) {
                set(connection, actionItem, arguments.value(0));
                return QVariant();
            },
            sessionOnly);
        Routines::addProcedure(
            u"DBMS_APPLICATION_INFO.SET_CLIENT_INFO"_s, 1, 1,
            [](Connection& connection, const QVariantList& arguments) {
                set(connection, clientInfoItem, arguments.value(0));
                return QVariant();
            },
            sessionOnly);
        Routines::addFunction(u"SYS_CONTEXT"_s, 2, 3, [](Connection& connection, const QVariantList& arguments) {
            const QString space = arguments.value(0).toString().toUpper();
            const QString parameter = arguments.value(1).toString().toUpper();
            // Other namespaces hold what a program set in them; none is set here.
            const QVariant value = space == u"USERENV"_s ? userEnvironment(connection, parameter) : QVariant();
            const qsizetype length = arguments.size() > 2 ? qsizetype(arguments[2].toLongLong()) : 256;
            return value.isNull() ? value : QVariant(value.toString().left(std::clamp<qsizetype>(length, 1, 4000)));
        });
    });
}

}  // namespace norva::engine
