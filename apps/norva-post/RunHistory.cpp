#include "RunHistory.h"

#include <QStringList>

#include "data/Query.h"

namespace norva::post_app {

using namespace Qt::StringLiterals;

namespace {

struct Column {
    QString field;
    enum { Text, Number, Money, Moment, Day } type;
};

// Every inconsistency column of the log is summed into one count.
const QList<Column> columns = {
    {u"ID_LOG"_s, Column::Number},
    {u"INICIO"_s, Column::Moment},
    {u"FIM"_s, Column::Moment},
    {u"USUARIO"_s, Column::Text},
    {u"CODIGO_EMPRESA"_s, Column::Number},
    {u"CHAVE_FILIAL"_s, Column::Number},
    {u"DATA_INICIAL"_s, Column::Day},
    {u"DATA_FINAL"_s, Column::Day},
    {u"ID_ORIGEM"_s, Column::Number},
    {u"SITUACAO"_s, Column::Text},
    {u"LANCAMENTOS_REMOVIDOS"_s, Column::Number},
    {u"REMOVIDOS_CANCELADOS"_s, Column::Number},
    {u"LANCAMENTOS_GERADOS"_s, Column::Number},
    {u"TOTAL_DEBITO"_s, Column::Money},
    {u"TOTAL_CREDITO"_s, Column::Money},
    {u"INCONSISTENCIAS"_s, Column::Number},
    {u"MENSAGEM"_s, Column::Text},
};

const QStringList historySql{
    u"select l.id_log, l.inicio, l.fim, l.usuario, l.codigo_empresa, l.chave_filial,"_s,
    u"l.data_inicial, l.data_final, l.id_origem, l.situacao, l.lancamentos_removidos, l.removidos_cancelados,"_s,
    u"l.lancamentos_gerados,"_s,
    u"l.total_debito, l.total_credito,"_s,
    u"l.inc_dados_invalidos + l.inc_exercicio_encerrado + l.inc_sem_exercicio"_s,
    u"+ l.inc_alterado_apos_encerramento + l.inc_ja_contabilizado + l.inc_cadastro inconsistencias,"_s,
    u"l.mensagem"_s,
    u"from norva_fis.log_contabilizacao l"_s,
    u"where (:todas = 1 or l.codigo_empresa = :codigo_empresa)"_s,
    u"order by l.id_log"_s,
};

QString cell(const Column& column, const data::Field& field)
{
    if (field.isNull())
        return {};
    switch (column.type) {
    case Column::Number:
        return QString::number(field.asFloat(), 'f', 0);
    case Column::Money:
        return QString::number(field.asFloat(), 'f', 2);
    case Column::Moment:
        return field.asDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    case Column::Day:
        return field.asDateTime().date().toString(Qt::ISODate);
    case Column::Text:
        break;
    }
    // One line per run, whatever the message holds.
    return field.asString().simplified();
}

}  // namespace

void printRunHistory(std::ostream& out, std::optional<int> company)
{
    data::Query query;
    query.setSql(historySql);
    query.setFloat(u"todas"_s, company ? 0 : 1);
    query.setFloat(u"codigo_empresa"_s, company.value_or(0));
    query.open();
    QStringList heading;
    for (const Column& column : columns)
        heading << column.field.toLower();
    out << heading.join(u'\t').toStdString() << '\n';
    for (; !query.eof(); query.next()) {
        QStringList line;
        for (const Column& column : columns)
            line << cell(column, query.fieldByName(column.field));
        out << line.join(u'\t').toStdString() << '\n';
    }
}

}  // namespace norva::post_app
