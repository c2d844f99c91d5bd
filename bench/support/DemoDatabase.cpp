#include "DemoDatabase.h"

#include <QTemporaryDir>
#include <cstdlib>

#include "norva/engine/Connection.h"

namespace norva::bench {

using namespace Qt::StringLiterals;

qint64 movementCount()
{
    const char* text = std::getenv("NORVA_BENCH_MOVEMENTS");
    return text ? std::atoll(text) : 1'000'000;
}

suite::CreateOptions demoOptions()
{
    suite::CreateOptions options;
    options.demo = suite::DemoData{1, movementCount()};
    options.force = true;
    options.rolePassword = u"BenchRolePassword"_s;
    return options;
}

QString benchDatabasePath()
{
    static QTemporaryDir dir;
    return dir.filePath(u"demo.norvadb"_s);
}

void clearJournal(engine::Connection& connection, bool inconsistenciesToo)
{
    connection.execute(u"BEGIN DELETE NORVA_FIS.LANCAMENTO_CONTABIL_ITEM; DELETE NORVA_FIS.LANCAMENTO_CONTABIL; "_s +
                       (inconsistenciesToo ? u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO; "_s : QString()) +
                       u"COMMIT; END;"_s);
}

}  // namespace norva::bench
