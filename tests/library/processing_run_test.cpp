// "Processar" and "Inconsistências" of the processing screen on the suite's
// demo database: the period checks, the structure and fiscal-year pre-checks,
// the confirmed run, the review offer and the simulated run.
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlDatabase>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "LibraryFixture.h"
#include "data/Database.h"
#include "data/Query.h"
#include "data/ValueText.h"
#include "forms/BackgroundWork.h"
#include "forms/DateEdit.h"
#include "forms/LookupComboBox.h"
#include "host/FailureHandler.h"
#include "norva/engine/Routines.h"
#include "posting/U_ProcessarContabilizacao.h"
#include "posting/U_ProcessarContabilizacaoInconsistencia.h"
#include "posting/U_ValidacaoEstruturaPlanoContas.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;
using forms::MessageAnswer;
using forms::MessageButtons;
using forms::MessageIcon;
using posting::F_ProcessarContabilizacao;
using posting::TF_ProcessarContabilizacao;
using posting::TF_ProcessarContabilizacaoInconsistencia;
using posting::TF_ValidacaoEstruturaPlanoContas;

// The screen's own texts. Tests compare them with the first paragraph of each message (see said),
// so any lines added under them do not count.
const QString periodoInvalido = u"Período inicial e/ou final inválido !"_s;
const QString periodoInvertido = u"Período inicial não pode ser maior que o final !"_s;
const QString visualizar =
    u"Algumas informações não foram geradas devido a existência de inconsitências, deseja visualizá-las ?"_s;
const QString confirma = u"Confirma o Processamento do Movimento Contábil ?"_s;
const QString concluido = u"Processamento concluído !"_s;
const QString informarFilial = u"É necessário informar a Filial!"_s;
// The closing message of the structure validation dialog, which comes before the screen's own
// questions when accounts had to be revalidated.
const QString concluded = u"Validação da Estrutura do Plano de Contas Concluído."_s;
// The error description stored in the single inconsistency row that a fiscal-year closing leaves
// when it blocks the period.
const QString closingText =
    u"Existe um processamento de encerramento do exercício nessa data que impede de processar a contabilidade. "
    u"E necessário cancela-lo para prosseguir com a operação."_s;

// One modal window the screen showed, as the user saw it.
struct Shown {
    QString window;
    // It stays -1 for a validation window, which is recorded with its name only.
    int rows = -1;  // review: rows of its list
    QString company;
    QString period;
    QString branch;
    QString origin;
    // The default is what validation entries carry; only a review fills in its real outcome.
    TF_ProcessarContabilizacaoInconsistencia::Outcome outcome = TF_ProcessarContabilizacaoInconsistencia::Outcome::Stored;
    QString heading;  // above its list
};

class ProcessingRunTest : public DemoLibraryTest {
protected:
    void SetUp() override
    {
        DemoLibraryTest::SetUp();
        // The structure validation runs for real; the review is only looked at.
        ui_.onModal = [this](QDialog& dialog) {
            if (auto* validation = dynamic_cast<TF_ValidacaoEstruturaPlanoContas*>(&dialog)) {
                shown_.append(Shown{.window = validation->objectName()});
                return dialog.exec();
            }
            // The reference cast throws std::bad_cast for any other dialog, so an unexpected modal
            // window fails the test instead of passing unseen.
            auto& review = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia&>(dialog);
            review.show();  // its heading is written when it is shown
            shown_.append({review.objectName(), review.DS_Inconsistencia.rowCount(), review.sEmpresaContabil,
                           review.sPeriodoContabil, review.sFilialContabil, review.sOrigemContabil, review.outcome,
                           review.Cabecalho->text()});
            review.hide();
            return int(QDialog::Rejected);
        };
    }

    void TearDown() override
    {
        // The reference is a QPointer, so when a test has already deleted the screen, this deletes
        // null, which does nothing.
        delete F_ProcessarContabilizacao.data();
        DemoLibraryTest::TearDown();
    }

    // The current company is set before the form is created, so the new screen starts with it.
    // createForm stores the screen in the global reference, and the dates are set once the screen
    // is visible.
    TF_ProcessarContabilizacao& open(int company, QDate start, QDate end)
    {
        setCurrentCompany(company);
        auto* screen = application_->createForm(F_ProcessarContabilizacao);
        screen->show();
        screen->EditDataInicial->setDate(start);
        screen->EditDataFinal->setDate(end);
        return *screen;
    }

    // Runs one query through the library's Query and reads the column named N as a number, so
    // every statement passed in must alias its single value n.
    static double scalar(const QString& sql)
    {
        data::Query query;
        query.setSql({sql});
        query.open();
        return query.fieldByName(u"N"_s).asFloat();
    }

    static double inconsistencies()
    {
        return scalar(u"select count(*) n from norva_fis.inconsistencia_contabilizacao"_s);
    }

    static double postings()
    {
        return scalar(u"select count(*) n from norva_fis.lancamento_contabil"_s);
    }

    // Every table of the database and of the session, row by row, as one
    // digest: what a simulated run must leave exactly as it found it.
    static QString everyTable()
    {
        // Reads table names from both sqlite_master and temp.sqlite_master, so temporary tables of
        // the session count too, ordered by name for a stable digest.
        QSqlDatabase db = data::Database::find(u"Data_Base"_s)->connection();
        QSqlQuery list(db);
        list.exec(u"SELECT NAME FROM SQLITE_MASTER WHERE TYPE = 'table' "
                  u"UNION ALL SELECT NAME FROM TEMP.SQLITE_MASTER WHERE TYPE = 'table' ORDER BY 1"_s);
        QStringList tables;
        while (list.next())
            tables << list.value(0).toString();
        // The posting's run log keeps the row of a failed run on purpose,
        // rollback or not (with its number in SQLite's counters).
        const QString runLog = u"NORVA_FIS.LOG_CONTABILIZACAO"_s;
        // The run log's own counter row in sqlite_sequence is left out as well, further down,
        // because a failed run still moves it.
        tables.removeAll(runLog);
        QCryptographicHash digest(QCryptographicHash::Sha256);
        for (const QString& table : tables) {
            QSqlQuery rows(db);
            rows.setForwardOnly(true);
            // Rows are read in ROWID order. Each value ends in a 0x1f separator and each row in
            // 0x1e, so the values "a","bc" and "ab","c" give different digests.
            rows.exec(u"SELECT * FROM \"%1\" %2 ORDER BY ROWID"_s.arg(
                table, table == u"sqlite_sequence" ? u"WHERE NAME <> '%1'"_s.arg(runLog) : QString()));
            while (rows.next()) {
                for (int column = 0; column < rows.record().count(); ++column)
                    digest.addData((rows.value(column).toString() + u'\x1f').toUtf8());
                digest.addData("\x1e");
            }
        }
        // The table list is part of the result, so a table that appears or vanishes changes it
        // even when no row does.
        return tables.join(u',') + u':' + QString::fromLatin1(digest.result().toHex());
    }

    // What each message said first: the screen's own text, without the lines
    // added under it.
    QStringList said() const
    {
        // Keeps the text before the first blank line; "Processamento concluído !\n\n12
        // lançamentos…" becomes "Processamento concluído !".
        QStringList first;
        for (const ScriptedUserInterface::Message& message : ui_.messages)
            first << message.text.section(u"\n\n"_s, 0, 0);
        return first;
    }

    // Every modal window the screen opened, in order, as SetUp's handler recorded it; tests clear
    // it between steps.
    QList<Shown> shown_;
};

TEST_F(ProcessingRunTest, ThePeriodChecksStopBeforeTheDatabase)
{
    // Equal dates reach the confirmation, an end before the start is an inverted period, and any
    // empty date is an invalid one.
    const QDate day(2025, 3, 10);
    const struct {
        const char* name;
        QDate start;
        QDate end;
        QStringList texts;
    } cases[] = {
        {"equal dates pass", day, day, {confirma}},
        {"end one day before start", day, day.addDays(-1), {periodoInvertido}},
        {"empty start", {}, day, {periodoInvalido}},
        {"empty end", day, {}, {periodoInvalido}},
        {"both empty", {}, {}, {periodoInvalido}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.messages.clear();
        // Answering No declines the confirmation in the passing case, so nothing is written.
        ui_.answers = {MessageAnswer::No};
        TF_ProcessarContabilizacao& screen = open(7, c.start, c.end);
        // Seeded with 3 to see who resets it: a failed period check leaves 3, while a check that
        // passes sets 0 before the confirmation.
        screen.V_EstruturaPlanoContaValida = 3;
        screen.b_processar->click();
        EXPECT_EQ(said(), c.texts);
        if (c.texts.first() != confirma) {
            EXPECT_EQ(ui_.messages.first().icon, MessageIcon::Error);
            EXPECT_EQ(ui_.messages.first().buttons, MessageButtons::Ok);
            // After an error, focus goes back to the start date.
            EXPECT_EQ(screen.focusWidget(), screen.EditDataInicial);
            EXPECT_EQ(screen.V_EstruturaPlanoContaValida, 3);
        } else {
            EXPECT_EQ(ui_.messages.first().icon, MessageIcon::Information);
            EXPECT_EQ(ui_.messages.first().buttons, MessageButtons::YesNo);
            EXPECT_EQ(screen.V_EstruturaPlanoContaValida, 0);
        }
        // Deleted in each round, so the next open builds a fresh screen and the reference never
        // keeps an old one.
        delete &screen;
    }
}

TEST_F(ProcessingRunTest, AConfirmedRunPostsOffersItsInconsistenciesAndReportsCompletion)
{
    TF_ProcessarContabilizacao& screen = open(4, {2025, 1, 1}, {2025, 12, 31});
    const double before = postings();
    screen.b_processar->click();
    EXPECT_GT(postings(), before);
    const double left = inconsistencies();
    QStringList expected{confirma};
    // The review offer comes only when the run left inconsistency rows, and the review must then
    // list exactly that many.
    if (left > 0)
        expected << visualizar;
    expected << concluido;
    EXPECT_EQ(said(), expected);
    ASSERT_EQ(shown_.size(), left > 0 ? 1 : 0);
    if (left > 0) {
        EXPECT_EQ(shown_[0].rows, left);
        EXPECT_EQ(shown_[0].company, screen.companyText());
        EXPECT_EQ(shown_[0].period, u"01/01/2025 a 31/12/2025"_s);
    }
    EXPECT_EQ(screen.V_EstruturaPlanoContaValida, 0);
}

// Company 1's postings as distinct "branch/origin" pairs ("-" as branch for
// the head office).
QStringList postedScopes()
{
    // Null branches are shown as "-" through nvl, so a head-office posting of origin 3 reads "-/3"
    // and one of branch 2 reads "2/3".
    data::Query query;
    query.setSql({u"select distinct nvl(to_char(id_filial), '-') || '/' || to_char(id_origem) scope "
                  u"from norva_fis.lancamento_contabil where codigo_empresa = 1 order by 1"_s});
    query.open();
    QStringList scopes;
    for (; !query.eof(); query.next())
        scopes << query.fieldByName(u"scope"_s).asString();
    return scopes;
}

TEST_F(ProcessingRunTest, TheBranchAndOriginKeysReachTheProcedureAsTheListsHoldThem)
{
    // The demo has no branch 7: company 1 gets one, with copies of the
    // movements of its branch 2.
    exec(u"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
         u"VALUES (9, 'Indústria São João Ltda - Manaus')"_s);
    exec(u"INSERT INTO NORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('NORVA', 9)"_s);
    exec(u"INSERT INTO NORVA_FIS.FILIAL (ID_FILIAL, CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, CODIGO_FILIAL, COLIGADA) "
         u"VALUES (7, 1, 9, 7, 0)"_s);
    exec(u"INSERT INTO NORVA_FIS.INTEGRACAO_CONTABIL (ID_INTEGRACAO_CONTABIL, CODIGO_EMPRESA, ID_FILIAL, ID_ORIGEM, "
         u"DATA_MOVIMENTO, ESPECIE, CHAVE, DOCUMENTO, VALOR, CONTA_DEBITO, CONTA_CREDITO, HISTORICO, SITUACAO) "
         u"SELECT ID_INTEGRACAO_CONTABIL + 1000000, CODIGO_EMPRESA, 7, ID_ORIGEM, DATA_MOVIMENTO, ESPECIE, CHAVE, "
         u"DOCUMENTO, VALOR, CONTA_DEBITO, CONTA_CREDITO, HISTORICO, SITUACAO FROM NORVA_FIS.INTEGRACAO_CONTABIL "
         u"WHERE CODIGO_EMPRESA = 1 AND ID_FILIAL = 2"_s);
    // The keys are the lists' keys, not ID_FILIAL: as the case names pair them, 0 means all, 1 the
    // head office, 3 branch 2 and 8 branch 7.
    const struct {
        const char* name;
        double branchKey;
        double originKey;
        std::function<bool(const QString& branch, const QString& origin)> expected;
    } cases[] = {
        {"all branches, all origins", 0, 0, [](const QString&, const QString&) { return true; }},
        {"head office", 1, 0, [](const QString& branch, const QString&) { return branch == u"-"_s; }},
        {"branch with ID_FILIAL 2", 3, 0, [](const QString& branch, const QString&) { return branch == u"2"_s; }},
        {"branch with ID_FILIAL 7", 8, 0, [](const QString& branch, const QString&) { return branch == u"7"_s; }},
        {"origin 2", 0, 2, [](const QString&, const QString& origin) { return origin == u"2"_s; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Items are removed before their entries, so each case sees only what its own run posted.
        exec(u"DELETE FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM"_s);
        exec(u"DELETE FROM NORVA_FIS.LANCAMENTO_CONTABIL"_s);
        ui_.messages.clear();
        TF_ProcessarContabilizacao& screen = open(1, {2025, 1, 1}, {2025, 12, 31});
        screen.DBLookupComboBox2->setKeyValue(c.branchKey);
        screen.DBLookupComboBox3->setKeyValue(c.originKey);
        // the keys are rows the lists hold
        EXPECT_GE(screen.DBLookupComboBox2->currentIndex(), 0);
        EXPECT_GE(screen.DBLookupComboBox3->currentIndex(), 0);
        screen.b_processar->click();
        EXPECT_TRUE(said().contains(concluido)) << said().join(u'\n').toStdString();
        const QStringList scopes = postedScopes();
        EXPECT_FALSE(scopes.isEmpty());
        for (const QString& scope : scopes)
            EXPECT_TRUE(c.expected(scope.section(u'/', 0, 0), scope.section(u'/', 1))) << scope.toStdString();
        delete &screen;
    }
}

// The company combo keeps focus until the click takes it away, so its leave handler runs just
// before the run. The branch chosen before that, list key 3, must still drive the postings to
// ID_FILIAL 2.
TEST_F(ProcessingRunTest, TheCompanySelectorsLeaveEventKeepsTheChosenBranch)
{
    exec(u"DELETE FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM"_s);
    exec(u"DELETE FROM NORVA_FIS.LANCAMENTO_CONTABIL"_s);
    TF_ProcessarContabilizacao& screen = open(1, {2025, 1, 1}, {2025, 12, 31});
    screen.DBLookupComboBox2->setKeyValue(3);
    // Activating the window makes the focus changes real, so that leaving the combo can fire.
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    screen.DBLookupComboBox1->setFocus();
    ASSERT_TRUE(screen.DBLookupComboBox1->hasFocus());
    screen.b_processar->click();
    EXPECT_EQ(screen.branch(), 3);
    const QStringList scopes = postedScopes();
    EXPECT_FALSE(scopes.isEmpty());
    // Every scope must start with "2/", meaning that nothing was posted to another branch or to
    // the head office.
    EXPECT_EQ(scopes.filter(u"2/"_s).size(), scopes.size()) << scopes.join(u' ').toStdString();
}

TEST_F(ProcessingRunTest, AFailingRunEndsWithoutReviewOrCompletion)
{
    // Vale Verde posts online: its inconsistencies undo the run.
    TF_ProcessarContabilizacao& screen = open(7, {2025, 1, 1}, {2025, 12, 31});
    const double before = postings();
    screen.b_processar->click();
    // Only two messages appear, the confirmation and an error naming CTB_ONLINE; no review and no
    // completion follow, and the posting count is unchanged.
    ASSERT_EQ(ui_.messages.size(), 2);
    EXPECT_EQ(said()[0], confirma);
    EXPECT_TRUE(ui_.messages[1].text.contains(u"CTB_ONLINE"_s));
    EXPECT_TRUE(shown_.isEmpty());
    EXPECT_EQ(postings(), before);
    EXPECT_EQ(screen.V_EstruturaPlanoContaValida, 0);
}

TEST_F(ProcessingRunTest, AnOnlinePostingFailureEndsInTheReviewThroughTheErrorDialog)
{
    // As after the handoff: failures go to the host's failure handler.
    application_->installExceptionHandler(host::failureHandler());
    TF_ProcessarContabilizacao& screen = open(7, {2025, 1, 1}, {2025, 12, 31});
    const double before = postings();
    screen.b_processar->click();
    EXPECT_EQ(said(), QStringList{confirma});
    ASSERT_EQ(shown_.size(), 1);
    EXPECT_EQ(shown_[0].window, u"F_ProcessarContabilizacaoInconsistencia"_s);
    EXPECT_GT(shown_[0].rows, 0);
    // Above its list: nothing was posted, and why; under the run's scope.
    EXPECT_EQ(shown_[0].outcome, TF_ProcessarContabilizacaoInconsistencia::Outcome::NothingPosted);
    EXPECT_TRUE(shown_[0].heading.contains(u"Nada foi contabilizado: a empresa contabiliza online"_s))
        << shown_[0].heading.toStdString();
    EXPECT_EQ(shown_[0].company, screen.companyText());
    EXPECT_EQ(shown_[0].period, u"01/01/2025 a 31/12/2025"_s);
    EXPECT_EQ(postings(), before);
    // The rows the review listed are not left behind in the table afterwards.
    EXPECT_EQ(inconsistencies(), 0);  // shown, then forgotten
}

// The completion says how many entries the run posted and their total; the
// confirmation of a re-run says how many entries of the period it replaces.
TEST_F(ProcessingRunTest, TheMessagesSayWhatWasPostedAndWhatARerunReplaces)
{
    // Counts and totals company 4's entries dated in 2025, the scope that the run and the re-run
    // use.
    const auto journal = [] {
        data::Query query;
        query.setSql({u"select count(*) n, nvl(sum(valor), 0) v from norva_fis.lancamento_contabil "
                      u"where codigo_empresa = 4 and data_lancamento between date '2025-01-01' and date '2025-12-31'"_s});
        query.open();
        return std::pair{query.fieldByName(u"n"_s).asFloat(), query.fieldByName(u"v"_s).asFloat()};
    };
    const auto entries = [](std::pair<double, double> posted) {
        // The count is formatted with the default locale, as the screen's text is expected to be.
        return QLocale().toString(qlonglong(posted.first)) + u" lançamentos contabilizados"_s;
    };
    ASSERT_EQ(journal().first, 0);
    TF_ProcessarContabilizacao& screen = open(4, {2025, 1, 1}, {2025, 12, 31});
    screen.b_processar->click();
    const auto posted = journal();
    // More than one entry is required, so the plural wording of the text fits.
    ASSERT_GT(posted.first, 1);
    ASSERT_GE(ui_.messages.size(), 2);
    // The first run finds no entries in the period, so its confirmation has no paragraph about
    // what it would replace.
    EXPECT_EQ(ui_.messages.first().text, confirma);  // nothing to replace
    // The completion adds a paragraph with the count and the total, which numberText writes with
    // two decimals.
    EXPECT_EQ(ui_.messages.last().text, concluido + u"\n\n"_s + entries(posted) + u", no valor total de "_s +
                                           data::numberText(posted.second, 2) + u'.');

    ui_.messages.clear();
    // The re-run is declined; its confirmation alone must state the existing count and total that
    // it would replace.
    ui_.answers = {MessageAnswer::No};
    screen.b_processar->click();
    ASSERT_EQ(ui_.messages.size(), 1);
    EXPECT_EQ(ui_.messages[0].text, confirma + u"\n\nEste período já tem "_s + entries(posted) +
                                        u" para a empresa, filial e origem escolhidas, no valor total de "_s +
                                        data::numberText(posted.second, 2) + u", que o processamento substituirá."_s);
}

TEST_F(ProcessingRunTest, DecliningTheConfirmationWritesNothing)
{
    TF_ProcessarContabilizacao& screen = open(7, {2025, 1, 1}, {2025, 12, 31});
    // A stray row for company 7: the fiscal-year pre-check clears it even though the run itself is
    // then declined.
    exec(u"INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA) VALUES (7, SYSDATE)"_s);
    const double before = postings();
    ui_.answers = {MessageAnswer::No};
    screen.b_processar->click();
    EXPECT_EQ(said(), QStringList{confirma});
    EXPECT_EQ(postings(), before);
    EXPECT_EQ(inconsistencies(), 0);  // cleared by the fiscal-year pre-check
    EXPECT_EQ(screen.V_EstruturaPlanoContaValida, 0);
}

TEST_F(ProcessingRunTest, AFiscalYearClosingStopsTheRunWithItsOneRow)
{
    const struct {
        const char* name;
        int company;
        QDate start;
        QDate end;
        bool stops;
        QList<MessageAnswer> answers;
    } cases[] = {
        {"closing date inside the period", 7, {2024, 12, 1}, {2024, 12, 31}, true, {MessageAnswer::Yes}},
        {"fiscal year overlapping the period", 4, {2024, 1, 1}, {2024, 1, 31}, true, {MessageAnswer::Yes}},
        // company 1's invalid accounts first go through the validation
        {"cancelled closing", 1, {2025, 6, 1}, {2025, 7, 31}, false, {MessageAnswer::Ok, MessageAnswer::No}},
        {"open fiscal year", 4, {2025, 6, 1}, {2025, 7, 31}, false, {MessageAnswer::No}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.messages.clear();
        shown_.clear();
        ui_.answers = c.answers;
        TF_ProcessarContabilizacao& screen = open(c.company, c.start, c.end);
        screen.b_processar->click();
        if (c.stops) {
            EXPECT_EQ(said(), QStringList{visualizar});
            // The counter equals the one row the closing left.
            EXPECT_EQ(screen.V_EstruturaPlanoContaValida, 1);
            EXPECT_EQ(inconsistencies(), 1);
            data::Query row;
            row.setSql({u"select codigo_empresa, documento, descricao_erro, data, chave, especie "
                        u"from norva_fis.inconsistencia_contabilizacao"_s});
            row.open();
            EXPECT_EQ(row.fieldByName(u"codigo_empresa"_s).asFloat(), c.company);
            // The document holds the fiscal year, the date has no time of day, and the key is
            // empty.
            EXPECT_EQ(row.fieldByName(u"documento"_s).asString(), u"2024"_s);
            EXPECT_EQ(row.fieldByName(u"descricao_erro"_s).asString(), closingText);
            EXPECT_EQ(row.fieldByName(u"data"_s).asDateTime().time(), QTime(0, 0));
            EXPECT_TRUE(row.fieldByName(u"chave"_s).isNull());
            ASSERT_EQ(shown_.size(), 1);
            EXPECT_EQ(shown_[0].rows, 1);
        } else {
            EXPECT_TRUE(said().contains(confirma)) << said().join(u'\n').toStdString();
            EXPECT_EQ(screen.V_EstruturaPlanoContaValida, 0);
        }
        delete &screen;
    }
}

TEST_F(ProcessingRunTest, DecliningTheReviewAfterAPreCheckStillStops)
{
    TF_ProcessarContabilizacao& screen = open(7, {2024, 12, 1}, {2024, 12, 31});
    ui_.answers = {MessageAnswer::No};
    screen.b_processar->click();
    // Declining the offer skips the review, but the run still stops with the row counted.
    EXPECT_EQ(said(), QStringList{visualizar});
    EXPECT_TRUE(shown_.isEmpty());
    EXPECT_EQ(screen.V_EstruturaPlanoContaValida, 1);
}

TEST_F(ProcessingRunTest, InvalidAccountsRunTheValidationAndStopWhileRowsRemain)
{
    const struct {
        const char* name;
        int company;
        bool validation;
        bool stops;
    } cases[] = {
        {"accounts that stay invalid", 5, true, true},
        {"accounts that revalidate", 1, true, false},
        {"no invalid account", 4, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.messages.clear();
        shown_.clear();
        // The answers are taken in the order the messages arrive; a case that asks fewer questions
        // leaves the rest unused.
        ui_.answers = {MessageAnswer::Ok, MessageAnswer::Yes, MessageAnswer::No};
        TF_ProcessarContabilizacao& screen = open(c.company, {2025, 1, 1}, {2025, 1, 31});
        screen.b_processar->click();
        QStringList expected;
        if (c.validation)
            expected << concluded;
        expected << (c.stops ? visualizar : confirma);
        // Only the leading messages are compared, because later ones depend on the run that
        // follows.
        EXPECT_EQ(said().mid(0, expected.size()), expected);
        ASSERT_FALSE(shown_.isEmpty() && c.validation);
        EXPECT_EQ(!shown_.isEmpty() && shown_[0].window == u"F_ValidacaoEstruturaPlanoContas"_s, c.validation);
        if (c.stops) {
            EXPECT_GT(screen.V_EstruturaPlanoContaValida, 0);
            // When the run stops, the counter equals the rows left in the table, and the review,
            // recorded after the validation, lists them all.
            EXPECT_EQ(screen.V_EstruturaPlanoContaValida, inconsistencies());
            ASSERT_EQ(shown_.size(), 2);
            EXPECT_EQ(shown_[1].rows, inconsistencies());
        } else {
            EXPECT_EQ(screen.V_EstruturaPlanoContaValida, 0);
        }
        delete &screen;
    }
}

TEST_F(ProcessingRunTest, InconsistenciesShowStoredRowsAfterAPreCheckStopAndSimulateOtherwise)
{
    // company 1's invalid accounts revalidate; then its closing of 2024 stops
    TF_ProcessarContabilizacao& screen = open(1, {2024, 12, 1}, {2024, 12, 31});
    // Ok acknowledges the validation and No declines the review offer, leaving the closing's one
    // row pending.
    ui_.answers = {MessageAnswer::Ok, MessageAnswer::No};
    screen.b_processar->click();
    ASSERT_EQ(screen.V_EstruturaPlanoContaValida, 1);

    shown_.clear();
    ui_.messages.clear();
    // With rows pending, Inconsistências shows the stored rows without asking anything and without
    // changing the counter.
    screen.b_inconsitencia->click();
    EXPECT_TRUE(ui_.messages.isEmpty());
    ASSERT_EQ(shown_.size(), 1) << said().join(u'\n').toStdString();
    EXPECT_EQ(shown_[0].rows, 1);
    EXPECT_EQ(shown_[0].outcome, TF_ProcessarContabilizacaoInconsistencia::Outcome::Stored);
    EXPECT_EQ(screen.V_EstruturaPlanoContaValida, 1);
    EXPECT_EQ(inconsistencies(), 1);  // rolled back, as it was

    // With nothing pending, a simulated run that leaves nothing behind.
    screen.EditDataInicial->setDate({2025, 1, 1});
    screen.EditDataFinal->setDate({2025, 12, 31});
    // Changing a date is a change of scope, so the pending row is released and the counter drops
    // to 0.
    EXPECT_EQ(screen.V_EstruturaPlanoContaValida, 0);
    const double before = postings();
    shown_.clear();
    // Now nothing is pending, so the button simulates a run: rows are listed, the stored row
    // remains, and nothing is posted.
    screen.b_inconsitencia->click();
    EXPECT_TRUE(ui_.messages.isEmpty()) << said().join(u'\n').toStdString();
    ASSERT_EQ(shown_.size(), 1);
    const int simulated = shown_[0].rows;
    EXPECT_GT(simulated, 0);
    EXPECT_EQ(shown_[0].outcome, TF_ProcessarContabilizacaoInconsistencia::Outcome::Simulated);
    EXPECT_TRUE(shown_[0].heading.contains(u"SIMULAÇÃO — nada foi contabilizado"_s)) << shown_[0].heading.toStdString();
    EXPECT_EQ(inconsistencies(), 1);
    EXPECT_EQ(postings(), before);

    // The simulation showed what a real run leaves.
    screen.b_processar->click();
    EXPECT_TRUE(said().contains(concluido));
    EXPECT_GT(postings(), before);
    // The real run leaves exactly as many rows as the simulation showed.
    EXPECT_EQ(inconsistencies(), simulated);
}

// The rows a stopped pre-check left belong to the scope that left them: they
// are shown under that scope's heading, and any change of company, branch,
// period or origin lets them go, so that the next "Inconsistências" simulates
// the scope shown.
TEST_F(ProcessingRunTest, PendingRowsAreShownUnderTheirScopeUntilTheScopeChanges)
{
    const struct {
        const char* name;
        std::function<void(TF_ProcessarContabilizacao&)> change;
    } changes[] = {
        {"start date", [](TF_ProcessarContabilizacao& s) { s.EditDataInicial->setDate({2024, 11, 30}); }},
        {"end date", [](TF_ProcessarContabilizacao& s) { s.EditDataFinal->setDate({2025, 1, 31}); }},
        {"company", [](TF_ProcessarContabilizacao& s) { s.DBLookupComboBox1->setKeyValue(5); }},
        {"branch", [](TF_ProcessarContabilizacao& s) { s.DBLookupComboBox2->setKeyValue(1); }},
        {"origin", [](TF_ProcessarContabilizacao& s) { s.DBLookupComboBox3->setKeyValue(2); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // company 7's closing of 2024 stops the run
        TF_ProcessarContabilizacao& screen = open(7, {2024, 12, 1}, {2024, 12, 31});
        const QString company = screen.companyText();
        // No declines the review offer, so only the stop is left and the counter is 1.
        ui_.answers = {MessageAnswer::No};
        screen.b_processar->click();
        ASSERT_EQ(screen.V_EstruturaPlanoContaValida, 1);

        shown_.clear();
        screen.b_inconsitencia->click();
        ASSERT_EQ(shown_.size(), 1);
        EXPECT_EQ(shown_[0].outcome, TF_ProcessarContabilizacaoInconsistencia::Outcome::Stored);
        EXPECT_EQ(shown_[0].company, company);
        EXPECT_EQ(shown_[0].branch, u"<Todas>"_s);
        EXPECT_EQ(shown_[0].origin, u"<Todas>"_s);
        EXPECT_EQ(shown_[0].period, u"01/12/2024 a 31/12/2024"_s);
        // The heading joins the four parts of the scope, separated by four spaces each.
        EXPECT_EQ(shown_[0].heading, u"Empresa: "_s + company +
                                         u"    Filial: <Todas>    Origem: <Todas>    Período: 01/12/2024 a 31/12/2024"_s);

        c.change(screen);
        // Any single change of company, branch, period or origin resets the counter.
        EXPECT_EQ(screen.V_EstruturaPlanoContaValida, 0);
        shown_.clear();
        ui_.messages.clear();
        screen.b_inconsitencia->click();
        ASSERT_EQ(shown_.size(), 1) << said().join(u'\n').toStdString();
        EXPECT_EQ(shown_[0].outcome, TF_ProcessarContabilizacaoInconsistencia::Outcome::Simulated);
        EXPECT_EQ(shown_[0].company, screen.companyText());
        EXPECT_EQ(shown_[0].branch, screen.DBLookupComboBox2->currentText());
        EXPECT_EQ(shown_[0].origin, screen.DBLookupComboBox3->currentText());
        // After the change, the period text follows the application's short date format and the
        // new dates.
        const QString format = application_->shortDateFormat();
        EXPECT_EQ(shown_[0].period,
                  screen.periodStart().toString(format) + u" a "_s + screen.periodEnd().toString(format));
        delete &screen;
    }
}

TEST_F(ProcessingRunTest, DecliningTheReviewAfterACompletedRunOnlySkipsIt)
{
    // company 1: the validation's message, confirma, visualizar declined, then concluido
    TF_ProcessarContabilizacao& screen = open(1, {2025, 1, 1}, {2025, 12, 31});
    ui_.answers = {MessageAnswer::Ok, MessageAnswer::Yes, MessageAnswer::No};
    screen.b_processar->click();
    EXPECT_EQ(said(), (QStringList{u"Validação da Estrutura do Plano de Contas Concluído."_s, confirma, visualizar, concluido}));
    ASSERT_EQ(shown_.size(), 1);
    EXPECT_EQ(shown_[0].window, u"F_ValidacaoEstruturaPlanoContas"_s);
    EXPECT_EQ(screen.V_EstruturaPlanoContaValida, 0);
}

// Both company 1 and company 5 start with invalid accounts. Company 1's run must fix only its own,
// while company 5's count stays the same.
TEST_F(ProcessingRunTest, TheValidationRevalidatesTheScreensCompanyOnly)
{
    const QString invalidAccounts =
        u"select count(*) n from norva_fis.conta_contabil where estrutura_valida = 0 and codigo_empresa = %1"_s;
    ASSERT_GT(scalar(invalidAccounts.arg(1)), 0);
    const double otherCompany = scalar(invalidAccounts.arg(5));
    ASSERT_GT(otherCompany, 0);
    TF_ProcessarContabilizacao& screen = open(1, {2025, 1, 1}, {2025, 12, 31});
    ui_.answers = {MessageAnswer::Ok, MessageAnswer::No};  // the validation's message, confirma declined
    screen.b_processar->click();
    ASSERT_EQ(shown_.size(), 1);
    EXPECT_EQ(shown_[0].window, u"F_ValidacaoEstruturaPlanoContas"_s);
    EXPECT_EQ(scalar(invalidAccounts.arg(1)), 0);
    EXPECT_EQ(scalar(invalidAccounts.arg(5)), otherCompany);
}

TEST_F(ProcessingRunTest, AFailingSimulationIsRolledBackAndReleasesTheReview)
{
    TF_ProcessarContabilizacao& screen = open(7, {2025, 1, 1}, {2025, 12, 31});
    // The stray row lets the test see whether the simulation's clearing survived its failure.
    exec(u"INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA) VALUES (7, SYSDATE)"_s);
    screen.b_inconsitencia->click();
    ASSERT_EQ(ui_.messages.size(), 1);
    EXPECT_TRUE(ui_.messages[0].text.contains(u"CTB_ONLINE"_s));
    EXPECT_TRUE(shown_.isEmpty());
    EXPECT_EQ(inconsistencies(), 1);  // the clearing was rolled back
    QSqlDatabase connection = data::Database::find(u"Data_Base"_s)->connection();
    // A new transaction can start only if no transaction is left open; the rollback that follows
    // ends this probe.
    EXPECT_TRUE(connection.transaction());  // none was left open
    connection.rollback();
    // The review the failing simulation created is released through deferred deletion; flushing it
    // lets the reference show null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(posting::F_ProcessarContabilizacaoInconsistencia.isNull());
}

TEST_F(ProcessingRunTest, ASimulatedRunLeavesEveryTableAsItWas)
{
    // company 1 simulates a run with inconsistencies; company 7 posts online,
    // so its simulation fails halfway
    for (const int company : {1, 7}) {
        SCOPED_TRACE(company);
        TF_ProcessarContabilizacao& screen = open(company, {2025, 1, 1}, {2025, 12, 31});
        // The digest must include the journal table, or an unchanged digest would prove nothing
        // about postings.
        const QString before = everyTable();
        ASSERT_TRUE(before.contains(u"NORVA_FIS.LANCAMENTO_CONTABIL"_s));
        screen.b_inconsitencia->click();
        EXPECT_EQ(everyTable(), before);
        delete &screen;
    }

    // The digest does see what a confirmed run writes.
    TF_ProcessarContabilizacao& screen = open(1, {2025, 1, 1}, {2025, 12, 31});
    const QString before = everyTable();
    ui_.answers = {MessageAnswer::Ok, MessageAnswer::Yes, MessageAnswer::No};
    screen.b_processar->click();
    EXPECT_TRUE(said().contains(concluido));
    EXPECT_NE(everyTable(), before);
}

// No preselection and no company change: the branch list was never loaded.
// Both actions stop before any statement, so nothing runs for the list's
// first company, which the user never picked.
TEST_F(ProcessingRunTest, WithNoCompanyChosenBothActionsStopBeforeAnyStatement)
{
    const struct {
        const char* name;
        // A pointer to a member, so the same body clicks each button in turn.
        QToolButton* TF_ProcessarContabilizacao::*button;
    } cases[] = {
        {"Processar", &TF_ProcessarContabilizacao::b_processar},
        {"Inconsistências", &TF_ProcessarContabilizacao::b_inconsitencia},
    };
    // Company 99 is the case in which, as the test expects, both buttons stop with the branch
    // message.
    TF_ProcessarContabilizacao& screen = open(99, {2025, 1, 1}, {2025, 1, 31});
    // A row that any clearing statement would remove, so such a statement would show up in the
    // digest.
    exec(u"INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA) VALUES (7, SYSDATE)"_s);
    const QString before = everyTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.messages.clear();
        // Focus starts on the end date, so the stop's move of focus to the company combo can be
        // seen.
        screen.EditDataFinal->setFocus();
        (screen.*c.button)->click();
        EXPECT_EQ(said(), QStringList{informarFilial});
        EXPECT_EQ(ui_.messages.first().icon, MessageIcon::Error);
        EXPECT_EQ(screen.focusWidget(), screen.DBLookupComboBox1);
        EXPECT_TRUE(shown_.isEmpty());
        EXPECT_EQ(everyTable(), before);
    }
}

// A screen that never looks frozen: the database's long steps run while the
// user-interface thread goes on (the progress window's clock advances), with
// the busy cursor; the window names the step and closes itself at its end.
TEST_F(ProcessingRunTest, WhileTheProcedureRunsAProgressWindowShowsTheStepAndTheTimeGoingBy)
{
    const QString procedure = u"NORVA_FIS.PKG_CONTABILIZACAO.GERA_CONTABILIZACAO"_s;
    // The original routine is copied and then replaced by one that waits 1300 ms before doing the
    // same work, so the step lasts past the one-second mark. The scope guard puts the original
    // back even when an assertion ends the test early.
    const engine::Routine original = *engine::Routines::find(procedure);
    engine::Routines::addProcedure(procedure, 5, 5, [&original](engine::Connection& connection,
                                                                const QVariantList& arguments) {
        QThread::msleep(1300);
        return original.body(connection, arguments);
    });
    const auto restore = qScopeGuard([&] { engine::Routines::addProcedure(procedure, 5, 5, original.body); });

    struct Seen {
        QString step;
        bool busy = false;
        bool ticked = false;     // the clock went on while the step ran
        bool stayedOpen = false;  // Esc while it runs
    };
    QList<Seen> seen;
    // For every progress window this records its step text and whether the busy cursor is set. For
    // the generating and simulating steps it also waits up to 5 s for the clock to show 0:01 and
    // presses Esc to check that the window stays open.
    ui_.onProgress = [&](forms::ProgressWindow& window) {
        Seen now{window.Etapa->text(), QGuiApplication::overrideCursor() &&
                                           QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor};
        if (now.step.startsWith(u"Gerando"_s) || now.step.startsWith(u"Simulando"_s)) {
            window.show();
            now.ticked = QTest::qWaitFor([&] { return window.Tempo->text().endsWith(u"0:01"_s); }, 5000);
            QTest::keyClick(&window, Qt::Key_Escape);
            now.stayedOpen = window.isVisible();
        }
        seen << now;
        return window.exec();
    };
    TF_ProcessarContabilizacao& screen = open(4, {2025, 1, 1}, {2025, 12, 31});
    screen.b_processar->click();
    EXPECT_TRUE(said().contains(concluido)) << said().join(u'\n').toStdString();
    screen.b_inconsitencia->click();
    // No override cursor is left once both actions have finished.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    QStringList steps;
    for (const Seen& step : std::as_const(seen)) {
        steps << step.step;
        EXPECT_TRUE(step.busy) << step.step.toStdString();
    }
    // The four steps come in this order: structure check, generation, simulation, then undoing the
    // simulation.
    EXPECT_EQ(steps, (QStringList{u"Verificando a estrutura do plano de contas…"_s, u"Gerando a contabilização…"_s,
                                  u"Simulando a contabilização…"_s, u"Desfazendo a simulação…"_s}));
    // Indices 1 and 2 are the generating and simulating steps, the only ones that had their clock
    // and Esc checked.
    for (const int running : {1, 2}) {
        ASSERT_LT(running, seen.size());
        EXPECT_TRUE(seen[running].ticked) << seen[running].step.toStdString();
        EXPECT_TRUE(seen[running].stayedOpen) << seen[running].step.toStdString();
    }
}

}  // namespace
}  // namespace norva::test
