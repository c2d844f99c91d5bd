#pragma once

#include <QPointer>
#include <QString>
#include <QThread>
#include <optional>

#include "forms/C_Form5.h"

class QLabel;
class QProgressBar;
class QWidget;

namespace norva::posting {

// "Validação da Estrutura do Plano de Contas": once shown, a worker thread
// empties the inconsistency table and has the database revalidate the
// accounts of each root classification of its company whose structure is
// flagged invalid, one root at a time, while the progress bar advances; then
// the completion message and the window closes. The steps are the processing
// run's (PostingRun::revalidateStructure), which the unattended run takes
// without a window.
//
// The worker uses the shared connection "Data_Base" while the window's modal
// loop runs on the user-interface thread, which issues no statement meanwhile.
// Every control change and message is carried out on the user-interface
// thread. A close request while the worker runs takes effect when it ends;
// destroying the window while it runs waits for the worker's end.
class TF_ValidacaoEstruturaPlanoContas : public forms::TF_Single_Form5 {
public:
    explicit TF_ValidacaoEstruturaPlanoContas(QWidget* parent = nullptr);
    ~TF_ValidacaoEstruturaPlanoContas() override;

    void FormShow() override;
    void B_SairClick() override;
    // The company whose accounts are revalidated, given before the window is
    // shown; without one the worker ends before revalidating anything.
    void setEmpresaValidada(double company) { empresaValidada_ = company; }
    double empresaValidada() const;
    // Starts the self-freeing worker and returns at once.
    void ExecutarProcesso();

    // From ExecutarProcesso until the worker's end has been handled.
    bool isRunning() const { return running_; }

    QLabel* Lbl_ValidacaoPlanoContas;
    QProgressBar* ProgressBar1;
    QWidget* Panel1;

protected:
    // Every way of closing ends here; while the worker runs it is put off.
    void done(int result) override;

private:
    void run();
    void PrepararValidacao();
    void ValidarEstruturas();
    void AtualizarProgresso(int posicao);
    // Runs `change` on the user-interface thread and waits until it is done.
    template <class Change>
    void onInterfaceThread(Change change);
    void finish(bool completed);

    std::optional<double> empresaValidada_;
    bool running_ = false;
    bool destroying_ = false;
    QPointer<QThread> worker_;  // null once the finished worker has been freed
};

// The instance while one exists.
extern QPointer<TF_ValidacaoEstruturaPlanoContas> F_ValidacaoEstruturaPlanoContas;

}  // namespace norva::posting
