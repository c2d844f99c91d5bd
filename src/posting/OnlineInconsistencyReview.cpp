#include "posting/OnlineInconsistencyReview.h"

#include <QPointer>
#include <QScopeGuard>

#include "forms/Framework.h"
#include "forms/UserInterface.h"
#include "posting/PostingRun.h"
#include "posting/U_ProcessarContabilizacaoInconsistencia.h"

namespace norva::posting {
namespace {

// The review form when the stored table has rows; the form goes again, also
// after a failure.
void listStored()
{
    QPointer<TF_ProcessarContabilizacaoInconsistencia> form;
    const auto release = qScopeGuard([&form] {
        if (form)
            form->deleteLater();
    });
    form = forms::Framework::instance()->createForm(F_ProcessarContabilizacaoInconsistencia);
    form->Q_Inconsistencia.close();
    form->Q_Inconsistencia.open();
    if (!form->Q_Inconsistencia.isEmpty())
        forms::userInterface().showModal(*form);
}

}  // namespace

bool OnlineInconsistencyReview::concerns(const std::exception& failure)
{
    return PostingRun::isOnlineRefusal(failure);
}

void OnlineInconsistencyReview::run() const
{
    PostingRun::inspectOnlineInconsistencies(listStored);
}

}  // namespace norva::posting
