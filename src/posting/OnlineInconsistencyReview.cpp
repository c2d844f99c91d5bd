#include "posting/OnlineInconsistencyReview.h"

#include <QPointer>
#include <QScopeGuard>
#include <QString>
#include <QStringList>

#include "data/Query.h"
#include "forms/Framework.h"
#include "forms/UserInterface.h"
#include "posting/PostingStatements.h"
#include "posting/U_ProcessarContabilizacao.h"
#include "posting/U_ProcessarContabilizacaoInconsistencia.h"

namespace norva::posting {
namespace {

using namespace Qt::StringLiterals;

void execute(const QStringList& statement)
{
    data::Query query;
    query.setSql(statement);
    query.execute();
}

// The review form when the stored table has rows; the form goes again, also
// after a failure.
void listStored(const QObject* failedIn)
{
    QPointer<TF_ProcessarContabilizacaoInconsistencia> form;
    const auto release = qScopeGuard([&form] {
        if (form)
            form->deleteLater();
    });
    form = forms::Framework::instance()->createForm(F_ProcessarContabilizacaoInconsistencia);
    form->Q_Inconsistencia.close();
    form->Q_Inconsistencia.open();
    form->outcome = TF_ProcessarContabilizacaoInconsistencia::Outcome::NothingPosted;
    if (const auto* screen = dynamic_cast<const TF_ProcessarContabilizacao*>(failedIn)) {
        const TF_ProcessarContabilizacao::ScopeTexts texts = screen->scopeTexts();
        form->sEmpresaContabil = texts.company;
        form->sFilialContabil = texts.branch;
        form->sOrigemContabil = texts.origin;
        form->sPeriodoContabil = texts.period;
    }
    if (!form->Q_Inconsistencia.isEmpty())
        forms::userInterface().showModal(*form);
}

}  // namespace

bool OnlineInconsistencyReview::concerns(const std::exception& failure)
{
    return QString::fromUtf8(failure.what()).contains(u"CTB_ONLINE"_s);
}

void OnlineInconsistencyReview::run(const QObject* failedIn) const
{
    execute(statements::storeOnlineInconsistencies);
    std::exception_ptr failure;
    try {
        listStored(failedIn);
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    try {
        execute(statements::clearOnlineInconsistencies);
    } catch (const std::exception&) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace norva::posting
