#include "Savepoint.h"

#include "norva/engine/Connection.h"
#include "norva/engine/Errors.h"

namespace norva::suite {

using namespace Qt::StringLiterals;

Savepoint::Savepoint(engine::Connection& connection, QString name) : connection_(connection), name_(std::move(name))
{
    connection_.execute(u"SAVEPOINT "_s + name_);
}

Savepoint::~Savepoint()
{
    if (!open_)
        return;
    try {
        connection_.execute(u"ROLLBACK TO SAVEPOINT "_s + name_);
        release();
    } catch (const engine::OracleError&) {
        // Only a lost connection gets here, and it has undone everything.
    }
}

// Oracle forgets a savepoint when its transaction ends; the engine keeps a
// stack of them, so a procedure pops its own before returning.
void Savepoint::release()
{
    connection_.execute(u"RELEASE SAVEPOINT "_s + name_);
    open_ = false;
}

}  // namespace norva::suite
