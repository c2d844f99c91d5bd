#pragma once

#include <QVariant>
#include <QVariantList>

namespace norva::engine {
class Connection;
}

// NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL: an online posting that finds
// inconsistencies undoes all of its work, so its inconsistency rows would be
// undone with it; they wait in the session's memory until the screen that
// reports the failure asks for them to be stored.
namespace norva::suite::pending {

// Rows in the column order of NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO:
// codigo_empresa, chave, especie, documento, data, descricao_erro,
// id_integracao_contabil. Replaces what an earlier failure kept.
void keep(engine::Connection& connection, const QVariantList& rows);

// GRAVA_INCONSISTENCIA: inserts the kept rows into the inconsistency table.
QVariant store(engine::Connection& connection, const QVariantList& arguments);
// ZERA_INCONSISTENCIA: forgets the kept rows.
QVariant clear(engine::Connection& connection, const QVariantList& arguments);

}  // namespace norva::suite::pending
