#include "host/FailureHandler.h"

#include <QPointer>

#include "forms/U_Erro.h"
#include "posting/OnlineInconsistencyReview.h"

namespace norva::host {
namespace {

void show(const QPointer<forms::TF_Erro>& erro, QObject* sender, const std::exception& failure)
{
    if (erro)
        erro->Translate(sender, failure);
    else
        forms::Framework::showPlainMessage(sender, failure);
}

}  // namespace

forms::Framework::ExceptionHandler failureHandler()
{
    return [erro = QPointer<forms::TF_Erro>(forms::F_Erro)](QObject* sender, const std::exception& failure) {
        if (!erro || !posting::OnlineInconsistencyReview::concerns(failure)) {
            show(erro, sender, failure);
            return;
        }
        try {
            posting::OnlineInconsistencyReview().run(sender);
        } catch (const std::exception& reviewFailure) {
            show(erro, sender, reviewFailure);
        } catch (...) {
            qWarning("The review of a failed online posting failed");
        }
    };
}

}  // namespace norva::host
