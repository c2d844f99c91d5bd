#include "SuiteFixture.h"
#include "norva/suite/Database.h"
using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;
namespace {
class Smoke : public SuiteTest {};
TEST_F(Smoke, Demo)
{
    suite::loadDemoData(*db_, {1, 400});
    std::cout << query(u"SELECT COUNT(*), SUM(VALOR) FROM NORVA_FIS.INTEGRACAO_CONTABIL"_s).toStdString() << "\n";
    std::cout << post(1, 0, QDate(2024, 1, 1), QDate(2025, 12, 31)).toStdString() << "\n";
    std::cout << query(u"SELECT COUNT(*) FROM NORVA_FIS.LANCAMENTO_CONTABIL"_s).toStdString() << "\n";
    std::cout << query(u"SELECT * FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s).toStdString() << "\n";
    std::cout << post(7, 0, QDate(2024, 1, 1), QDate(2025, 12, 31)).toStdString() << "\n";
    std::cout << query(u"select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual"_s).toStdString() << "\n";
}
}
