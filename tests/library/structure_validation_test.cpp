// "Validação da Estrutura do Plano de Contas" on the suite's demo database:
// the worker's revalidation per root, its progress, its messages and the
// close once it has ended.
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include "LibraryFixture.h"
#include "data/Query.h"
#include "posting/U_ValidacaoEstruturaPlanoContas.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using forms::MessageButtons;
using forms::MessageIcon;
using posting::F_ValidacaoEstruturaPlanoContas;
using posting::TF_ValidacaoEstruturaPlanoContas;

const QString concluded = u"Validação da Estrutura do Plano de Contas Concluído."_s;
const QString starting = u"Iniciando o Processo de Validação da Estrutura do Plano de Contas"_s;
const QString updateFailed = u"Erro ao executar procedimento de atualização: "_s;

// Asks the window to close while it shows the worker's per-root error
// message, by its "&Sair" button and by its title bar, and notes whether the
// window stayed.
class ClosingUserInterface : public ScriptedUserInterface {
public:
    forms::MessageAnswer message(const QString& text, MessageIcon icon, MessageButtons buttons) override
    {
        if (text.startsWith(updateFailed) && F_ValidacaoEstruturaPlanoContas) {
            F_ValidacaoEstruturaPlanoContas->B_Sair->click();
            F_ValidacaoEstruturaPlanoContas->close();
            stayedOpen = F_ValidacaoEstruturaPlanoContas->isVisible();
        }
        return ScriptedUserInterface::message(text, icon, buttons);
    }

    bool stayedOpen = false;
};

// Deletes the window while it shows its completion message.
class DeletingUserInterface : public ScriptedUserInterface {
public:
    forms::MessageAnswer message(const QString& text, MessageIcon icon, MessageButtons buttons) override
    {
        if (text == concluded)
            delete F_ValidacaoEstruturaPlanoContas.data();
        return ScriptedUserInterface::message(text, icon, buttons);
    }
};

class StructureValidationTest : public DemoLibraryTest {
protected:
    void TearDown() override
    {
        delete F_ValidacaoEstruturaPlanoContas.data();
        DemoLibraryTest::TearDown();
    }

    // The validation window for `company`, as the processing screen makes it.
    TF_ValidacaoEstruturaPlanoContas* create(int company)
    {
        auto* form = application_->createForm(F_ValidacaoEstruturaPlanoContas);
        form->setEmpresaValidada(company);
        return form;
    }

    // Runs the validation window for `company` modally until it closes by
    // itself; keeps the progress positions.
    TF_ValidacaoEstruturaPlanoContas& run(int company)
    {
        auto* form = create(company);
        QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged,
                         [this](int position) { positions_ << position; });
        form->exec();
        return *form;
    }

    static double inconsistencies()
    {
        data::Query query;
        query.setSql({u"select count(*) n from norva_fis.inconsistencia_contabilizacao"_s});
        query.open();
        return query.fieldByName(u"N"_s).asFloat();
    }

    static double invalidAccounts(int company)
    {
        data::Query query;
        query.setSql({u"select count(*) n from norva_fis.conta_contabil "
                      u"where codigo_empresa = :empresa and estrutura_valida = 0"_s});
        query.setFloat(u"empresa"_s, company);
        query.open();
        return query.fieldByName(u"N"_s).asFloat();
    }

    void seedInconsistency() const
    {
        exec(u"INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA) VALUES (4, SYSDATE)"_s);
    }

    // An invalid account of company 5 whose blank root is processed last and
    // refused by the procedure.
    void addBlankRoot() const
    {
        exec(u"INSERT INTO NORVA_FIS.CONTA_CONTABIL (CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL, CLASSIFICACAO, "
             u"DESCRICAO, TIPO, ESTRUTURA_VALIDA, ATIVA) VALUES (5, 999, ' ', 'SEM CLASSIFICAÇÃO', 'A', 0, 1)"_s);
    }

    QList<int> positions_;
};

TEST_F(StructureValidationTest, RevalidatesEachRootInDescendingOrderAndCloses)
{
    seedInconsistency();
    TF_ValidacaoEstruturaPlanoContas& form = run(5);
    // roots 5.1 (1), 4.2.03 (2), 1.1.5 (1), 1.1.01 (1); the inactive account is left out
    EXPECT_EQ(positions_, (QList<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(form.ProgressBar1->maximum(), 5);
    EXPECT_EQ(form.ProgressBar1->value(), 5);
    EXPECT_EQ(form.Lbl_ValidacaoPlanoContas->text(), starting);
    ASSERT_EQ(ui_.texts(), QStringList{concluded});
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(ui_.messages[0].buttons, MessageButtons::Ok);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.isRunning());
    // the seeded row is gone; the accounts that stay invalid are recorded
    data::Query rows;
    rows.setSql({u"select count(*) n, min(codigo_empresa) lo, max(codigo_empresa) hi "
                 u"from norva_fis.inconsistencia_contabilizacao"_s});
    rows.open();
    EXPECT_GT(rows.fieldByName(u"N"_s).asFloat(), 0);
    EXPECT_EQ(rows.fieldByName(u"LO"_s).asFloat(), 5);
    EXPECT_EQ(rows.fieldByName(u"HI"_s).asFloat(), 5);
}

TEST_F(StructureValidationTest, AccountsThatRevalidateLeaveTheTableEmpty)
{
    seedInconsistency();
    run(1);
    EXPECT_EQ(positions_.last(), 2);
    EXPECT_EQ(ui_.texts(), QStringList{concluded});
    EXPECT_EQ(inconsistencies(), 0);
    EXPECT_EQ(invalidAccounts(1), 0);
}

TEST_F(StructureValidationTest, NoRootStillEmptiesTheTableAndReportsCompletion)
{
    seedInconsistency();
    TF_ValidacaoEstruturaPlanoContas& form = run(4);
    EXPECT_EQ(form.ProgressBar1->maximum(), 0);
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_EQ(ui_.texts(), QStringList{concluded});
    EXPECT_EQ(inconsistencies(), 0);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(StructureValidationTest, AFailingRootIsReportedAndTheOthersGoOn)
{
    addBlankRoot();
    TF_ValidacaoEstruturaPlanoContas& form = run(5);
    EXPECT_EQ(positions_, (QList<int>{0, 1, 3, 4, 5, 6}));
    EXPECT_EQ(form.ProgressBar1->value(), 6);
    ASSERT_EQ(ui_.messages.size(), 2);
    EXPECT_TRUE(ui_.messages[0].text.startsWith(updateFailed)) << ui_.messages[0].text.toStdString();
    EXPECT_TRUE(ui_.messages[0].text.contains(u"Informe a classificação raiz."_s));
    EXPECT_EQ(ui_.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(ui_.messages[1].text, concluded);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(StructureValidationTest, ACloseRequestWhileTheWorkerRunsTakesEffectWhenItEnds)
{
    addBlankRoot();
    ClosingUserInterface closing;
    TF_ValidacaoEstruturaPlanoContas& form = run(5);
    EXPECT_TRUE(closing.stayedOpen);
    ASSERT_EQ(closing.messages.size(), 2);
    EXPECT_EQ(closing.messages.last().text, concluded);
    EXPECT_EQ(form.ProgressBar1->value(), 6);
    EXPECT_FALSE(form.isVisible());
}

// The worker uses the window until it ends: deleting the window waits for
// that end, and nothing the worker queued for the window is acted on after.
TEST_F(StructureValidationTest, DeletingTheWindowWhileItsWorkerRunsEndsTheWorkerFirst)
{
    const struct {
        const char* name;
        bool fromCompletionMessage;
        QStringList texts;
    } cases[] = {
        {"right after it was shown", false, {}},
        {"while its completion message is open", true, {concluded}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seedInconsistency();
        exec(u"UPDATE NORVA_FIS.CONTA_CONTABIL SET ESTRUTURA_VALIDA = 0 "
             u"WHERE CODIGO_EMPRESA = 1 AND CODIGO_CONTA_CONTABIL IN (901, 902)"_s);
        DeletingUserInterface deleting;
        auto* form = create(1);
        if (c.fromCompletionMessage) {
            form->exec();
        } else {
            form->show();
            delete form;
        }
        EXPECT_TRUE(F_ValidacaoEstruturaPlanoContas.isNull());
        // every root was revalidated before the delete returned
        EXPECT_EQ(invalidAccounts(1), 0);
        EXPECT_EQ(inconsistencies(), 0);
        // what the worker left queued finds nothing to act on
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(deleting.texts(), c.texts);
    }
}

TEST_F(StructureValidationTest, AFailingListClosesWithoutTheCompletionMessage)
{
    exec(u"DROP TABLE NORVA_FIS.CONTA_CONTABIL"_s);
    TF_ValidacaoEstruturaPlanoContas& form = run(5);
    EXPECT_TRUE(ui_.messages.isEmpty()) << ui_.texts().join(u'\n').toStdString();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.isRunning());
}

}  // namespace
}  // namespace norva::test
