#include "EngineFixture.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QFile>

#include "norva/engine/Values.h"

namespace norva::test {

QString show(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("<null>");
    switch (value.typeId()) {
    case QMetaType::Double:
        return engine::formatNumber(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value.toString();
    }
}

QString rows(engine::Statement& statement)
{
    QStringList lines;
    while (statement.next()) {
        QStringList values;
        for (int c = 0; c < statement.columnCount(); ++c)
            values << show(statement.value(c));
        lines << values.join(u'|');
    }
    return lines.join(u';');
}

QString columnNames(engine::Statement& statement)
{
    QStringList names;
    for (int c = 0; c < statement.columnCount(); ++c)
        names << statement.columnName(c);
    return names.join(u'|');
}

int permissionBits(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

void EngineTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("test.norvadb"));
    engine::OpenOptions options;
    options.create = true;
    db_ = engine::Connection::open(path_, engine::Session::defaultSession(), options);
}

std::shared_ptr<engine::Connection> EngineTest::open(std::shared_ptr<engine::Session> session)
{
    return engine::Connection::open(path_, session ? session : engine::Session::defaultSession());
}

QString EngineTest::query(const QString& sql, const QVariantHash& binds)
{
    engine::Statement statement(db_, sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        statement.bind(it.key(), it.value());
    statement.execute();
    return rows(statement);
}

void EngineTest::exec(const QString& sql, const QVariantHash& binds)
{
    db_->execute(sql, binds);
}

QString EngineTest::failure(const QString& sql, const QVariantHash& binds)
{
    try {
        engine::Statement statement(db_, sql);
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            statement.bind(it.key(), it.value());
        statement.execute();
        while (statement.next()) {
        }
    } catch (const engine::OracleError& e) {
        return e.text();
    }
    ADD_FAILURE() << "statement succeeded: " << sql.toStdString();
    return {};
}

}  // namespace norva::test

void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
