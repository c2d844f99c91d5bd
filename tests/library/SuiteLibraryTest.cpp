#include "SuiteLibraryTest.h"



namespace norva::test {

using namespace Qt::StringLiterals;

void SuiteLibraryTest::SetUpTestSuite()
{
    LibraryFixture::SetUpTestSuite();
    suiteDatabase().exec(
        u"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (91, 'Conferencia Contabil Ltda')"_s);
}

void SuiteLibraryTest::SetUp()
{
    suiteDatabase().exec(u"BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; "
                         u"DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO; NORVA.PKG_NORVA.SET_EMPRESA(91); END;"_s);
    LibraryFixture::SetUp();
}

QDate SuiteLibraryTest::serverDate() const
{
    return QDate::fromString(rows(u"SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') FROM DUAL"_s), Qt::ISODate);
}

void SuiteLibraryTest::insert(const Inconsistency& row) const
{
    exec(
        u"INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, CHAVE, ESPECIE, DOCUMENTO, DATA, "
        u"DESCRICAO_ERRO) VALUES (:empresa, :chave, :especie, :documento, :data, :descricao)"_s,
        {{u"empresa"_s, row.empresa},
         {u"chave"_s, row.chave ? QVariant(row.chave) : QVariant()},
         {u"especie"_s, row.especie ? QVariant(QString::fromUtf8(row.especie)) : QVariant()},
         {u"documento"_s, row.documento},
         {u"data"_s, row.data.startOfDay()},
         {u"descricao"_s, row.descricao}});
}

}  // namespace norva::test
