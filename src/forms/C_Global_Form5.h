#pragma once

#include <QDialog>

class QFrame;
class QToolBar;

namespace norva::forms {

// Root of the posting screens: layout only. A white tool bar panel along the
// top (Panel_TopToolBar, ToolBar1 starting with Panel_Separator_1, and the
// bottom line Bevel_Panel) and the client area below it, where derived
// screens put their controls. Fixed 398 x 210 client area, centred when
// shown (a dialog without a parent is centred on its screen).
class TF_Global_Form5 : public QDialog {
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    // Below the tool bar panel; it has no layout of its own.
    QWidget* clientArea() const { return clientArea_; }

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QToolBar* ToolBar1;
    QFrame* Panel_Separator_1;
    QFrame* Bevel_Panel;

private:
    QWidget* clientArea_;
};

}  // namespace norva::forms
