#include "SearchDialogTest.h"

#include <QApplication>
#include <QTest>

#include "core/Handle.h"
#include "norva/engine/Statement.h"
#include "norva/suite/Database.h"
#include "norva_engine.h"
#include "search/DBGrid.h"

namespace norva::test {

using namespace Qt::StringLiterals;

QTemporaryDir* SearchDialogTest::dir_ = nullptr;
norva_db* SearchDialogTest::host_ = nullptr;

void SearchDialogTest::SetUpTestSuite()
{
    dir_ = new QTemporaryDir;
    const QString path = dir_->filePath(u"suite.norvadb"_s);
    suite::CreateOptions options;
    options.demo = suite::DemoData{1, 200};
    options.rolePassword = u"K7Q2M9X4R1T8W3Z6B5N0P2L4H9JDF"_s;
    suite::createDatabase(path, options);
    ASSERT_EQ(norva_db_open(path.toUtf8().constData(), nullptr, "NORVA", &host_), 0) << norva_last_error();
    host_->connection->execute(uR"(BEGIN
        INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (90, 'Busca Ltda');
        INSERT INTO NORVA_FIS.CONTA_CONTABIL (CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL, CLASSIFICACAO, DESCRICAO, TIPO)
            VALUES (90, 1, '1', 'Ativo', 'S');
        INSERT INTO NORVA_FIS.CONTA_CONTABIL (CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL, CLASSIFICACAO, DESCRICAO, TIPO,
            CODIGO_CONTA_SUPERIOR) VALUES (90, 2, '1.1', 'Caixa Geral', 'A', 1);
        INSERT INTO NORVA_FIS.CONTA_CONTABIL (CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL, CLASSIFICACAO, DESCRICAO, TIPO,
            CODIGO_CONTA_SUPERIOR) VALUES (90, 3, '1.2', 'Banco do Caixa', 'A', 1);
        INSERT INTO NORVA_FIS.CONTA_CONTABIL (CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL, CLASSIFICACAO, DESCRICAO, TIPO,
            CODIGO_CONTA_SUPERIOR) VALUES (90, 4, '1.3', 'Caixa d''Água', 'A', 1);
        INSERT INTO NORVA_FIS.CONTA_CONTABIL (CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL, CLASSIFICACAO, DESCRICAO, TIPO,
            CODIGO_CONTA_SUPERIOR) VALUES (90, 5, '1.4', 'Fundo Fixo', 'A', 1);
        COMMIT;
    END;)"_s);
}

void SearchDialogTest::TearDownTestSuite()
{
    norva_db_close(host_);
    host_ = nullptr;
    delete dir_;
    dir_ = nullptr;
}

void SearchDialogTest::SetUp()
{
    ASSERT_NE(host_, nullptr);
    host::LibraryEnvironment environment{dir_->path(), {}};
    application_ = std::make_unique<host::LibraryApplication>([environment] { return environment; });
    data::DataModule_Library->Database1.adopt(host_);
}

void SearchDialogTest::TearDown()
{
    application_.reset();
}

void SearchDialogTest::onModal(std::function<void(QDialog&)> steps)
{
    ui_.onModal = [this, steps = std::move(steps)](QDialog& dialog) {
        ++modalCalls;
        dialog.setResult(0);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        steps(dialog);
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog.reject();
        }
        return dialog.result();
    };
}

QString SearchDialogTest::shown(const search::DBGrid& grid)
{
    QStringList lines;
    const QAbstractItemModel& model = *grid.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList values;
        for (int column = 0; column < model.columnCount(); ++column)
            values << model.index(row, column).data().toString();
        lines << values.join(u'|');
    }
    return lines.join(u';');
}

QString SearchDialogTest::rows(const QString& sql)
{
    engine::Statement statement(host_->connection, sql);
    statement.execute();
    QStringList lines;
    for (const QString& line : test::rows(statement).split(u';'))
        lines << QString(line).replace(u"<null>"_s, QString());
    return lines.join(u';');
}

}  // namespace norva::test
