// Posting runs of several processes on one database at once, as several
// accountants post their companies: each waits for the others' writing, all
// complete, and a reader sees each run whole or not at all.
#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include "EngineFixture.h"
#include "SuiteFixture.h"
#include "norva/suite/Database.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

class ConcurrentPosting : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "concurrent_posting_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);  // QProcess wants one; lives as long as the process
    }

    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString createDemo(const QString& name)
    {
        suite::CreateOptions options;
        options.demo = suite::DemoData{5, 4000};
        options.rolePassword = u"SenhaDemo1"_s;
        const QString path = dir_.filePath(name);
        suite::createDatabase(path, options);
        return path;
    }

    static QString postingBlock(int company)
    {
        return u"BEGIN\n  NORVA_FIS.PKG_CONTABILIZACAO.GERA_CONTABILIZACAO(%1, 0, DATE '2025-01-01', "
               u"DATE '2025-12-31', 0);\n  COMMIT;\nEND;"_s.arg(company);
    }

    // Entries and their total by company.
    static QMap<int, QString> postings(engine::Connection& connection)
    {
        QMap<int, QString> byCompany;
        engine::Statement statement(connection.shared_from_this(),
                                    u"SELECT CODIGO_EMPRESA, COUNT(*), SUM(VALOR) FROM NORVA_FIS.LANCAMENTO_CONTABIL "
                                    u"GROUP BY CODIGO_EMPRESA"_s);
        statement.execute();
        while (statement.next())
            byCompany.insert(statement.value(0).toInt(), show(statement.value(1)) + u'|' + show(statement.value(2)));
        return byCompany;
    }

    QTemporaryDir dir_;
};

TEST_F(ConcurrentPosting, RunsOfSeveralProcessesAllCompleteBalancedAndOnce)
{
    const QList<int> companies = {1, 4, 5, 8};  // those with movements, posting offline
    const QString file = createDemo(u"demo.norvadb"_s);

    // What each run leaves, from the same runs one after the other.
    auto sequential = engine::Connection::open(createDemo(u"sequential.norvadb"_s), engine::Session::create());
    for (int company : companies)
        sequential->execute(postingBlock(company));
    const QMap<int, QString> expected = postings(*sequential);
    ASSERT_EQ(expected.size(), companies.size());

    auto reader = engine::Connection::open(file, engine::Session::create());
    const QMap<int, QString> before = postings(*reader);
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int company : companies) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->start(QStringLiteral(NORVA_DB_PATH), {u"sql"_s, file, postingBlock(company)});
    }
    for (auto& run : runs) {
        // Meanwhile a reader sees each company's run whole or not at all.
        while (!run->waitForFinished(20)) {
            const QMap<int, QString> now = postings(*reader);
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                EXPECT_TRUE(it.value() == before.value(it.key()) || it.value() == expected.value(it.key()))
                    << "company " << it.key() << ": " << it.value().toStdString();
            }
        }
        EXPECT_EQ(run->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
    }

    EXPECT_EQ(postings(*reader), expected);
    engine::Statement unbalanced(reader,
                                 u"SELECT COUNT(*) FROM NORVA_FIS.LANCAMENTO_CONTABIL L WHERE L.VALOR <> "
                                 u"(SELECT SUM(I.VALOR) FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM I "
                                 u"WHERE I.ID_LANCAMENTO = L.ID_LANCAMENTO AND I.NATUREZA = 'D') OR L.VALOR <> "
                                 u"(SELECT SUM(I.VALOR) FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM I "
                                 u"WHERE I.ID_LANCAMENTO = L.ID_LANCAMENTO AND I.NATUREZA = 'C')"_s);
    unbalanced.execute();
    EXPECT_EQ(rows(unbalanced), u"0"_s);
    engine::Statement twice(reader, u"SELECT COUNT(*) - COUNT(DISTINCT ID_INTEGRACAO_CONTABIL) "
                                    u"FROM NORVA_FIS.LANCAMENTO_CONTABIL"_s);
    twice.execute();
    EXPECT_EQ(rows(twice), u"0"_s);
}

}  // namespace
