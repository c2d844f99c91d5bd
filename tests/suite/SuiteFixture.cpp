#include "SuiteFixture.h"

#include "norva/suite/Database.h"
#include "norva/suite/RunLog.h"

namespace norva::test {

using namespace Qt::StringLiterals;

const QString SuiteTest::rolePassword = u"SenhaDeTeste01"_s;

void SuiteTest::SetUp()
{
    EngineTest::SetUp();
    suite::createSchema(*db_, rolePassword);
}

void SuiteTest::TearDown()
{
    suite::waitForRunLog();
    EngineTest::TearDown();
}

QString SuiteTest::runBlock(const QString& block, const QVariantHash& binds)
{
    return failureOf([&] { db_->execute(block, binds); });
}

QString SuiteTest::post(double company, double branchKey, QDate first, QDate last, double origin)
{
    return runBlock(u"BEGIN norva_fis.pkg_contabilizacao.gera_contabilizacao(:codigo_empresa, :id_filial, "
                    u":data_inicial, :data_final, :id_origem); END;"_s,
                    {{u"codigo_empresa"_s, company},
                     {u"id_filial"_s, branchKey},
                     {u"data_inicial"_s, first},
                     {u"data_final"_s, QDateTime(last, QTime(0, 0))},
                     {u"id_origem"_s, origin}});
}

void SuiteTest::insertAccounts(int company, std::initializer_list<Account> accounts)
{
    for (const Account& a : accounts) {
        exec(u"INSERT INTO NORVA_FIS.CONTA_CONTABIL VALUES (:e, :c, :cl, 'CONTA ' || :c, :t, :p, :v, :a)"_s,
             {{u"e"_s, company},
              {u"c"_s, a.code},
              {u"cl"_s, QString::fromUtf16(a.classification)},
              {u"t"_s, QString::fromUtf16(a.type)},
              {u"p"_s, a.parent},
              {u"v"_s, a.valid},
              {u"a"_s, a.active}});
    }
}

QString SuiteTest::dump(const QString& table, const QString& order)
{
    return query(u"SELECT * FROM %1 ORDER BY %2"_s.arg(table, order));
}

}  // namespace norva::test
