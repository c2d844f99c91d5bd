#pragma once

#include <QVariant>
#include <QVariantList>

namespace norva::engine {
class Connection;
}

namespace norva::suite::posting {

// NORVA_FIS.PKG_CONTABILIZACAO.GERA_CONTABILIZACAO(company, branch key,
// start, end, origin): posts each movement of the scope as a balanced journal
// entry dated by the day (a debit and a credit line of its value), after
// removing what earlier runs posted on the scope's open days and, elsewhere,
// the entries of movements that moved onto them, so nothing is ever posted
// twice and the books do not depend on how a period was cut into runs. An
// entry stays while its movement lies where nothing can be posted; closed
// days never change. A movement that cannot be posted stays pending with one
// row in NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO; entries removed and not
// replaced, entries kept, and changes to a closed year's posted movements are
// reported there too. The caller commits. Each run leaves its row in
// NORVA_FIS.LOG_CONTABILIZACAO.
//
// A company set up for online posting accepts all or nothing: on any row
// about what cannot be posted the run undoes its work, keeps the rows for
// PKG_INCONSISTENCIA_CONTABIL and raises ORA-20002 with "CTB_ONLINE".
QVariant generate(engine::Connection& connection, const QVariantList& arguments);

}  // namespace norva::suite::posting
