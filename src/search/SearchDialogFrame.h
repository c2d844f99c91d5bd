#pragma once

#include <QDialog>
#include <functional>
#include <stdexcept>
#include <string>

#include "data/Query.h"

class QAction;
class QFrame;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace norva::search {

class DBGrid;

// Where the items of the grid's context menu that are not Enter take their
// short-cut keys: only in the grid, or anywhere in the window (the form's
// menu).
enum class MenuScope { Grid, Form };

// The frame every search dialog shares: a white tool bar with "&OK" and
// "&Cancela", the search panel under it, the grid on the dialog's Query
// below. A double click on a row accepts; Enter on an empty grid goes back to
// the search box instead of accepting nothing. The grid's context menu
// (`PopupMenu1`: `Pesquisar1` F3, `OK1` Enter, `Cancela1` Esc) and the search
// panel's (`PopupMenu2`) only forward to the buttons' handlers, which run even
// while their button is disabled; a menu's keys work while the focus is in
// the control that owns it. The show step runs through the library's
// exception dispatch on every show.
class SearchDialogFrame : public QDialog {
    Q_OBJECT
public:
    void B_OKClick();
    void B_CancelaClick();
    virtual void DBGrid1DblClick();
    void Pesquisar1Click();
    void OK1Click();
    void Cancela1Click();

    data::Query Query;
    DBGrid* DBGrid1;
    QToolBar* ToolBar1;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QFrame* Panel1;  // the search panel; its contents are the dialog's own
    QMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    QMenu* PopupMenu2;  // the search area's

protected:
    SearchDialogFrame(QSize clientSize, MenuScope scope);

    virtual void FormShow() = 0;
    // What the search button does; `Pesquisar1` runs it.
    virtual void searchButtonClick() = 0;
    // A click on a column title; nothing unless the dialog orders by it.
    virtual void DBGrid1TitleClick(int /*column*/) {}
    // The box a search is typed into; null where the dialog has none.
    virtual QWidget* searchBox() const { return nullptr; }

    // After a search from the search panel: the grid takes the focus when it
    // shows rows; an empty one leaves it in the search box, text selected, so
    // that the next search is typed where it goes.
    void focusResults();

    // A speed button (no focus of its own) whose clicks run `handler` through
    // the exception dispatch.
    QToolButton* speedButton(const QString& text, QWidget* parent, std::function<void()> handler);
    // An item of `PopupMenu2`, the context menu of `owner` (the search panel
    // or its search box), with the short-cut Enter there.
    QAction* addSearchItem(QWidget* owner, const QString& name, const QString& text, std::function<void()> handler);
    // Runs an event handler through the library's exception dispatch.
    void dispatch(const std::function<void()>& handler);
    // The value of field `position` (1-based) of the grid's current row;
    // throws the list-index error when there is no such field.
    QVariant resultField(int position) const;

    void showEvent(QShowEvent* event) override;
    // Ending the dialog from its show step (a search that accepts on its own)
    // takes effect once the modal loop runs: a dialog hidden before its loop
    // starts would leave the loop waiting forever.
    void done(int result) override;

private:
    // The search box takes the focus when it is shown; false when there is none.
    bool focusSearchBox();

    bool inShowStep_ = false;

    QAction* menuItem(QMenu* menu, const QString& name, const QString& text, std::function<void()> handler);
};

// The platform's list-index error, for a 0-based index outside its list.
[[noreturn]] void throwListIndexError(qsizetype index);

// The dialog a load-time reference holds; std::logic_error while the library
// is not loaded.
template <class Dialog>
Dialog& loadTimeInstance(Dialog* reference, const char* name)
{
    if (!reference)
        throw std::logic_error(std::string(name) + " does not exist: the library is not loaded");
    return *reference;
}

}  // namespace norva::search
