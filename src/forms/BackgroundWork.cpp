#include "forms/BackgroundWork.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <exception>

#include "forms/UserInterface.h"

namespace norva::forms {

using namespace Qt::StringLiterals;

ProgressWindow::ProgressWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"F_Processando"_s);
    setWindowTitle(u"Processando"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Etapa = new QLabel(this);
    Etapa->setObjectName(u"Etapa"_s);
    QFont bold = Etapa->font();
    bold.setBold(true);
    Etapa->setFont(bold);
    Tempo = new QLabel(this);
    Tempo->setObjectName(u"Tempo"_s);
    Espera = new QLabel(this);
    Espera->setObjectName(u"Espera"_s);
    Espera->setWordWrap(true);
    Espera->hide();
    Desistir = new QPushButton(u"&Desistir"_s, this);
    Desistir->setObjectName(u"Desistir"_s);
    Desistir->hide();
    connect(Desistir, &QPushButton::clicked, this, [this] {
        gaveUp_ = true;
        Desistir->setEnabled(false);
        Espera->setText(u"Desistindo de esperar…"_s);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Desistir);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->addWidget(Etapa);
    layout->addWidget(Tempo);
    layout->addWidget(Espera);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    elapsed_.start();
    clock_.setInterval(250);
    connect(&clock_, &QTimer::timeout, this, &ProgressWindow::tick);
    clock_.start();
    tick();
}

void ProgressWindow::setStep(const QString& step)
{
    Etapa->setText(step + u'…');
}

void ProgressWindow::showWaiting(const QDateTime& since)
{
    if (gaveUp())
        return;
    Espera->setText(u"Aguardando outra contabilização em andamento, desde %1. Ela ocupa o banco de dados; "
                    u"esta continua quando aquela terminar."_s.arg(since.time().toString(u"HH:mm:ss"_s)));
    Espera->show();
    Desistir->show();
}

void ProgressWindow::stopWaiting()
{
    Espera->hide();
    Desistir->hide();
}

void ProgressWindow::tick()
{
    const qint64 seconds = elapsed_.elapsed() / 1000;
    Tempo->setText(u"Tempo decorrido: %1:%2"_s.arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0')));
}

void ProgressWindow::finish()
{
    finished_ = true;
    clock_.stop();
    if (isVisible())
        QDialog::done(QDialog::Accepted);
}

void ProgressWindow::done(int result)
{
    // Esc and the title bar cannot end it: the step goes on until it ends.
    if (finished_)
        QDialog::done(result);
}

void ProgressWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (finished_)
        QMetaObject::invokeMethod(this, [this] { QDialog::done(QDialog::Accepted); }, Qt::QueuedConnection);
}

namespace {

// The busy cursor while it lives.
class BusyCursor {
public:
    BusyCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        else
            active_ = false;
    }
    ~BusyCursor()
    {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool active_ = true;
};

}  // namespace

void BackgroundWork::run(const QString& step, const std::function<void()>& work)
{
    ProgressWindow window(parent_);
    window.setStep(step);
    window_ = &window;
    const BusyCursor busy;
    std::exception_ptr failure;
    QThread* worker = QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QObject::connect(worker, &QThread::finished, &window, &ProgressWindow::finish);
    worker->start();
    userInterface().showModal(window);
    // A window answered before the step ended (a test's) leaves the wait here.
    worker->wait();
    delete worker;
    window_ = nullptr;
    if (failure)
        std::rethrow_exception(failure);
}

void BackgroundWork::setStep(const QString& step)
{
    if (ProgressWindow* window = window_)
        QMetaObject::invokeMethod(window, [window, step] { window->setStep(step); }, Qt::QueuedConnection);
}

bool BackgroundWork::waiting(const QDateTime& since)
{
    ProgressWindow* window = window_;
    if (!window)
        return true;
    QMetaObject::invokeMethod(window, [window, since] { window->showWaiting(since); }, Qt::QueuedConnection);
    return !window->gaveUp();
}

void BackgroundWork::waited()
{
    if (ProgressWindow* window = window_)
        QMetaObject::invokeMethod(window, [window] { window->stopWaiting(); }, Qt::QueuedConnection);
}

}  // namespace norva::forms
