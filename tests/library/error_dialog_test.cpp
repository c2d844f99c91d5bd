// The failures of the library's windows after the handoff: the error dialog
// with the database's words, the online-posting branch with the inconsistency
// review, and the technical copy.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTest>
#include <stdexcept>

#include "SuiteLibraryTest.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "forms/SilentAbort.h"
#include "forms/U_Erro.h"
#include "posting/U_ProcessarContabilizacaoInconsistencia.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using forms::F_Erro;
using posting::TF_ProcessarContabilizacaoInconsistencia;

class ErrorDialogTest : public SuiteLibraryTest {
protected:
    void SetUp() override
    {
        SuiteLibraryTest::SetUp();
        ui_.onModal = [this](QDialog& dialog) {
            Shown shown{dialog.objectName(), {}, 0};
            if (&dialog == F_Erro) {
                shown.memo = F_Erro->Memo1->toPlainText();
            } else if (auto* review = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia*>(&dialog)) {
                shown.memo = review->sEmpresaContabil + u" / "_s + review->sPeriodoContabil;
                shown.rows = review->DS_Inconsistencia.rowCount();
            }
            this->shown << shown;
            return int(QDialog::Accepted);
        };
    }

    // A failure raised in a window of the library.
    void fail(const QString& message)
    {
        application_->dispatch(nullptr, [&] { throw data::DatabaseError(message); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QString userText(const QString& message)
    {
        data::Query query;
        query.setSql({u"select norva.pkg_erro.mensagem_erro(:1) m from dual"_s});
        query.setString(u"1"_s, message);
        query.open();
        return query.fieldByName(u"m"_s).asString();
    }

    QString tableRows() const { return rows(u"SELECT DOCUMENTO FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_s); }

    struct Shown {
        QString window;
        QString memo;
        int rows = 0;
    };
    QList<Shown> shown;
};

TEST_F(ErrorDialogTest, TheDialogAsLaidOut)
{
    ASSERT_NE(F_Erro, nullptr);
    EXPECT_EQ(F_Erro->size(), QSize(479, 208));
    EXPECT_TRUE(F_Erro->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(F_Erro->SpeedButton1->text(), u"&OK"_s);
    EXPECT_TRUE(F_Erro->Memo1->isReadOnly());
    EXPECT_EQ(F_Erro->Copiarinformaestcnicas1->text(), u"Copiar informações técnicas"_s);
    EXPECT_EQ(F_Erro->Fechar1->text(), u"Fechar"_s);
    EXPECT_FALSE(F_Erro->Image1->pixmap().isNull());
    EXPECT_FALSE(F_Erro->Image2->pixmap().isNull());
}

// The separator line runs across the gap between the text and the button; no
// piece of it peeks out beside the text.
TEST_F(ErrorDialogTest, TheSeparatorSitsBetweenTheTextAndTheButton)
{
    const QImage picture = F_Erro->grab().toImage();
    const QRect memo = F_Erro->Memo1->geometry();
    const QRect button = F_Erro->SpeedButton1->geometry();
    int besideTheText = 0;
    for (int y = memo.top(); y <= memo.bottom(); ++y) {
        for (const int x : {memo.left() - 1, memo.right() + 1})
            besideTheText += picture.pixelColor(x, y) != QColor(Qt::white);
    }
    EXPECT_EQ(besideTheText, 0);
    int lines = 0;
    for (int y = memo.bottom() + 1; y < button.top(); ++y) {
        int drawn = 0;
        for (int x = memo.left(); x <= memo.right(); ++x)
            drawn += picture.pixelColor(x, y) != QColor(Qt::white);
        lines += drawn == memo.width();
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(ErrorDialogTest, TheDialogBranchShowsTheDatabasesWords)
{
    struct Case {
        const char* name;
        QString message;
        QString memo;
    };
    const Case cases[] = {
        {"known error", u"ORA-00001: unique constraint (NORVA_FIS.X) violated"_s,
         u"Já existe um registro com estas informações. Verifique os dados e tente novamente."_s},
        {"marker in lower case", u"ORA-20001: ctb_online falhou"_s, u"ctb_online falhou"_s},
        {"several lines passed whole, several lines shown",
         u"ORA-20002: Primeira linha\r\nsegunda linha\nterceira linha\nORA-06512: at line 3"_s,
         u"Primeira linha\nsegunda linha\nterceira linha"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        fail(c.message);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].window, u"F_Erro"_s);
        EXPECT_EQ(shown[0].memo, c.memo);
        EXPECT_EQ(F_Erro->sMensagemTecnica, c.message);
    }
}

TEST_F(ErrorDialogTest, TwoErrorsInARowAndTheCopyOfTheLast)
{
    fail(u"ORA-20001: primeiro"_s);
    fail(u"ORA-20001: segundo\nlinha dois"_s);
    EXPECT_EQ(F_Erro->Memo1->toPlainText(), u"segundo\nlinha dois"_s);
    EXPECT_EQ(F_Erro->sMensagemTecnica, u"ORA-20001: segundo\nlinha dois"_s);

    fail(u"ORA-20001: CTB_ONLINE"_s);  // the online branch leaves the dialog's texts alone
    F_Erro->Copiarinformaestcnicas1->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              u"****** Mensagem Exibida ******\r\nsegundo\r\nlinha dois\r\n\r\n"
              u"****** Mensagem Técnica ******\r\nORA-20001: segundo\nlinha dois\r\n"_s);
}

TEST_F(ErrorDialogTest, TheOnlineBranchListsWhatWasCollectedAndClearsIt)
{
    struct Case {
        const char* name;
        QString message;
    };
    for (const Case& c : {Case{"marker at the start", u"CTB_ONLINE: empresa 1"_s},
                          Case{"marker at the end", u"ORA-20010: falhou CTB_ONLINE"_s}}) {
        SCOPED_TRACE(c.name);
        shown.clear();
        insert({1, QDate(2024, 1, 5), "NF", u"DOC-PENDENTE"_s, u"sem conta"_s});
        fail(c.message);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].window, u"F_ProcessarContabilizacaoInconsistencia"_s);
        const QString today = serverDate().toString(shortDateFormat());
        EXPECT_EQ(shown[0].memo, u"CONFERENCIA CONTABIL LTDA / "_s + today + u" a "_s + today);
        EXPECT_EQ(shown[0].rows, 1);
        EXPECT_EQ(tableRows(), QString());
        EXPECT_TRUE(posting::F_ProcessarContabilizacaoInconsistencia.isNull());  // released
        EXPECT_TRUE(ui_.messages.isEmpty());
    }
}

TEST_F(ErrorDialogTest, AFailedOnlinePostingIsStoredShownAndForgotten)
{
    // Company 7 of the demo posts online and has movements it cannot post.
    const QString message = [] {
        try {
            data::Query posting;
            posting.setSql({u"BEGIN norva_fis.pkg_contabilizacao.gera_contabilizacao(7, 0, :i, :f, 0); END;"_s});
            posting.setDate(u"i"_s, QDate(2000, 1, 1));
            posting.setDateTime(u"f"_s, QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
            posting.execute();
        } catch (const data::DatabaseError& failure) {
            return failure.text();
        }
        return QString();
    }();
    ASSERT_TRUE(message.contains(u"CTB_ONLINE"_s)) << message.toStdString();
    fail(message);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_GT(shown[0].rows, 0);
    EXPECT_EQ(tableRows(), QString());
    exec(u"BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"_s);
    EXPECT_EQ(tableRows(), QString());  // what was collected is forgotten too
}

TEST_F(ErrorDialogTest, NoRowsAfterStoringShowNothingAndStillClear)
{
    fail(u"CTB_ONLINE"_s);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(ui_.messages.isEmpty());
    EXPECT_TRUE(posting::F_ProcessarContabilizacaoInconsistencia.isNull());
}

TEST_F(ErrorDialogTest, AFailureWhileListingStillClearsAndIsShown)
{
    insert({1, QDate(2024, 1, 5), "NF", u"DOC-PENDENTE"_s, u"sem conta"_s});
    ui_.onModal = [this](QDialog& dialog) -> int {
        if (&dialog != F_Erro)
            throw std::runtime_error("ORA-20005: a janela falhou");
        shown << Shown{dialog.objectName(), F_Erro->Memo1->toPlainText(), 0};
        return QDialog::Accepted;
    };
    fail(u"CTB_ONLINE"_s);
    EXPECT_EQ(tableRows(), QString());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].memo, u"a janela falhou"_s);
    EXPECT_TRUE(posting::F_ProcessarContabilizacaoInconsistencia.isNull());
}

TEST_F(ErrorDialogTest, WithoutTheDatabaseTheMessageItselfIsShown)
{
    data::DataModule_Library->Database1.close();  // no connection, and no settings to open one
    fail(u"ORA-20001: sem banco"_s);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].memo, u"ORA-20001: sem banco"_s);

    shown.clear();
    fail(u"CTB_ONLINE"_s);  // the storing block fails: its own failure is shown
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].window, u"F_Erro"_s);
    EXPECT_FALSE(shown[0].memo.isEmpty());
}

TEST_F(ErrorDialogTest, TheSilentAbortShowsNothing)
{
    application_->dispatch(nullptr, [] { throw SilentAbort(); });
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(ui_.messages.isEmpty());
}

TEST_F(ErrorDialogTest, EnterAndOkCloseTheDialogWithOk)
{
    for (const char* way : {"enter", "ok"}) {
        SCOPED_TRACE(way);
        int result = -1;
        ui_.onModal = [&](QDialog& dialog) {
            dialog.open();
            QApplication::setActiveWindow(&dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            if (QByteArray(way) == "enter")
                QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
            else
                F_Erro->SpeedButton1->click();
            EXPECT_FALSE(dialog.isVisible());
            result = dialog.result();
            return result;
        };
        fail(u"ORA-20001: x"_s);
        EXPECT_EQ(result, int(QDialog::Accepted));
    }
}

}  // namespace
}  // namespace norva::test
