#include "forms/C_Global_Form5.h"

#include <QFont>
#include <QFrame>
#include <QPalette>
#include <QToolBar>
#include <QVBoxLayout>

namespace norva::forms {
namespace {

using namespace Qt::StringLiterals;

QFrame* whitePanel(QWidget* parent, const QString& name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

}  // namespace

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"F_Global_Form5"_s);
    setWindowTitle(u"<Inserir um Título>"_s);
    QFont font(u"MS Sans Serif"_s, 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);

    Panel_ToolBar = whitePanel(this, u"Panel_ToolBar"_s);
    Panel_ToolBar->setFixedHeight(37);
    Panel_TopToolBar = whitePanel(Panel_ToolBar, u"Panel_TopToolBar"_s);
    Panel_TopToolBar->setFixedHeight(5);

    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    ToolBar1->setFixedHeight(29);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setStyleSheet(u"QToolBar { background: white; border: none; padding: 0px; spacing: 0px; }"_s);
    Panel_Separator_1 = whitePanel(ToolBar1, u"Panel_Separator_1"_s);
    Panel_Separator_1->setFixedSize(1, 26);
    ToolBar1->addWidget(Panel_Separator_1);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(u"Bevel_Panel"_s);
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);

    auto* toolBarLayout = new QVBoxLayout(Panel_ToolBar);
    toolBarLayout->setContentsMargins(0, 0, 0, 0);
    toolBarLayout->setSpacing(0);
    toolBarLayout->addWidget(Panel_TopToolBar);
    toolBarLayout->addWidget(ToolBar1);
    toolBarLayout->addWidget(Bevel_Panel);

    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(u"clientArea"_s);
    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    formLayout->addWidget(Panel_ToolBar);
    formLayout->addWidget(clientArea_, 1);

    setFixedSize(398, 210);
}

}  // namespace norva::forms
