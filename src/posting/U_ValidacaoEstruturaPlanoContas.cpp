#include "posting/U_ValidacaoEstruturaPlanoContas.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFont>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <stdexcept>

#include "forms/UserInterface.h"
#include "posting/PostingRun.h"

namespace norva::posting {

QPointer<TF_ValidacaoEstruturaPlanoContas> F_ValidacaoEstruturaPlanoContas;

using namespace Qt::StringLiterals;

TF_ValidacaoEstruturaPlanoContas::TF_ValidacaoEstruturaPlanoContas(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(u"F_ValidacaoEstruturaPlanoContas"_s);
    setWindowTitle(u"Validação da Estrutura do Plano de Contas"_s);

    QWidget* client = clientArea();
    client->setFixedSize(674, 207);
    Lbl_ValidacaoPlanoContas = new QLabel(u"Estrutura do Plano de Contas em Validação"_s, client);
    Lbl_ValidacaoPlanoContas->setObjectName(u"Lbl_ValidacaoPlanoContas"_s);
    Lbl_ValidacaoPlanoContas->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(15);
    font.setBold(true);
    Lbl_ValidacaoPlanoContas->setFont(font);
    QPalette palette = Lbl_ValidacaoPlanoContas->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Lbl_ValidacaoPlanoContas->setPalette(palette);
    ProgressBar1 = new QProgressBar(client);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setGeometry(104, 93, 481, 22);
    Panel1 = new QWidget(client);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFixedHeight(60);

    // The label and the panel stacked at the bottom; the progress bar stays
    // where it is placed.
    auto* bottom = new QVBoxLayout(client);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addStretch();
    bottom->addWidget(Lbl_ValidacaoPlanoContas);
    bottom->addWidget(Panel1);
    adjustSize();
}

TF_ValidacaoEstruturaPlanoContas::~TF_ValidacaoEstruturaPlanoContas()
{
    // The worker uses the controls and the query until it ends, and waits on
    // this thread for every control change and message: serve those here
    // until it has ended, so that nothing it touches goes before it.
    destroying_ = true;
    while (worker_ && !worker_->wait(QDeadlineTimer(1)))
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // Its own release may still wait in the queue for an event loop that
    // never comes.
    delete worker_.data();
}

void TF_ValidacaoEstruturaPlanoContas::FormShow()
{
    TF_Single_Form5::FormShow();
    ExecutarProcesso();
}

void TF_ValidacaoEstruturaPlanoContas::B_SairClick()
{
    TF_Single_Form5::B_SairClick();
    close();
}

void TF_ValidacaoEstruturaPlanoContas::done(int result)
{
    if (running_)
        return;  // the worker still uses the window and the connection: it closes the window when it ends
    TF_Single_Form5::done(result);
}

double TF_ValidacaoEstruturaPlanoContas::empresaValidada() const
{
    if (!empresaValidada_)
        throw std::logic_error("The structure validation was given no company");
    return *empresaValidada_;
}

void TF_ValidacaoEstruturaPlanoContas::ExecutarProcesso()
{
    running_ = true;
    worker_ = QThread::create([this] { run(); });
    connect(worker_, &QThread::finished, worker_, &QObject::deleteLater);
    worker_->start();
}

void TF_ValidacaoEstruturaPlanoContas::run()
{
    bool completed = false;
    try {
        PrepararValidacao();
        ValidarEstruturas();
        completed = true;
    } catch (const std::exception&) {
        // the worker stops where it failed; the window still closes
    }
    QMetaObject::invokeMethod(this, [this, completed] { finish(completed); }, Qt::QueuedConnection);
}

template <class Change>
void TF_ValidacaoEstruturaPlanoContas::onInterfaceThread(Change change)
{
    QMetaObject::invokeMethod(this, std::move(change), Qt::BlockingQueuedConnection);
}

// On the user-interface thread: the completion message, then the close once
// it has been acknowledged. A window being destroyed has nothing left to
// report or close.
void TF_ValidacaoEstruturaPlanoContas::finish(bool completed)
{
    if (destroying_)
        return;
    const QPointer<TF_ValidacaoEstruturaPlanoContas> alive(this);
    if (completed) {
        forms::userInterface().message(u"Validação da Estrutura do Plano de Contas Concluído."_s,
                                       forms::MessageIcon::Information, forms::MessageButtons::Ok);
    }
    if (!alive)
        return;  // destroyed while the message was open
    running_ = false;
    close();
}

void TF_ValidacaoEstruturaPlanoContas::PrepararValidacao()
{
    onInterfaceThread([this] {
        Lbl_ValidacaoPlanoContas->setText(QString());
        Lbl_ValidacaoPlanoContas->repaint();
    });
    onInterfaceThread([this] {
        Lbl_ValidacaoPlanoContas->setText(u"Iniciando o Processo de Validação da Estrutura do Plano de Contas"_s);
        Lbl_ValidacaoPlanoContas->repaint();
    });
    QThread::msleep(600);
}

// The run's revalidation: the bar takes the total before the first root and
// each root's position once it is done; a root the database refuses is
// reported and the others go on.
void TF_ValidacaoEstruturaPlanoContas::ValidarEstruturas()
{
    PostingScope scope;
    scope.company = empresaValidada();
    bool first = true;
    PostingRun(scope).revalidateStructure(
        [this, &first](const PostingRun::RootProgress& position) {
            if (first) {
                first = false;
                onInterfaceThread([this, total = position.total] {
                    ProgressBar1->setMinimum(0);
                    ProgressBar1->setValue(0);
                    ProgressBar1->setMaximum(total);
                });
            } else {
                AtualizarProgresso(position.done);
            }
            if (position.root.isEmpty())
                onInterfaceThread([this] { ProgressBar1->setValue(ProgressBar1->maximum()); });
            else
                onInterfaceThread([this] { Lbl_ValidacaoPlanoContas->repaint(); });
        },
        [this](const QString& message) {
            const QString text = u"Erro ao executar procedimento de atualização: "_s + message;
            onInterfaceThread([text] {
                forms::userInterface().message(text, forms::MessageIcon::Error, forms::MessageButtons::Ok);
            });
        });
}

void TF_ValidacaoEstruturaPlanoContas::AtualizarProgresso(int posicao)
{
    // Not waited for: what the worker hands over next queues behind it and is
    // waited for, so the position still shows before anything that follows,
    // and a root costs one wait for the user-interface thread instead of two.
    QMetaObject::invokeMethod(this, [this, posicao] { ProgressBar1->setValue(posicao); }, Qt::QueuedConnection);
}

}  // namespace norva::posting
