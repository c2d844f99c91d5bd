#include <mutex>

#include "AccountStructure.h"
#include "ErrorMessages.h"
#include "PendingInconsistencies.h"
#include "Posting.h"
#include "RunLog.h"
#include "SessionPackages.h"
#include "norva/engine/Routines.h"
#include "norva/suite/Routines.h"

namespace norva::suite {

using namespace Qt::StringLiterals;
using engine::Routines;

void registerRoutines()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr auto sessionOnly = engine::Routine::Effect::SessionOnly;
        Routines::addProcedure(u"NORVA.SET_NLS_PARAMETERS"_s, 0, 0, session::setNlsParameters, sessionOnly);
        Routines::addProcedure(u"NORVA.PKG_NORVA.SET_EMPRESA"_s, 1, 1, session::setCompany, sessionOnly);
        Routines::addFunction(u"NORVA.PKG_NORVA.GET_EMPRESA"_s, 0, 0, session::company);
        Routines::addFunction(u"NORVA.PKG_ERRO.MENSAGEM_ERRO"_s, 1, 1, errors::mensagemErro);
        Routines::addProcedure(u"NORVA_FIS.PKG_CONTABILIZACAO.GERA_CONTABILIZACAO"_s, 5, 5, posting::generate);
        Routines::addFunction(u"NORVA_FIS.PKG_CONTABILIZACAO.ULTIMA_EXECUCAO"_s, 0, 0, runlog::lastRun);
        Routines::addProcedure(u"NORVA_FIS.PKG_CONTABILIZACAO.REGISTRA_INTERRUPCAO"_s, 7, 7, runlog::recordStop);
        Routines::addProcedure(u"NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"_s, 0, 0, pending::store,
                               sessionOnly);
        Routines::addProcedure(u"NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"_s, 0, 0, pending::clear,
                               sessionOnly);
        Routines::addProcedure(u"NORVA_FIS.PKG_CONTA_CONTABIL.ATUALIZAESTRUTURAVALIDA"_s, 2, 2, structure::revalidate);
    });
}

}  // namespace norva::suite

extern "C" void norva_register_routines(void)
{
    norva::suite::registerRoutines();
}
