#pragma once

#include <QVariant>
#include <QVariantList>

namespace norva::engine {
class Connection;
}

namespace norva::suite::structure {

// NORVA_FIS.PKG_CONTA_CONTABIL.ATUALIZAESTRUTURAVALIDA(company, root):
// revalidates the company's accounts whose classification is the root or
// lies under it (root + ".") against the company's mask and their accounts
// above, sets ESTRUTURA_VALIDA to the result, and records one inconsistency
// row for each active account that stays invalid. The caller commits.
QVariant revalidate(engine::Connection& connection, const QVariantList& arguments);

}  // namespace norva::suite::structure
