#include "data/Norva.h"

#include <QStringList>

#include "data/DataStatements.h"
#include "data/Query.h"

namespace norva::data {
namespace {

using namespace Qt::StringLiterals;

// Only a to z: the suite's names keep their accented letters as typed.
QString upperCaseAtoZ(QString text)
{
    for (QChar& c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return text;
}

}  // namespace

void CarregarParametrosSessao(QString& texto)
{
    Query query;
    query.setSql(statements::sessionParameters());
    query.open();
    QStringList lines;
    for (; !query.eof(); query.next())
        lines << query.fieldByName(u"name"_s).asString().remove(u"*BDE*"_s) + u'=' +
                     query.fieldByName(u"c_value"_s).asString();
    texto.clear();
    for (const QString& line : std::as_const(lines))
        texto += line + u"\r\n"_s;
    query.setSql(statements::deleteSessionParameters());
    query.execute();
}

QString GetNomeEmpresa(double codigoEmpresa)
{
    if (codigoEmpresa <= 0)
        return u"<Todas>"_s;
    Query query;
    query.setSql(statements::companyName());
    query.setFloat(u"empresa"_s, codigoEmpresa);
    query.open();
    return upperCaseAtoZ(query.fieldByName(u"NOME"_s).asString());
}

QVariant GetEmpresaAtual()
{
    Query query;
    query.setSql(statements::currentCompany());
    query.open();
    return QVariant(query.fieldByName(u"EMPRESA"_s).asInteger());
}

QDateTime GetDataServidor()
{
    Query query;
    query.setSql(statements::serverDate());
    query.open();
    const QDateTime server = query.fieldByName(u"Data"_s).asDateTime();
    return server.addMSecs(-server.time().msec());
}

}  // namespace norva::data
