#include <QDate>

#include "DemoChart.h"
#include "DemoMovements.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Statement.h"
#include "norva/suite/Database.h"

namespace norva::suite {

using namespace Qt::StringLiterals;

namespace {

struct Company {
    qint64 code;
    const char16_t* name;
    const char16_t* cgc;
    const char16_t* stateRegistration;
};

// Indústria São João keeps two branches and an affiliated carrier; Bom Preço a
// branch; Vale Verde posts online; Horizonte is hidden from the demo user.
const Company companies[] = {
    {1, u"Indústria São João Ltda", u"12.345.678/0001-90", u"110.042.490.114"},
    {2, u"Indústria São João Ltda - Campinas", u"12.345.678/0002-71", u"244.155.678.110"},
    {3, u"Indústria São João Ltda - Recife", u"12.345.678/0003-52", u"0321456-78"},
    {4, u"Transportadora São João Ltda", u"23.456.789/0001-01", u"110.220.330.115"},
    {5, u"Comércio de Alimentos Bom Preço Ltda", u"34.567.890/0001-12", u"9012345-67"},
    {6, u"Bom Preço Atacado Ltda", u"34.567.890/0002-01", u"9012345-86"},
    {7, u"Agropecuária Vale Verde S.A.", u"45.678.901/0001-23", u"13.456.789-0"},
    {8, u"Horizonte Participações S.A.", u"56.789.012/0001-34", u"ISENTO"},
};

struct Branch {
    qint64 id;
    qint64 head;
    qint64 company;
    qint64 code;
    int affiliated;
};

const Branch branches[] = {
    {1, 1, 2, 1, 0},
    {2, 1, 3, 2, 0},
    {3, 1, 4, 3, 1},
    {4, 5, 6, 1, 0},
};

struct User {
    const char16_t* name;
    const char16_t* fullName;
    QList<qint64> companies;
};

// NORVA is the user a database file opens as by default.
const User users[] = {
    {u"NORVA", u"Usuário de Demonstração", {1, 2, 3, 4, 5, 6, 7}},
    {u"CONTADOR", u"Escritório de Contabilidade Parceiro", {5, 6}},
    {u"SUPERVISOR", u"Supervisor Contábil", {1, 2, 3, 4, 5, 6, 7, 8}},
};

constexpr qint64 onlineCompany = 7;

void insertCompanies(engine::Connection& connection)
{
    engine::Statement company(connection.shared_from_this(),
                              u"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL) "
                              u"VALUES (:1, :2, :3, :4)"_s);
    engine::Statement config(connection.shared_from_this(),
                             u"INSERT INTO NORVA.CONFIG_NORVA_EMPRESA (CODIGO_EMPRESA, CONTABILIZACAO_ONLINE, "
                             u"MASCARA_PLANO_CONTAS) VALUES (:1, :2, :3)"_s);
    for (const Company& c : companies) {
        company.bind(0, c.code);
        company.bind(1, QString::fromUtf16(c.name));
        company.bind(2, QString::fromUtf16(c.cgc));
        company.bind(3, QString::fromUtf16(c.stateRegistration));
        company.execute();
        config.bind(0, c.code);
        config.bind(1, c.code == onlineCompany ? 1 : 0);
        config.bind(2, demo::DemoChart::mask);
        config.execute();
    }
    engine::Statement branch(connection.shared_from_this(),
                             u"INSERT INTO NORVA_FIS.FILIAL (ID_FILIAL, CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, "
                             u"CODIGO_FILIAL, COLIGADA) VALUES (:1, :2, :3, :4, :5)"_s);
    for (const Branch& b : branches) {
        branch.bind(0, b.id);
        branch.bind(1, b.head);
        branch.bind(2, b.company);
        branch.bind(3, b.code);
        branch.bind(4, b.affiliated);
        branch.execute();
    }
    connection.execute(u"UPDATE NORVA.CONFIG_NORVA SET UTILIZA_CTB_CUSTO = 1"_s);
}

void insertUsers(engine::Connection& connection)
{
    engine::Statement user(connection.shared_from_this(),
                           u"INSERT INTO NORVA.USUARIO (USUARIO, NOME, ATIVO) VALUES (:1, :2, 1)"_s);
    engine::Statement permission(connection.shared_from_this(),
                                 u"INSERT INTO NORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (:1, :2)"_s);
    for (const User& u : users) {
        user.bind(0, QString::fromUtf16(u.name));
        user.bind(1, QString::fromUtf16(u.fullName));
        user.execute();
        for (qint64 company : u.companies) {
            permission.bind(0, QString::fromUtf16(u.name));
            permission.bind(1, company);
            permission.execute();
        }
    }
}

// Every company closed 2024 and keeps 2025 open; Indústria São João closed
// mid-2025 once by mistake and cancelled that closing.
void insertFiscalYears(engine::Connection& connection)
{
    engine::Statement year(connection.shared_from_this(),
                           u"INSERT INTO NORVA_FIS.CONFIGURACAO_EXERCICIO (ID_CONFIGURACAO_EXERCICIO, CODIGO_EMPRESA, "
                           u"IDENTIFICADOR, DATA_INICIO, DATA_FINAL, SITUACAO) VALUES (:1, :2, :3, :4, :5, :6)"_s);
    engine::Statement closing(connection.shared_from_this(),
                              u"INSERT INTO NORVA_FIS.ENCERRAMENTO_EXERCICIO (ID_ENCERRAMENTO_EXERCICIO, "
                              u"ID_CONFIGURACAO_EXERCICIO, DATA_BASE, DATA_CANCELAMENTO) VALUES (:1, :2, :3, :4)"_s);
    auto addYear = [&](qint64 id, qint64 company, int y, const QString& situation) {
        year.bind(0, id);
        year.bind(1, company);
        year.bind(2, QString::number(y));
        year.bind(3, QDate(y, 1, 1));
        year.bind(4, QDate(y, 12, 31));
        year.bind(5, situation);
        year.execute();
    };
    auto addClosing = [&](qint64 id, qint64 yearId, QDate base, QDate cancelled) {
        closing.bind(0, id);
        closing.bind(1, yearId);
        closing.bind(2, base);
        closing.bind(3, cancelled.isValid() ? QVariant(cancelled) : QVariant());
        closing.execute();
    };
    for (const Company& c : companies) {
        addYear(c.code * 10 + 4, c.code, 2024, u"E"_s);
        addClosing(c.code * 10 + 4, c.code * 10 + 4, QDate(2024, 12, 31), {});
        addYear(c.code * 10 + 5, c.code, 2025, u"A"_s);
    }
    addClosing(15, 15, QDate(2025, 6, 30), QDate(2025, 7, 4));
}

}  // namespace

void loadDemoData(engine::Connection& connection, const DemoData& demo)
{
    connection.beginTransaction();
    try {
        insertCompanies(connection);
        insertUsers(connection);
        for (const Company& c : companies)
            demo::DemoChart::insert(connection, c.code);
        insertFiscalYears(connection);
        demo::insertMovements(connection, demo.seed, demo.movements);
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
}

}  // namespace norva::suite
