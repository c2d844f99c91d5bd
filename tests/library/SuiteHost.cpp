#include "SuiteHost.h"

#include <stdexcept>

#include "EngineFixture.h"
#include "norva/engine/Handles.h"
#include "norva/suite/Database.h"
#include "norva_engine.h"

namespace norva::test {

using namespace Qt::StringLiterals;

SuiteHost::SuiteHost(qint64 movements)
{
    const QString path = dir_.filePath(u"suite.norvadb"_s);
    suite::CreateOptions options;
    options.demo = suite::DemoData{1, movements};
    options.rolePassword = u"K7Q2M9X4R1T8W3Z6B5N0P2L4H9JDF"_s;
    suite::createDatabase(path, options);
    if (norva_db_open(path.toUtf8().constData(), nullptr, "NORVA", &handle_) != 0)
        throw std::runtime_error(norva_last_error());
}

SuiteHost::~SuiteHost()
{
    norva_db_close(handle_);
}

void SuiteHost::exec(const QString& sql, const QVariantHash& binds) const
{
    engine::connectionOf(handle_)->execute(sql, binds);
}

QString SuiteHost::rows(const QString& sql) const
{
    engine::Statement statement(engine::connectionOf(handle_), sql);
    statement.execute();
    QStringList lines;
    for (const QString& line : test::rows(statement).split(u';'))
        lines << QString(line).replace(u"<null>"_s, QString());
    return lines.join(u';');
}

}  // namespace norva::test
