#include "host/ProcessingScreenEntry.h"

#include <memory>

#include "data/Norva.h"
#include "forms/UserInterface.h"
#include "host/LibraryApplication.h"
#include "posting/U_ProcessarContabilizacao.h"

namespace norva::host {
namespace {

using namespace Qt::StringLiterals;

constexpr double secondsPerDay = 86400.0;

// The workstation's clock to the second, as the server's is read.
QDateTime workstationNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.addMSecs(-now.time().msec());
}

}  // namespace

bool clocksTooFarApart(const QDateTime& server, const QDateTime& workstation)
{
    // The difference is taken in whole seconds before it becomes days, so
    // that exactly 3 hours is exactly ClockSkewTolerance.
    const double serverAhead = double(workstation.secsTo(server)) / secondsPerDay;
    return serverAhead > ClockSkewTolerance || -serverAhead > ClockSkewTolerance;
}

void Ex_F_ProcessarContabilizacao(LibraryApplication& application, bool modal)
{
    auto* screen = application.createForm(posting::F_ProcessarContabilizacao);
    ExibirProcessarContabilizacao(screen, modal);
}

void ExibirProcessarContabilizacao(posting::TF_ProcessarContabilizacao* screen, bool modal)
{
    const QDateTime server = data::GetDataServidor();
    const QDateTime workstation = workstationNow();
    if (!modal) {
        // The user closes it when done; it goes then, and the host goes on.
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->show();
        return;
    }
    const std::unique_ptr<posting::TF_ProcessarContabilizacao> release(screen);
    if (clocksTooFarApart(server, workstation)) {
        forms::userInterface().message(u"Data/hora do servidor é muito diferente do computador local."_s,
                                       forms::MessageIcon::Warning, forms::MessageButtons::Ok);
        return;
    }
    forms::userInterface().showModal(*screen);
}

}  // namespace norva::host
