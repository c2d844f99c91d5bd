/*
 * An application-wide event filter watches Show events. Message boxes are recorded as title and
 * text and closed by a queued call to their done slot. Other titled windows are recorded and get
 * any action scripted for their title queued. Everything is reached by class name, property and
 * slot name, so Qt's core alone is enough.
 */
#include "WindowScript.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QVariant>

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;

bool isA(const QObject& object, const char* className)
{
    // Walks the meta-object chain, so a subclass of the named class matches too.
    for (const QMetaObject* type = object.metaObject(); type; type = type->superClass()) {
        if (qstrcmp(type->className(), className) == 0)
            return true;
    }
    return false;
}

// QMessageBox's values, which Qt's core does not declare.
constexpr int noAnswer = 0x00010000;

}  // namespace

// Parented to the application, so it lives as long as the object whose events it filters.
WindowScript::WindowScript() : QObject(QCoreApplication::instance())
{
    QCoreApplication::instance()->installEventFilter(this);
}

void WindowScript::invoke(QObject& object, const char* slot)
{
    EXPECT_TRUE(QMetaObject::invokeMethod(&object, slot)) << slot << " of " << qPrintable(object.objectName());
}

QObject* WindowScript::child(QObject& window, const QString& name)
{
    QObject* found = window.findChild<QObject*>(name);
    if (!found)
        ADD_FAILURE() << "no control " << qPrintable(name) << " in " << qPrintable(window.objectName());
    return found;
}

bool WindowScript::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    const QString title = watched->property("windowTitle").toString();
    if (title.isEmpty())
        return false;  // a control, not a window
    // The queued calls below check this guarded pointer, since the window may be deleted before
    // the event loop reaches them.
    QPointer<QObject> window(watched);
    if (isA(*watched, "QMessageBox")) {
        shown_.append(title + u": "_s + watched->property("text").toString());
        // Queued, so done ends the box only after it has entered its own loop; the Show event
        // itself always passes on.
        QMetaObject::invokeMethod(
            watched, [window] {
                if (window)
                    QMetaObject::invokeMethod(window.data(), "done", Q_ARG(int, noAnswer));
            },
            Qt::QueuedConnection);
        return false;
    }
    shown_.append(title);
    const auto action = actions_.constFind(title);
    if (action != actions_.constEnd()) {
        // The scripted action is copied into the queued call, so it still runs if the table entry
        // changes later.
        QMetaObject::invokeMethod(
            watched, [window, act = *action] {
                if (window)
                    act(*window);
            },
            Qt::QueuedConnection);
    }
    return false;
}

}  // namespace norva::test
