#include "HostDatabase.h"

#include <stdexcept>

#include "EngineFixture.h"
#include "SuiteStandIns.h"
#include "norva/engine/Handles.h"
#include "norva_engine.h"

namespace norva::test {

using namespace Qt::StringLiterals;

HostDatabase::HostDatabase(Schema schema, qint64 demoMovements)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder for the database: " + dir_.errorString().toStdString());
    path_ = dir_.filePath(u"host.norvadb"_s);
    switch (schema) {
    case Schema::StandIns:
        createStandInDatabase(path_, QString::fromLatin1(rolePassword));
        break;
    case Schema::SuiteDemo:
        copyDemoDatabase(demoMovements, path_);
        break;
    }
    if (norva_db_open(path_.toUtf8().constData(), nullptr, "NORVA", &handle_) != 0)
        throw std::runtime_error(norva_last_error());
}

HostDatabase::~HostDatabase()
{
    norva_db_close(handle_);
}

engine::Connection& HostDatabase::connection() const
{
    return *engine::connectionOf(handle_);
}

void HostDatabase::exec(const QString& sql, const QVariantHash& binds) const
{
    connection().execute(sql, binds);
}

QString HostDatabase::query(const QString& sql) const
{
    engine::Statement statement(engine::connectionOf(handle_), sql);
    statement.execute();
    return test::rows(statement);
}

QString HostDatabase::rows(const QString& sql) const
{
    QStringList lines;
    for (const QString& line : query(sql).split(u';'))
        lines << QString(line).replace(u"<null>"_s, QString());
    return lines.join(u';');
}

}  // namespace norva::test
