#include "search/SearchDialogFrame.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "forms/Framework.h"
#include "search/DBGrid.h"

namespace norva::search {
namespace {

using namespace Qt::StringLiterals;

// Both Enter keys; a menu shows the first, named as the key's cap names it.
const QList<QKeySequence> enterKeys{QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)};

}  // namespace

void throwListIndexError(qsizetype index)
{
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

SearchDialogFrame::SearchDialogFrame(QSize clientSize, MenuScope scope)
{
    setWindowTitle(u"Pesquisa "_s);
    resize(clientSize);

    auto* toolBarPanel = new QFrame(this);
    toolBarPanel->setObjectName(u"Panel_ToolBar"_s);
    toolBarPanel->setAutoFillBackground(true);
    QPalette white = toolBarPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    toolBarPanel->setPalette(white);
    ToolBar1 = new QToolBar(toolBarPanel);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    B_OK = speedButton(u"&OK"_s, ToolBar1, [this] { B_OKClick(); });
    B_OK->setObjectName(u"B_OK"_s);
    B_Cancela = speedButton(u"&Cancela"_s, ToolBar1, [this] { B_CancelaClick(); });
    B_Cancela->setObjectName(u"B_Cancela"_s);
    ToolBar1->addWidget(B_OK);
    ToolBar1->addWidget(B_Cancela);
    auto* bevel = new QFrame(toolBarPanel);
    bevel->setObjectName(u"Bevel_Panel"_s);
    bevel->setFrameShape(QFrame::HLine);
    auto* toolBarLayout = new QVBoxLayout(toolBarPanel);
    toolBarLayout->setContentsMargins(0, 0, 0, 0);
    toolBarLayout->setSpacing(0);
    toolBarLayout->addWidget(ToolBar1);
    toolBarLayout->addWidget(bevel);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    DBGrid1 = new DBGrid(Query, this);
    DBGrid1->setObjectName(u"DBGrid1"_s);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBarPanel);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    Pesquisar1 = menuItem(PopupMenu1, u"Pesquisar1"_s, u"&Pesquisar"_s, [this] { Pesquisar1Click(); });
    Pesquisar1->setShortcut(Qt::Key_F3);
    PopupMenu1->addSeparator();
    OK1 = menuItem(PopupMenu1, u"OK1"_s, u"OK"_s, [this] { OK1Click(); });
    OK1->setShortcuts(enterKeys);
    Cancela1 = menuItem(PopupMenu1, u"Cancela1"_s, u"Cancela"_s, [this] { Cancela1Click(); });
    Cancela1->setShortcut(Qt::Key_Escape);
    // Enter belongs to the grid alone: in the search panel it searches.
    const Qt::ShortcutContext formWide =
        scope == MenuScope::Form ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut;
    Pesquisar1->setShortcutContext(formWide);
    Cancela1->setShortcutContext(formWide);
    DBGrid1->addActions({Pesquisar1, OK1, Cancela1});
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(u"PopupMenu2"_s);

    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { dispatch([this] { DBGrid1DblClick(); }); });
    connect(DBGrid1, &DBGrid::titleClicked, this,
            [this](int column) { dispatch([this, column] { DBGrid1TitleClick(column); }); });
}

QToolButton* SearchDialogFrame::speedButton(const QString& text, QWidget* parent, std::function<void()> handler)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, handler = std::move(handler)] { dispatch(handler); });
    return button;
}

QAction* SearchDialogFrame::menuItem(QMenu* menu, const QString& name, const QString& text,
                                     std::function<void()> handler)
{
    QAction* item = menu->addAction(text);
    item->setObjectName(name);
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(item, &QAction::triggered, this, [this, handler = std::move(handler)] { dispatch(handler); });
    return item;
}

QAction* SearchDialogFrame::addSearchItem(QWidget* owner, const QString& name, const QString& text,
                                         std::function<void()> handler)
{
    QAction* item = menuItem(PopupMenu2, name, text, std::move(handler));
    item->setShortcuts(enterKeys);
    owner->addAction(item);
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(owner, &QWidget::customContextMenuRequested, this,
            [this, owner](const QPoint& at) { PopupMenu2->popup(owner->mapToGlobal(at)); });
    return item;
}

void SearchDialogFrame::dispatch(const std::function<void()>& handler)
{
    forms::Framework::instance()->dispatch(this, handler);
}

void SearchDialogFrame::B_OKClick()
{
    done(QDialog::Accepted);
}

void SearchDialogFrame::B_CancelaClick()
{
    done(QDialog::Rejected);
}

void SearchDialogFrame::DBGrid1DblClick()
{
    B_OKClick();
}

void SearchDialogFrame::Pesquisar1Click()
{
    searchButtonClick();
}

void SearchDialogFrame::OK1Click()
{
    if (DBGrid1->rowCount() == 0 && focusSearchBox())
        return;
    B_OKClick();
}

void SearchDialogFrame::focusResults()
{
    if (DBGrid1->rowCount() > 0 || !focusSearchBox())
        DBGrid1->setFocus();
}

bool SearchDialogFrame::focusSearchBox()
{
    QWidget* box = searchBox();
    if (!box || !box->isVisible())
        return false;
    box->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->selectAll();
    return true;
}

void SearchDialogFrame::Cancela1Click()
{
    B_CancelaClick();
}

QVariant SearchDialogFrame::resultField(int position) const
{
    const QVariantList record = DBGrid1->currentRecord();
    if (position < 1 || position > record.size())
        throwListIndexError(qsizetype(position) - 1);
    return record.at(position - 1);
}

void SearchDialogFrame::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    inShowStep_ = true;
    dispatch([this] { FormShow(); });
    inShowStep_ = false;
}

void SearchDialogFrame::done(int result)
{
    if (!inShowStep_) {
        QDialog::done(result);
        return;
    }
    setResult(result);
    QMetaObject::invokeMethod(this, [this, result] { SearchDialogFrame::done(result); }, Qt::QueuedConnection);
}

}  // namespace norva::search
