#include "forms/U_Erro.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "data/Query.h"
#include "forms/ErrorStatements.h"
#include "forms/UserInterface.h"
#include "forms/Framework.h"

namespace norva::forms {

TF_Erro* F_Erro = nullptr;

namespace {

using namespace Qt::StringLiterals;

const QColor navy(0, 0, 128);
const QColor frame(127, 157, 185);

// The background: white, a thin frame, a band in the product's blue on the
// left with its name, and a separator line at `separatorY` across the rest.
QPixmap backgroundPicture(QSize size, int separatorY)
{
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF band(0, 0, 146, size.height());
    QLinearGradient gradient(band.topLeft(), band.bottomRight());
    gradient.setColorAt(0, QColor(22, 45, 96));
    gradient.setColorAt(1, QColor(58, 104, 176));
    painter.fillRect(band, gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 40), 18));
    painter.drawEllipse(QPointF(band.right() - 10, size.height() - 10), 70, 70);
    painter.setPen(Qt::white);
    QFont name(u"Arial"_s);
    name.setPixelSize(22);
    name.setBold(true);
    painter.setFont(name);
    painter.drawText(QRectF(16, 20, band.width() - 24, 30), Qt::AlignLeft | Qt::AlignVCenter, u"Norva"_s);
    QFont line(u"Arial"_s);
    line.setPixelSize(10);
    painter.setFont(line);
    painter.setPen(QColor(220, 230, 245));
    painter.drawText(QRectF(16, 48, band.width() - 24, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     u"Sistemas Corporativos"_s);
    painter.setPen(QPen(frame, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    painter.drawLine(QPointF(band.right() + 12, separatorY + 0.5), QPointF(size.width() - 14, separatorY + 0.5));
    return picture;
}

// The icon: a red disc with a white exclamation mark.
QPixmap errorIcon(QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const double diameter = std::min(size.width(), size.height()) - 8.0;
    const QRectF disc((size.width() - diameter) / 2, (size.height() - diameter) / 2, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 35));
    painter.drawEllipse(disc.translated(1.5, 2));
    QLinearGradient gradient(disc.topLeft(), disc.bottomLeft());
    gradient.setColorAt(0, QColor(236, 88, 78));
    gradient.setColorAt(1, QColor(178, 26, 26));
    painter.setBrush(gradient);
    painter.drawEllipse(disc);
    painter.setBrush(Qt::white);
    const double stroke = diameter * 0.14;
    const QPointF centre = disc.center();
    painter.drawRoundedRect(QRectF(centre.x() - stroke / 2, disc.top() + diameter * 0.18, stroke, diameter * 0.42),
                            stroke / 2, stroke / 2);
    painter.drawEllipse(QPointF(centre.x(), disc.top() + diameter * 0.76), stroke * 0.62, stroke * 0.62);
    return picture;
}

QString withCrLf(QString text)
{
    return text.replace(u"\n"_s, u"\r\n"_s);
}

QString withLineFeeds(QString text)
{
    return text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
}

QString translation(const QString& message)
{
    data::Query query;
    query.setSql(statements::errorMessage);
    query.setString(u"1"_s, message);
    query.open();
    return query.fieldByName(u"mensagem"_s).asString();
}

}  // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"F_Erro"_s);
    setWindowTitle(u"Mensagem"_s);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    QFont font(u"MS Sans Serif"_s, 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(rect());

    SpeedButton1 = new QPushButton(u"&OK"_s, this);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setFlat(true);
    SpeedButton1->setAutoDefault(false);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setStyleSheet(
        u"QPushButton { color: #000080; font-weight: bold; border: 1px solid #7f9db9; border-radius: 3px;"
        u" background: #f4f7fb; }"
        u" QPushButton:hover { background: #e3ebf6; } QPushButton:pressed { background: #cfdcee; }"_s);
    connect(SpeedButton1, &QPushButton::clicked, this, guarded(this, [this] { SpeedButton1Click(); }));

    Image2 = new QLabel(this);
    Image2->setObjectName(u"Image2"_s);
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(errorIcon(Image2->size()));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WordWrap);
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Text, navy);
    memoPalette.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPalette);
    Memo1->setFocus();
    // The separator runs in the gap between the text and the button: under
    // the text it would be hidden but for its two ends.
    Image1->setPixmap(backgroundPicture(size(), (Memo1->geometry().bottom() + 1 + SpeedButton1->y()) / 2));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    Copiarinformaestcnicas1 = PopupMenu1->addAction(u"Copiar informações técnicas"_s);
    Copiarinformaestcnicas1->setObjectName(u"Copiarinformaestcnicas1"_s);
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            guarded(this, [this] { Copiarinformaestcnicas1Click(); }));
    Fechar1 = PopupMenu1->addAction(u"Fechar"_s);
    Fechar1->setObjectName(u"Fechar1"_s);
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});  // the menu names the first: "Enter"
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Fechar1);  // Enter closes the dialog while the menu is closed
    connect(Fechar1, &QAction::triggered, this, guarded(this, [this] { SpeedButton1Click(); }));
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { PopupMenu1->popup(Memo1->mapToGlobal(position)); });
}

void TF_Erro::Translate(QObject*, const std::exception& E)
{
    try {
        showMessage(QString::fromUtf8(E.what()));
    } catch (const std::exception& failure) {
        qWarning("The error dialog failed: %s", failure.what());
    } catch (...) {
        qWarning("The error dialog failed");
    }
}

void TF_Erro::showMessage(const QString& message)
{
    sMensagemTecnica = message;
    QString text;
    try {
        text = translation(message);
    } catch (const std::exception&) {
        text = message;
    }
    Memo1->setPlainText(withLineFeeds(text));
    Memo1->moveCursor(QTextCursor::Start);
    userInterface().showModal(*this);
}

void TF_Erro::SpeedButton1Click()
{
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    const QStringList entries = {u"****** Mensagem Exibida ******"_s, withCrLf(Memo1->toPlainText()), QString(),
                                 u"****** Mensagem Técnica ******"_s, sMensagemTecnica};
    QString text;
    for (const QString& entry : entries)
        text += entry + u"\r\n"_s;
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace norva::forms
