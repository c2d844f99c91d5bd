#pragma once

#include <QObject>

namespace norva::forms {

// Esc with a drop-down list open (a selector's list, a menu) closes only the
// list, as everywhere else. Without this, a window's own Esc (a screen's
// "&Sair", a search dialog's "Cancela", a dialog's reject) would close the
// whole window: the list hides itself while the key is offered to the
// short-cuts and lets the short-cut and the key go on. Watches every event of
// the application while it lives.
class DropDownEscape : public QObject {
public:
    explicit DropDownEscape(QObject* parent = nullptr);
    ~DropDownEscape() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace norva::forms
