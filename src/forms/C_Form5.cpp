#include "forms/C_Form5.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "forms/DataGrid.h"
#include "forms/Framework.h"

namespace norva::forms {
namespace {

using namespace Qt::StringLiterals;

bool isMultiLineText(QWidget* widget)
{
    return qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget);
}

bool isEnter(const QKeyEvent& event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(u"F_Single_Form5"_s);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(398, 210);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    B_Sair = addToolButton(u"B_Sair"_s, u"&Sair"_s, u"Fechar a tela"_s);
    B_Sair->setFixedSize(65, 26);
    connect(B_Sair, &QToolButton::clicked, this, guarded(this, [this] { B_SairClick(); }));

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(u"PopupMenu3"_s);
    Sair1 = PopupMenu3->addAction(u"&Sair"_s);
    Sair1->setObjectName(u"Sair1"_s);
    Sair1->setShortcut(Qt::Key_Escape);
    Sair1->setShortcutContext(Qt::WindowShortcut);
    addAction(Sair1);  // the shortcut works while the menu is closed
    connect(Sair1, &QAction::triggered, this, guarded(this, [this] { Sair1Click(); }));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { PopupMenu3->popup(mapToGlobal(position)); });

    // Key preview: the form sees Enter before the focused control does.
    qApp->installEventFilter(this);
}

QToolButton* TF_Single_Form5::addToolButton(const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumSize(70, 26);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(palette);
    ToolBar1->addWidget(button);
    return button;
}

void TF_Single_Form5::FormCreate()
{
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::FormKeyPress(QWidget* sender, QChar& key)
{
    if (key != u'\r' || isMultiLineText(sender))
        return;
    if (auto* grid = qobject_cast<DataGrid*>(sender)) {
        grid->selectNextColumn();
        return;
    }
    key = QChar();
    focusNextPrevChild(true);
}

void TF_Single_Form5::B_SairClick()
{
    done(mrCancel);
}

void TF_Single_Form5::Sair1Click()
{
    B_Sair->click();
}

void TF_Single_Form5::showEvent(QShowEvent* event)
{
    TF_Global_Form5::showEvent(event);
    if (!event->spontaneous())
        Framework::instance()->dispatch(this, [this] { FormShow(); });
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The focused control's own delivery only, not its way up to the parents.
    if (!widget || widget != QApplication::focusWidget() || widget->window() != this)
        return false;
    if (!isEnter(*static_cast<QKeyEvent*>(event)))
        return false;
    QChar key = u'\r';
    Framework::instance()->dispatch(this, [&] { FormKeyPress(widget, key); });
    return key.isNull();
}

}  // namespace norva::forms
