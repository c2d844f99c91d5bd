#pragma once

#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <functional>

class QLabel;
class QPushButton;

namespace norva::forms {

// The window shown while a long step of the database runs: what it does,
// how long it has taken so far and, while the step waits for another
// session's writing (another posting run), since when it waits, with
// "&Desistir" to give up waiting. It cannot be closed while the step runs:
// it closes itself when the step ends.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    void setStep(const QString& step);
    // The step waits for another session since `since`; until stopWaiting.
    void showWaiting(const QDateTime& since);
    void stopWaiting();
    // The user gave up waiting; read from any thread.
    bool gaveUp() const { return gaveUp_.load(); }

    // The step ended: the window closes (at once, or as soon as it is shown).
    void finish();
    bool isFinished() const { return finished_; }

    QLabel* Etapa;
    QLabel* Tempo;
    QLabel* Espera;
    QPushButton* Desistir;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tick();

    QElapsedTimer elapsed_;
    QTimer clock_;
    std::atomic_bool gaveUp_{false};
    bool finished_ = false;
};

// Runs long steps of the database on a worker thread while the
// user-interface thread shows a ProgressWindow through the user interface
// (so that tests answer it), with the busy cursor: the windows keep
// repainting. The connection is used by one thread at a time: the
// user-interface thread issues no statement while a step runs.
class BackgroundWork {
public:
    explicit BackgroundWork(QWidget* parent) : parent_(parent) {}

    // Runs `work` and returns when it has ended, rethrowing its failure on
    // this thread. Called from `work`, on the worker thread, setStep and
    // waiting reach the window.
    void run(const QString& step, const std::function<void()>& work);

    // The step under way is now `step`.
    void setStep(const QString& step);
    // The step waits for another session's writing since `since`; answers
    // whether to go on waiting (false once the user gave up).
    bool waiting(const QDateTime& since);
    // The wait is over.
    void waited();

private:
    QWidget* parent_;
    ProgressWindow* window_ = nullptr;  // while a step runs
};

}  // namespace norva::forms
