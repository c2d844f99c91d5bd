#pragma once

#include <QChar>

#include "forms/C_Global_Form5.h"

class QAction;
class QMenu;
class QToolButton;

namespace norva::forms {

// Base of the posting screens: the "&Sair" button with its Esc shortcut and
// one-item context menu, Enter as a Tab key, and the creation step. Sizeable,
// minimise but no maximise. Every handler runs through the library's
// exception dispatch. A screen is created by LibraryApplication::createForm,
// which runs FormCreate; FormShow runs each time it is shown.
//
// Derived screens add their tool bar buttons with addToolButton (right of
// B_Sair) and their controls to clientArea(); a derived handler calls the
// base one first.
class TF_Single_Form5 : public TF_Global_Form5 {
public:
    // The modal result of a screen closed by B_Sair or Esc.
    static constexpr int mrCancel = 2;

    explicit TF_Single_Form5(QWidget* parent = nullptr);

    // Processes the events waiting in the thread's queue.
    virtual void FormCreate();
    // Base: no effect.
    virtual void FormShow();
    // Enter moves the focus as Tab does and is consumed (key set to null),
    // except in a DataGrid (its next column is selected and the grid gets the
    // key too) and in multi-line text (it gets the key: a new line).
    virtual void FormKeyPress(QWidget* sender, QChar& key);
    // Closes the screen; a modal one ends with mrCancel.
    virtual void B_SairClick();
    // Clicks B_Sair, running whatever handler it has in the concrete screen.
    void Sair1Click();

    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

protected:
    // A flat tool bar button in navy bold, at least 70 x 26 pixels, showing
    // its hint on hover, appended to ToolBar1.
    QToolButton* addToolButton(const QString& name, const QString& caption, const QString& hint);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace norva::forms
