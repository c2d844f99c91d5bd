#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QEvent;

namespace norva::test {

// The loaded plug-in's windows as a host with Qt's core alone can see and
// answer them, without the widget library linked in (which would keep it in
// the process and hide what unloading does): an event filter on the plug-in's
// application object notes each window as it is shown, by its title, and
// runs the action scripted for that title once the window's own loop has
// started. Message boxes are closed with the answer "No" (one with "OK" only
// just closes), and their texts are kept.
class WindowScript : public QObject {
public:
    using Action = std::function<void(QObject& window)>;

    // Installs itself on the running application object.
    WindowScript();

    void on(const QString& title, Action action) { actions_.insert(title, std::move(action)); }

    // Titles of the windows shown, in order; message boxes as "title: text".
    const QStringList& shown() const { return shown_; }

    // Runs a slot of `object` (a widget's, reached by name) now.
    static void invoke(QObject& object, const char* slot);
    // The child named `name`; null, and the test failed, when there is none.
    static QObject* child(QObject& window, const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QString, Action> actions_;
    QStringList shown_;
};

}  // namespace norva::test
