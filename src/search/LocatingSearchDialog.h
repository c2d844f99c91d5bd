#pragma once

#include "search/FilteredSearchDialog.h"

namespace norva::search {

// The later search dialogs: "&Localizar" on the tool bar searches, enabled
// only while a value is typed (a key or a menu item searches all the same),
// and a search that finds exactly one row accepts it at once. Enter in the
// search box searches and then moves to the grid; in the grid and the
// panel's other controls it accepts.
class LocatingSearchDialog : public FilteredSearchDialog {
    Q_OBJECT
public:
    virtual void B_LocalizaClick() = 0;
    void Word_SearchChange();
    void Localizar1Click();

    QToolButton* B_Localiza;
    QAction* Localizar1;  // the search box's context menu, Enter
    // 1 when the search panel is in use: the show step then starts in the
    // search box, otherwise in the grid.
    int Tag = 0;

protected:
    explicit LocatingSearchDialog(QSize clientSize);

    // The focus as the show step leaves it.
    void FormShow() override;
    // After a search: when it found exactly one row, the dialog accepts it.
    void acceptSingleRow();
    // Enter accepts while the focus is in `control`.
    void acceptsWithEnter(QWidget* control);
    // A tool bar shows or hides its buttons through their items.
    void showLocateButton(bool shown);

private:
    void searchButtonClick() override { B_LocalizaClick(); }

    QAction* locateButtonItem_;
};

}  // namespace norva::search
