#pragma once

#include <QDate>
#include <QVariant>

#include "SuiteFixture.h"

// A small chart in companies 1, 3 and 4 and a handful of movements around
// March 2025, for the tests of the posting procedure.
namespace norva::test {

using namespace Qt::StringLiterals;

// Account codes of the fixture's chart (the same in every company).
enum Account : int {
    Caixa = 4,
    Bancos = 5,
    Vendas = 9,
    Disponivel = 3,    // synthetic
    CaixaAntigo = 10,  // inactive
    CaixaNovo = 11,    // flagged as of invalid structure
    Unknown = 999,
};

struct Movement {
    qint64 id;
    qint64 company;
    qint64 branch;  // 0: head office
    int origin;
    QString date;   // as stored, possibly with a time of day
    QVariant value;
    QVariant debit;
    QVariant credit;
    QString situation = u"A"_s;
};

class Posting : public SuiteTest {
protected:
    void SetUp() override
    {
        SuiteTest::SetUp();
        // 1 is a head company with the branch company 2 (posted with it) and
        // the affiliate 3 (posted on its own); 4 posts online.
        exec(u"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Indústria São João Ltda')"_s);
        exec(u"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'São João Campinas')"_s);
        exec(u"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Transportadora São João')"_s);
        exec(u"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (4, 'Vale Verde')"_s);
        exec(u"INSERT INTO NORVA_FIS.FILIAL VALUES (1, 1, 2, 1, 0)"_s);
        exec(u"INSERT INTO NORVA_FIS.FILIAL VALUES (2, 1, 3, 2, 1)"_s);
        for (int company : {1, 3, 4}) {
            exec(u"INSERT INTO NORVA.CONFIG_NORVA_EMPRESA VALUES (:e, :online, '9.9.99.999')"_s,
                 {{u"e"_s, company}, {u"online"_s, company == 4 ? 1 : 0}});
            insertChart(company);
        }
        // Each company: 2024 closed (closing number = company), 2025 open;
        // company 1 closed 2025 once and cancelled that closing. No year
        // before 2024 or after 2025 is configured.
        for (int company : {1, 3, 4}) {
            const QVariantHash year = {{u"e"_s, company}, {u"y24"_s, company * 10 + 4}, {u"y25"_s, company * 10 + 5}};
            exec(u"INSERT INTO NORVA_FIS.CONFIGURACAO_EXERCICIO VALUES (:y24, :e, '2024', DATE '2024-01-01', "
                 u"DATE '2024-12-31', 'E')"_s,
                 year);
            exec(u"INSERT INTO NORVA_FIS.CONFIGURACAO_EXERCICIO VALUES (:y25, :e, '2025', DATE '2025-01-01', "
                 u"DATE '2025-12-31', 'A')"_s,
                 year);
            exec(u"INSERT INTO NORVA_FIS.ENCERRAMENTO_EXERCICIO VALUES (:e, :y24, DATE '2024-12-31', NULL)"_s, year);
        }
        exec(u"INSERT INTO NORVA_FIS.ENCERRAMENTO_EXERCICIO VALUES (2, 15, DATE '2025-06-30', DATE '2025-07-02')"_s);

        for (const Movement& m : march)
            insert(m);
    }

    void insertChart(int company)
    {
        insertAccounts(company, {
            {1, u"1", u"S", {}, 1, 1},           {2, u"1.1", u"S", 1, 1, 1},         {3, u"1.1.01", u"S", 2, 1, 1},
            {4, u"1.1.01.001", u"A", 3, 1, 1},  {5, u"1.1.01.002", u"A", 3, 1, 1},  {6, u"3", u"S", {}, 1, 1},
            {7, u"3.1", u"S", 6, 1, 1},         {8, u"3.1.01", u"S", 7, 1, 1},      {9, u"3.1.01.001", u"A", 8, 1, 1},
            {10, u"1.1.01.009", u"A", 3, 1, 0}, {11, u"1.1.01.004", u"A", 3, 0, 1},
        });
    }

    void insert(const Movement& m)
    {
        exec(u"INSERT INTO NORVA_FIS.INTEGRACAO_CONTABIL (ID_INTEGRACAO_CONTABIL, CODIGO_EMPRESA, ID_FILIAL, "
             u"ID_ORIGEM, DATA_MOVIMENTO, ESPECIE, CHAVE, DOCUMENTO, VALOR, CONTA_DEBITO, CONTA_CREDITO, HISTORICO, "
             u"SITUACAO) VALUES (:id, :e, :f, :o, TO_DATE(:d, 'YYYY-MM-DD HH24:MI:SS'), 'NF-E', :id, 'DOC' || :id, "
             u":v, :deb, :cred, 'HISTÓRICO ' || :id, :s)"_s,
             {{u"id"_s, m.id},
              {u"e"_s, m.company},
              {u"f"_s, m.branch ? QVariant(m.branch) : QVariant()},
              {u"o"_s, m.origin},
              {u"d"_s, m.date.size() == 10 ? m.date + u" 00:00:00"_s : m.date},
              {u"v"_s, m.value},
              {u"deb"_s, m.debit},
              {u"cred"_s, m.credit},
              {u"s"_s, m.situation}});
    }

    QString posted() { return query(u"SELECT ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.LANCAMENTO_CONTABIL ORDER BY 1"_s); }
    QString inconsistencies()
    {
        return query(u"SELECT ID_INTEGRACAO_CONTABIL, DESCRICAO_ERRO FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                     u"ORDER BY 1"_s);
    }
    // The entries and lines dated before 2025, the fixture's closed year and
    // what precedes it, whole.
    QString closedJournal()
    {
        return query(u"SELECT l.*, i.* FROM NORVA_FIS.LANCAMENTO_CONTABIL l JOIN NORVA_FIS.LANCAMENTO_CONTABIL_ITEM i "
                     u"ON i.ID_LANCAMENTO = l.ID_LANCAMENTO WHERE l.DATA_LANCAMENTO < DATE '2025-01-01' "
                     u"ORDER BY i.ID_LANCAMENTO_ITEM"_s);
    }
    QString journal()
    {
        return dump(u"NORVA_FIS.LANCAMENTO_CONTABIL"_s, u"ID_LANCAMENTO"_s) + u"\n"_s +
               dump(u"NORVA_FIS.LANCAMENTO_CONTABIL_ITEM"_s, u"ID_LANCAMENTO_ITEM"_s);
    }

    static inline const QDate marchFirst{2025, 3, 1};
    static inline const QDate marchLast{2025, 3, 31};

    // Company 1's March 2025, around it its days before and after, company 3's
    // March (at its own branch record and without a branch) and a cancelled
    // movement.
    static inline const Movement march[] = {
        {101, 1, 0, 2, u"2025-03-01"_s, 100.0, Caixa, Vendas},
        {102, 1, 0, 3, u"2025-03-15"_s, 250.5, Bancos, Caixa},
        {103, 1, 1, 2, u"2025-03-31 15:30:00"_s, 40.0, Caixa, Vendas},
        {104, 1, 0, 2, u"2025-04-01"_s, 10.0, Caixa, Vendas},
        {105, 1, 0, 2, u"2025-02-28"_s, 20.0, Caixa, Vendas},
        {106, 1, 0, 2, u"2025-03-10"_s, 30.0, Caixa, Vendas, u"C"_s},
        {301, 3, 2, 2, u"2025-03-05"_s, 70.0, Caixa, Vendas},
        {302, 3, 0, 2, u"2025-03-07"_s, 35.0, Caixa, Vendas},
    };
};

}  // namespace norva::test
