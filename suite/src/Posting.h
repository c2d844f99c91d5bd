#pragma once

#include <QVariant>
#include <QVariantList>

namespace norva::engine {
class Connection;
}

namespace norva::suite::posting {

// NORVA_FIS.PKG_CONTABILIZACAO.GERA_CONTABILIZACAO(company, branch key,
// start, end, origin): posts each pending movement of the scope as a balanced
// journal entry dated by the day (a debit and a credit line of its value),
// after removing what earlier runs posted in the scope's open fiscal years,
// so nothing is ever posted twice. A movement that cannot be posted stays
// pending with one row in NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO, and so
// does a posted movement of a closed year that changed since. The caller
// commits. Each run leaves its row in NORVA_FIS.LOG_CONTABILIZACAO.
//
// A company set up for online posting accepts all or nothing: on any
// inconsistency the run undoes its work, keeps the rows for
// PKG_INCONSISTENCIA_CONTABIL and raises ORA-20002 with "CTB_ONLINE".
QVariant generate(engine::Connection& connection, const QVariantList& arguments);

}  // namespace norva::suite::posting
