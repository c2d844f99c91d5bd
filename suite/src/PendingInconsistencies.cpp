/*
 * Keeps inconsistency rows in a session package variable so they can be inserted after the work
 * that found them has been undone. keep replaces the variable's content; store inserts one table
 * row per kept list; clear sets the variable to NULL. store leaves the variable as it is, so the
 * rows stay kept until clear or the next keep.
 */
#include "PendingInconsistencies.h"

#include "norva/engine/Connection.h"
#include "norva/engine/Statement.h"

namespace norva::suite::pending {

using namespace Qt::StringLiterals;

namespace {

const QString variable = u"NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.INCONSISTENCIAS"_s;

}  // namespace

void keep(engine::Connection& connection, const QVariantList& rows)
{
    connection.setPackageVariable(variable, rows);
}

QVariant store(engine::Connection& connection, const QVariantList&)
{
    const QVariantList rows = connection.packageVariable(variable).toList();
    // When nothing is kept, no statement is prepared.
    if (rows.isEmpty())
        return {};
    engine::Statement insert(connection.shared_from_this(),
                             u"INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                             u"(CODIGO_EMPRESA, CHAVE, ESPECIE, DOCUMENTO, DATA, DESCRICAO_ERRO, "
                             u"ID_INTEGRACAO_CONTABIL) VALUES (:1, :2, :3, :4, :5, :6, :7)"_s);
    for (const QVariant& row : rows) {
        const QVariantList values = row.toList();
        // Values are bound by position, so each kept list must follow the table's column order.
        for (int column = 0; column < values.size(); ++column)
            insert.bind(column, values[column]);
        insert.execute();
    }
    return {};
}

QVariant clear(engine::Connection& connection, const QVariantList&)
{
    connection.setPackageVariable(variable, QVariant());
    return {};
}

}  // namespace norva::suite::pending
