#pragma once

#include <QStringList>

// The statements of the error dialog, as the database receives them.
namespace norva::forms::statements {

using namespace Qt::StringLiterals;

inline const QStringList errorMessage{u"select norva.pkg_erro.mensagem_erro(:1) mensagem from dual"_s};

// The online posting's inconsistencies: stored for review, then cleared.
inline const QStringList storeOnlineInconsistencies{
    u"BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"_s};
inline const QStringList clearOnlineInconsistencies{
    u"BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO; END;"_s};

}  // namespace norva::forms::statements
