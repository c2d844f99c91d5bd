#include "SearchDialogTest.h"

#include <QApplication>
#include <QTest>

#include "search/DBGrid.h"

namespace norva::test {

using namespace Qt::StringLiterals;

void SearchDialogTest::SetUpTestSuite()
{
    LibraryFixture::SetUpTestSuite();
    suiteDatabase().exec(uR"(BEGIN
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

}  // namespace norva::test
