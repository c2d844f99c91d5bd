#include "SuiteLibraryTest.h"

#include <QProcess>

#include "core/Handle.h"
#include "host/DBSync.h"
#include "norva/engine/Statement.h"
#include "norva/suite/Database.h"
#include "norva_engine.h"

namespace norva::test {

using namespace Qt::StringLiterals;

QTemporaryDir* SuiteLibraryTest::dir_ = nullptr;
norva_db* SuiteLibraryTest::host_ = nullptr;

void SuiteLibraryTest::SetUpTestSuite()
{
    dir_ = new QTemporaryDir;
    const QString path = dir_->filePath(u"suite.norvadb"_s);
    suite::CreateOptions options;
    options.demo = suite::DemoData{1, 400};
    options.rolePassword = u"K7Q2M9X4R1T8W3Z6B5N0P2L4H9JDF"_s;
    suite::createDatabase(path, options);
    ASSERT_EQ(norva_db_open(path.toUtf8().constData(), nullptr, "NORVA", &host_), 0) << norva_last_error();
    exec(u"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (91, 'Conferencia Contabil Ltda')"_s);
}

void SuiteLibraryTest::TearDownTestSuite()
{
    norva_db_close(host_);
    host_ = nullptr;
    delete dir_;
    dir_ = nullptr;
}

void SuiteLibraryTest::SetUp()
{
    ASSERT_NE(host_, nullptr);
    exec(u"BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; "
         u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO; NORVA.PKG_NORVA.SET_EMPRESA(91); END;"_s);
    host::LibraryEnvironment environment{dir_->path(), {}};
    application_ = std::make_unique<host::LibraryApplication>([environment] { return environment; });
    host::DBSync(*application_, host_);
}

void SuiteLibraryTest::TearDown()
{
    application_.reset();
}

void SuiteLibraryTest::exec(const QString& sql)
{
    host_->connection->execute(sql);
}

QString SuiteLibraryTest::rows(const QString& sql)
{
    engine::Statement statement(host_->connection, sql);
    statement.execute();
    QStringList lines;
    for (const QString& line : test::rows(statement).split(u';'))
        lines << QString(line).replace(u"<null>"_s, QString());
    return lines.join(u';');
}

QDate SuiteLibraryTest::serverDate()
{
    return QDate::fromString(rows(u"SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') FROM DUAL"_s), Qt::ISODate);
}

void SuiteLibraryTest::insert(const Inconsistency& row)
{
    host_->connection->execute(
        u"INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, CHAVE, ESPECIE, DOCUMENTO, DATA, "
        u"DESCRICAO_ERRO) VALUES (:empresa, :chave, :especie, :documento, :data, :descricao)"_s,
        {{u"empresa"_s, row.empresa},
         {u"chave"_s, row.chave ? QVariant(row.chave) : QVariant()},
         {u"especie"_s, row.especie ? QVariant(QString::fromUtf8(row.especie)) : QVariant()},
         {u"documento"_s, row.documento},
         {u"data"_s, row.data.startOfDay()},
         {u"descricao"_s, row.descricao}});
}

QStringList SuiteLibraryTest::pdfPages(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << pdftotext.readAllStandardError().toStdString();
        return {};
    }
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

}  // namespace norva::test
