#include "SuiteLibraryTest.h"

#include <QProcess>
#include <QRegularExpression>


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

QList<SuiteLibraryTest::PdfWord> SuiteLibraryTest::pdfWords(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {u"-bbox"_s, path, u"-"_s});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << pdftotext.readAllStandardError().toStdString();
        return {};
    }
    static const QRegularExpression item(
        uR"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re"_s);
    constexpr double mmPerPoint = 25.4 / 72;
    QList<PdfWord> words;
    int page = 0;
    const QString boxes = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const QRegularExpressionMatch& match : item.globalMatch(boxes)) {
        if (match.captured(1).isNull()) {  // a new page
            ++page;
            continue;
        }
        words.append({match.captured(3), page, match.captured(1).toDouble() * mmPerPoint,
                      match.captured(2).toDouble() * mmPerPoint});
    }
    return words;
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
