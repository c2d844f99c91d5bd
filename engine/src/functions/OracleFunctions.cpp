#include "functions/OracleFunctions.h"

#include <sqlite3.h>

#include <new>

#include "functions/FunctionSupport.h"
#include "norva/engine/Errors.h"

namespace norva::engine {

namespace {

using namespace functions;

void setResult(sqlite3_context* context, const Result& result)
{
    struct Visitor {
        sqlite3_context* context;
        void operator()(std::monostate) const { sqlite3_result_null(context); }
        void operator()(qint64 value) const { sqlite3_result_int64(context, value); }
        void operator()(double value) const { sqlite3_result_double(context, value); }
        void operator()(const QString& value) const
        {
            if (value.isEmpty())
                return sqlite3_result_null(context);
            const QByteArray utf8 = value.toUtf8();
            sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        void operator()(sqlite3_value* value) const
        {
            const int type = sqlite3_value_type(value);
            if ((type == SQLITE_TEXT || type == SQLITE_BLOB) && sqlite3_value_bytes(value) == 0)
                return sqlite3_result_null(context);
            sqlite3_result_value(context, value);
        }
    };
    std::visit(Visitor{context}, result);
}

// Every function enters here: its definition travels as the user data, and a
// failure inside it becomes the error SQLite reports for the statement.
void dispatch(sqlite3_context* context, int count, sqlite3_value** values)
{
    const auto& def = *static_cast<const FunctionDef*>(sqlite3_user_data(context));
    try {
        if (count < def.minArgs)
            fail(NotEnoughArguments, QStringLiteral("not enough arguments for function"));
        if (def.maxArgs >= 0 && count > def.maxArgs)
            fail(TooManyArguments, QStringLiteral("too many arguments for function"));
        setResult(context, def.body(Args(context, count, values)));
    } catch (const FunctionError& error) {
        sqlite3_result_error(context, error.text.constData(), int(error.text.size()));
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

}  // namespace

void registerOracleFunctions(sqlite3* db)
{
    for (const auto family : {generalFunctions(), stringFunctions(), numberFunctions(), dateFunctions(),
                              conversionFunctions(), regexFunctions(), columnFunctions(), arithmeticFunctions(),
                              comparisonFunctions(), columnTypeFunctions(), checkFunctions()}) {
        for (const FunctionDef& def : family) {
            // Any number of arguments, so that these definitions replace
            // SQLite's same-named built-ins for every arity, and a wrong
            // count gets Oracle's error. Pure functions may serve in a
            // table's own triggers whatever the schema trust setting.
            const int flags = SQLITE_UTF8 | (def.deterministic ? SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS : 0);
            if (sqlite3_create_function_v2(db, def.name, -1, flags, const_cast<FunctionDef*>(&def), dispatch,
                                           nullptr, nullptr, nullptr) != SQLITE_OK)
                throw OracleError(ora::InternalError, QString::fromUtf8(sqlite3_errmsg(db)));
        }
    }
    registerExactAggregates(db);
    registerRowLists(db);
    registerSingleRow(db);
}

}  // namespace norva::engine
