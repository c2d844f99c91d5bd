// What the processing screen hands the posting procedure is what its
// selectors show, whatever way the user went: real message boxes answered
// with the mouse, the wheel, arrow keys, typing, the drop-down, code.
#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>
#include <optional>
#include <ostream>

#include "LibraryFixture.h"
#include "forms/DateEdit.h"
#include "forms/LookupComboBox.h"
#include "norva/engine/Routines.h"
#include "posting/U_ProcessarContabilizacao.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using forms::MessageAnswer;
using forms::MessageButtons;
using forms::MessageIcon;
using posting::F_ProcessarContabilizacao;
using posting::TF_ProcessarContabilizacao;

const QString confirma = u"Confirma o Processamento do Movimento Contábil ?"_s;
const QString informarFilial = u"É necessário informar a Filial!"_s;
const QString postingProcedure = u"NORVA_FIS.PKG_CONTABILIZACAO.GERA_CONTABILIZACAO"_s;

// The standard message boxes, really shown, each answered by a mouse click
// on its button once it is up; what was asked and the icon shown are kept.
class AnsweredMessageBoxes : public forms::UserInterface {
public:
    struct Asked {
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
    };

    AnsweredMessageBoxes() : previous_(forms::installUserInterface(nullptr)), standard_(forms::userInterface())
    {
        forms::installUserInterface(this);
    }
    ~AnsweredMessageBoxes() override { forms::installUserInterface(previous_); }

    MessageAnswer message(const QString& text, MessageIcon icon, MessageButtons buttons) override
    {
        MessageAnswer answer = MessageAnswer::Ok;
        if (buttons == MessageButtons::YesNo) {
            // By default a run is confirmed and its review declined.
            answer = !answers.isEmpty() ? answers.takeFirst()
                                        : (text.startsWith(confirma) ? MessageAnswer::Yes : MessageAnswer::No);
        }
        asked.append({text, QMessageBox::NoIcon, {}});
        const qsizetype index = asked.size() - 1;
        QTimer::singleShot(0, [this, index, answer] { click(index, answer, 50); });
        return standard_.message(text, icon, buttons);
    }

    // The review and any other window: not shown, as if closed at once.
    int showModal(QDialog&) override { return int(QDialog::Rejected); }

    QStringList texts() const
    {
        QStringList shown;
        for (const Asked& a : asked)
            shown << a.text;
        return shown;
    }

    QList<MessageAnswer> answers;  // for Yes/No questions, in order
    QList<Asked> asked;

private:
    void click(qsizetype index, MessageAnswer answer, int triesLeft)
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (triesLeft > 0)
                QTimer::singleShot(10, [=, this] { click(index, answer, triesLeft - 1); });
            return;
        }
        Asked& a = asked[index];
        a.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            a.buttons << button->text();
        const QMessageBox::StandardButton wanted = answer == MessageAnswer::Yes  ? QMessageBox::Yes
                                                   : answer == MessageAnswer::No ? QMessageBox::No
                                                                                 : QMessageBox::Ok;
        QTest::mouseClick(box->button(wanted), Qt::LeftButton);
    }

    forms::UserInterface* previous_;
    forms::UserInterface& standard_;
};

// The arguments of every call of the posting procedure, which then runs as
// always.
class PostingCalls {
public:
    PostingCalls() : original_(*engine::Routines::find(postingProcedure))
    {
        engine::Routines::addProcedure(postingProcedure, 5, 5,
                                       [this](engine::Connection& connection, const QVariantList& arguments) {
                                           calls.append(arguments);
                                           return original_.body(connection, arguments);
                                       });
    }
    ~PostingCalls() { engine::Routines::addProcedure(postingProcedure, 5, 5, original_.body); }

    QList<QVariantList> calls;

private:
    engine::Routine original_;
};

// A processing run's scope: company, branch key, period and origin key.
struct Scope {
    double company = 0;
    double branch = 0;
    QDate start;
    QDate end;
    double origin = 0;

    bool operator==(const Scope&) const = default;
};

void PrintTo(const Scope& s, std::ostream* out)
{
    *out << "company " << s.company << ", branch " << s.branch << ", "
         << s.start.toString(Qt::ISODate).toStdString() << " to " << s.end.toString(Qt::ISODate).toStdString()
         << ", origin " << s.origin;
}

QDate dateOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return QDateTime::fromString(value.toString(), u"yyyy-MM-dd HH:mm:ss"_s).date();
    return value.toDateTime().date();
}

Scope scopeOf(const QVariantList& arguments)
{
    return {arguments[0].toDouble(), arguments[1].toDouble(), dateOf(arguments[2]), dateOf(arguments[3]),
            arguments[4].toDouble()};
}

// The key of the row whose text the selector shows, found by that text alone.
std::optional<double> shownKey(const forms::LookupComboBox& selector, const data::ListQuery& list,
                               const QString& keyField, const QString& textField)
{
    if (selector.currentText().isEmpty() || !list.isActive())
        return std::nullopt;
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.value(row, textField).asString() == selector.currentText())
            return list.value(row, keyField).asFloat();
    }
    return std::nullopt;
}

// The scope as the screen shows it to the user; nothing while a selector is
// blank or a date editor holds no date.
std::optional<Scope> shownScope(const TF_ProcessarContabilizacao& screen)
{
    const auto company = shownKey(*screen.DBLookupComboBox1, *screen.Q_Empresa, u"CODIGO_EMPRESA"_s, u"EMPRESA"_s);
    const auto branch = shownKey(*screen.DBLookupComboBox2, *screen.Q_Filial, u"ID_FILIAL"_s, u"RAZAO_SOCIAL"_s);
    const auto origin = shownKey(*screen.DBLookupComboBox3, *screen.Q_Origem, u"ORIGEM"_s, u"DESCRICAO"_s);
    const QDate start = QDate::fromString(screen.EditDataInicial->displayText(), u"dd/MM/yyyy"_s);
    const QDate end = QDate::fromString(screen.EditDataFinal->displayText(), u"dd/MM/yyyy"_s);
    if (!company || !branch || !origin || !start.isValid() || !end.isValid())
        return std::nullopt;
    return Scope{*company, *branch, start, end, *origin};
}

class ProcessingScopeTest : public DemoLibraryTest {
protected:
    void SetUp() override
    {
        DemoLibraryTest::SetUp();
        // Every run of this test reaches the procedure and completes: no
        // account to revalidate, no online posting.
        exec(u"UPDATE NORVA_FIS.CONTA_CONTABIL SET ESTRUTURA_VALIDA = 1"_s);
        exec(u"UPDATE NORVA.CONFIG_NORVA_EMPRESA SET CONTABILIZACAO_ONLINE = 0"_s);
        boxes_.emplace();
        posting_.emplace();
    }

    void TearDown() override
    {
        delete F_ProcessarContabilizacao.data();
        posting_.reset();
        boxes_.reset();
        DemoLibraryTest::TearDown();
    }

    TF_ProcessarContabilizacao& open(int company)
    {
        setCurrentCompany(company);
        auto* screen = application_->createForm(F_ProcessarContabilizacao);
        screen->show();
        QApplication::setActiveWindow(screen);
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen));
        return *screen;
    }

    std::optional<AnsweredMessageBoxes> boxes_;
    std::optional<PostingCalls> posting_;
};

// The user's ways of changing or keeping a selection, through the widgets.
void typeDate(forms::DateEdit* editor, const QString& digits)
{
    QTest::mouseClick(editor, Qt::LeftButton);
    editor->selectAll();
    QTest::keyClicks(editor, digits);
}

void wheelDown(QWidget* widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

void dropDownChoose(forms::LookupComboBox* selector, const QString& text)
{
    QTest::mouseClick(selector, Qt::LeftButton);
    QAbstractItemView* view = selector->view();
    ASSERT_TRUE(view->isVisible());
    const int row = selector->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    // The drop-down takes no click as quick as a double click after opening.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    QCoreApplication::processEvents();
}

// A click on a tool bar button. The offscreen platform leaves no window
// active once a message box has closed; a window system hands the activation
// back to the screen, and Qt then gives the focus to the screen's first
// control, the company selector.
void click(QToolButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    if (!QApplication::activeWindow()) {
        QApplication::setActiveWindow(button->window());
        QCoreApplication::processEvents();
    }
}

TEST_F(ProcessingScopeTest, TheProcedureGetsTheScopeTheSelectorsShow)
{
    const QDate first(2025, 2, 1);
    const QDate last(2025, 2, 28);
    const QString matriz = u"<Matriz>"_s;
    using Screen = TF_ProcessarContabilizacao;
    const struct {
        const char* name;
        int current;  // the session's company
        std::function<void(Screen&)> steps;
        QList<MessageAnswer> answers;
        QToolButton* Screen::*action;
        std::optional<Scope> reaches;  // nothing: the action stops first
        QString stop = {};             // the message of a stop
        const char* focus = nullptr;   // where a stop leaves the focus
    } cases[] = {
        {"head office, No to the confirmation, then Processar again",
         1,
         [&](Screen& s) {
             dropDownChoose(s.DBLookupComboBox2, matriz);
             click(s.b_processar);
         },
         {MessageAnswer::No},
         &Screen::b_processar,
         Scope{1, 1, first, last, 0}},
        {"head office, Inconsistências after a completed run",
         1,
         [&](Screen& s) {
             dropDownChoose(s.DBLookupComboBox2, matriz);
             click(s.b_processar);
         },
         {},
         &Screen::b_inconsitencia,
         Scope{1, 1, first, last, 0}},
        {"leaving the company selector with the same company",
         1,
         [&](Screen& s) {
             dropDownChoose(s.DBLookupComboBox2, matriz);
             s.DBLookupComboBox1->setFocus();
             QTest::keyClick(s.DBLookupComboBox1, Qt::Key_Tab);
         },
         {},
         &Screen::b_processar,
         Scope{1, 1, first, last, 0}},
        {"no company shown",
         99,
         [](Screen& s) { s.DBLookupComboBox1->setFocus(); },
         {},
         &Screen::b_processar,
         std::nullopt,
         informarFilial,
         "DBLookupComboBox1"},
        {"no company shown, Inconsistências",
         99,
         [](Screen&) {},
         {},
         &Screen::b_inconsitencia,
         std::nullopt,
         informarFilial,
         "DBLookupComboBox1"},
        // the list: 07, 05, 01, 04 (affiliated: its own branch, fixed)
        {"wheel over the company selector", 1, [](Screen& s) { wheelDown(s.DBLookupComboBox1); }, {},
         &Screen::b_processar, Scope{4, 4, first, last, 0}},
        {"arrow key in the company selector, then a branch typed",
         4,
         [](Screen& s) {
             s.DBLookupComboBox1->setFocus();
             QTest::keyClick(s.DBLookupComboBox1, Qt::Key_Up);
             QTest::keyClick(s.DBLookupComboBox1, Qt::Key_Tab);
             QTest::keyClicks(s.DBLookupComboBox2, u"<"_s);  // "<Todas>" to "<Matriz>"
         },
         {},
         &Screen::b_processar,
         Scope{1, 1, first, last, 0}},
        {"arrow key, the focus still in the company selector",
         1,
         [](Screen& s) {
             s.DBLookupComboBox1->setFocus();
             QTest::keyClick(s.DBLookupComboBox1, Qt::Key_Down);
         },
         {},
         &Screen::b_processar,
         Scope{4, 4, first, last, 0}},
        {"drop-down of the company selector",
         1,
         [](Screen& s) { dropDownChoose(s.DBLookupComboBox1, u" 05-Comércio de Alimentos Bom Preço Ltda"_s); },
         {},
         &Screen::b_processar,
         Scope{5, 0, first, last, 0}},
        {"company set from code", 1, [](Screen& s) { s.DBLookupComboBox1->setKeyValue(4); }, {},
         &Screen::b_processar, Scope{4, 4, first, last, 0}},
        {"wheel over the origin selector", 1, [](Screen& s) { wheelDown(s.DBLookupComboBox3); }, {},
         &Screen::b_processar, Scope{1, 0, first, last, 1}},
        {"a start date that does not exist",
         1,
         [](Screen& s) { typeDate(s.EditDataInicial, u"31022025"_s); },
         {},
         &Screen::b_processar,
         std::nullopt,
         u"Período inicial: \"31/02/2025\" não é uma data válida !"_s,
         "EditDataInicial"},
        {"a half-typed end date",
         1,
         [](Screen& s) { typeDate(s.EditDataFinal, u"280"_s); },
         {},
         &Screen::b_processar,
         std::nullopt,
         u"Período final: \"28/0_/____\" não é uma data válida !"_s,
         "EditDataFinal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TF_ProcessarContabilizacao& screen = open(c.current);
        typeDate(screen.EditDataInicial, u"01022025"_s);
        typeDate(screen.EditDataFinal, u"28022025"_s);
        boxes_->answers = c.answers;
        c.steps(screen);
        QCoreApplication::processEvents();

        const std::optional<Scope> shown = shownScope(screen);
        posting_->calls.clear();
        boxes_->asked.clear();
        click(screen.*c.action);

        if (c.reaches) {
            ASSERT_EQ(posting_->calls.size(), 1) << boxes_->texts().join(u'\n').toStdString();
            EXPECT_EQ(scopeOf(posting_->calls[0]), shown);
            EXPECT_EQ(scopeOf(posting_->calls[0]), *c.reaches);
            EXPECT_EQ(shownScope(screen), shown);  // nothing changed by itself
        } else {
            EXPECT_TRUE(posting_->calls.isEmpty());
            EXPECT_EQ(boxes_->texts(), QStringList{c.stop});
            EXPECT_EQ(screen.focusWidget() ? screen.focusWidget()->objectName() : QString(),
                      QString::fromLatin1(c.focus));
        }
        delete &screen;
        QCoreApplication::processEvents();
    }
}

// Questions and reports of a run show the information icon, stops the error
// icon, in the real message boxes.
TEST_F(ProcessingScopeTest, TheRunsMessagesShowTheIconOfTheirKind)
{
    using Icon = QMessageBox::Icon;
    const struct {
        const char* name;
        int current;
        QString start;
        QString end;
        QList<std::pair<QString, Icon>> shown;
    } cases[] = {
        {"a completed run",
         1,
         u"01022025"_s,
         u"28022025"_s,
         {{confirma, QMessageBox::Information}, {u"Processamento concluído !"_s, QMessageBox::Information}}},
        {"a fiscal-year closing in the period",
         7,
         u"01122024"_s,
         u"31122024"_s,
         {{u"Algumas informações não foram geradas devido a existência de inconsitências, deseja visualizá-las ?"_s,
           QMessageBox::Information}}},
        {"end before start", 1, u"01022025"_s, u"31012025"_s,
         {{u"Período inicial não pode ser maior que o final !"_s, QMessageBox::Critical}}},
        {"no company", 99, u"01022025"_s, u"28022025"_s, {{informarFilial, QMessageBox::Critical}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TF_ProcessarContabilizacao& screen = open(c.current);
        typeDate(screen.EditDataInicial, c.start);
        typeDate(screen.EditDataFinal, c.end);
        boxes_->asked.clear();
        click(screen.b_processar);
        QList<std::pair<QString, Icon>> shown;
        // The box's own text, without the lines added under it.
        for (const AnsweredMessageBoxes::Asked& asked : std::as_const(boxes_->asked))
            shown.append({asked.text.section(u"\n\n"_s, 0, 0), asked.icon});
        EXPECT_EQ(shown, c.shown);
        delete &screen;
    }
}

}  // namespace
}  // namespace norva::test
