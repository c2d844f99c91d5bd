// The suite's schema objects: what the accounting-posting screens call, the
// sub-ledger movements they post, the journal they post into and the
// reference data every suite database starts with.
#include <QStringList>

#include "RolePassword.h"
#include "norva/engine/Connection.h"
#include "norva/engine/Errors.h"
#include "norva/suite/Database.h"

namespace norva::suite {

using namespace Qt::StringLiterals;

namespace {

// Surrogate keys that the journal and the run log get in bulk are INTEGER
// PRIMARY KEY AUTOINCREMENT: the engine assigns the next number itself and,
// as an Oracle sequence, never hands out a number again, not even one whose
// row a re-run removed, so a printed journal's references keep holding.
const char16_t* const definitions[] = {
    // --- users and what they may see ---
    uR"(CREATE TABLE NORVA.USUARIO (
        USUARIO VARCHAR2(30) NOT NULL PRIMARY KEY,
        NOME VARCHAR2(100) NOT NULL,
        ATIVO NUMBER(1) DEFAULT 1 NOT NULL CHECK (ATIVO IN (0, 1))))",
    uR"(CREATE TABLE NORVA_FIS.EMPRESA (
        CODIGO_EMPRESA NUMBER(4) NOT NULL PRIMARY KEY CHECK (CODIGO_EMPRESA > 0),
        RAZAO_SOCIAL VARCHAR2(100) NOT NULL,
        CGC VARCHAR2(18),
        INSCRICAO_ESTADUAL VARCHAR2(20)))",
    uR"(CREATE TABLE NORVA.USUARIO_EMPRESA (
        USUARIO VARCHAR2(30) NOT NULL,
        CODIGO_EMPRESA NUMBER(4) NOT NULL,
        CONSTRAINT USUARIO_EMPRESA_PK PRIMARY KEY (USUARIO, CODIGO_EMPRESA),
        CONSTRAINT USUARIO_EMPRESA_USUARIO_FK FOREIGN KEY (USUARIO) REFERENCES NORVA.USUARIO (USUARIO),
        CONSTRAINT USUARIO_EMPRESA_EMPRESA_FK FOREIGN KEY (CODIGO_EMPRESA)
            REFERENCES NORVA_FIS.EMPRESA (CODIGO_EMPRESA)))",
    uR"(CREATE VIEW NORVA.EMPRESAS_PERMITIDAS AS
        SELECT p.CODIGO_EMPRESA
          FROM NORVA.USUARIO_EMPRESA p, NORVA.USUARIO u
         WHERE u.USUARIO = p.USUARIO
           AND u.ATIVO = 1
           AND p.USUARIO = USER)",

    // --- companies and branches ---
    // A branch record joins a head company to the company that is its
    // branch. COLIGADA = 1: an affiliate that keeps books of its own and is
    // posted as a company; COLIGADA = 0: a branch posted with its head
    // company. Key 0 and 1 of the screens' branch list mean all branches and
    // the head office, so branch ids start at 1 (key = ID_FILIAL + 1).
    uR"(CREATE TABLE NORVA_FIS.FILIAL (
        ID_FILIAL NUMBER(6) NOT NULL PRIMARY KEY CHECK (ID_FILIAL >= 1),
        CODIGO_EMPRESA NUMBER(4) NOT NULL,
        CODIGO_EMPRESA_FILIAL NUMBER(4) NOT NULL,
        CODIGO_FILIAL NUMBER(2) NOT NULL,
        COLIGADA NUMBER(1) DEFAULT 0 NOT NULL CHECK (COLIGADA IN (0, 1)),
        CONSTRAINT FILIAL_EMPRESA_FK FOREIGN KEY (CODIGO_EMPRESA) REFERENCES NORVA_FIS.EMPRESA (CODIGO_EMPRESA),
        CONSTRAINT FILIAL_EMPRESA_FILIAL_FK FOREIGN KEY (CODIGO_EMPRESA_FILIAL)
            REFERENCES NORVA_FIS.EMPRESA (CODIGO_EMPRESA)))",
    u"CREATE INDEX NORVA_FIS.FILIAL_EMPRESA_IX ON NORVA_FIS.FILIAL (CODIGO_EMPRESA)",
    u"CREATE INDEX NORVA_FIS.FILIAL_EMPRESA_FILIAL_IX ON NORVA_FIS.FILIAL (CODIGO_EMPRESA_FILIAL)",

    // --- configuration ---
    // One row for the whole installation: the screens cross-join it.
    uR"(CREATE TABLE NORVA.CONFIG_NORVA (
        ID_CONFIG NUMBER(1) DEFAULT 1 NOT NULL PRIMARY KEY CHECK (ID_CONFIG = 1),
        UTILIZA_CTB_CUSTO NUMBER(1) CHECK (UTILIZA_CTB_CUSTO IN (0, 1))))",
    uR"(CREATE TABLE NORVA.CONFIG_NORVA_EMPRESA (
        CODIGO_EMPRESA NUMBER(4) NOT NULL PRIMARY KEY,
        CONTABILIZACAO_ONLINE NUMBER(1) DEFAULT 0 NOT NULL CHECK (CONTABILIZACAO_ONLINE IN (0, 1)),
        MASCARA_PLANO_CONTAS VARCHAR2(30) NOT NULL,
        CONSTRAINT CONFIG_NORVA_EMPRESA_FK FOREIGN KEY (CODIGO_EMPRESA)
            REFERENCES NORVA_FIS.EMPRESA (CODIGO_EMPRESA)))",
    uR"(CREATE TABLE NORVA_FIS.ORIGEM (
        ID_ORIGEM NUMBER(2) NOT NULL PRIMARY KEY CHECK (ID_ORIGEM BETWEEN 0 AND 99),
        DESCRICAO VARCHAR2(60) NOT NULL))",

    // --- chart of accounts ---
    // TIPO: A analytic (takes postings), S synthetic (sums the accounts below).
    uR"(CREATE TABLE NORVA_FIS.CONTA_CONTABIL (
        CODIGO_EMPRESA NUMBER(4) NOT NULL,
        CODIGO_CONTA_CONTABIL NUMBER(8) NOT NULL,
        CLASSIFICACAO VARCHAR2(30) NOT NULL,
        DESCRICAO VARCHAR2(100) NOT NULL,
        TIPO CHAR(1) NOT NULL CHECK (TIPO IN ('A', 'S')),
        CODIGO_CONTA_SUPERIOR NUMBER(8),
        ESTRUTURA_VALIDA NUMBER(1) DEFAULT 0 NOT NULL CHECK (ESTRUTURA_VALIDA IN (0, 1)),
        ATIVA NUMBER(1) DEFAULT 1 NOT NULL CHECK (ATIVA IN (0, 1)),
        CONSTRAINT CONTA_CONTABIL_PK PRIMARY KEY (CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL),
        CONSTRAINT CONTA_CONTABIL_CLASSIFICACAO_UK UNIQUE (CODIGO_EMPRESA, CLASSIFICACAO),
        CONSTRAINT CONTA_CONTABIL_EMPRESA_FK FOREIGN KEY (CODIGO_EMPRESA)
            REFERENCES NORVA_FIS.EMPRESA (CODIGO_EMPRESA),
        CONSTRAINT CONTA_CONTABIL_SUPERIOR_FK FOREIGN KEY (CODIGO_EMPRESA, CODIGO_CONTA_SUPERIOR)
            REFERENCES NORVA_FIS.CONTA_CONTABIL (CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL)))",

    // --- fiscal years ---
    // SITUACAO: A open, E closed. A closing is in force while
    // DATA_CANCELAMENTO is null.
    uR"(CREATE TABLE NORVA_FIS.CONFIGURACAO_EXERCICIO (
        ID_CONFIGURACAO_EXERCICIO NUMBER(8) NOT NULL PRIMARY KEY,
        CODIGO_EMPRESA NUMBER(4) NOT NULL,
        IDENTIFICADOR VARCHAR2(20) NOT NULL,
        DATA_INICIO DATE NOT NULL,
        DATA_FINAL DATE NOT NULL,
        SITUACAO CHAR(1) DEFAULT 'A' NOT NULL CHECK (SITUACAO IN ('A', 'E')),
        CONSTRAINT CONFIGURACAO_EXERCICIO_UK UNIQUE (CODIGO_EMPRESA, IDENTIFICADOR),
        CONSTRAINT CONFIGURACAO_EXERCICIO_DATAS_CK CHECK (DATA_FINAL >= DATA_INICIO),
        CONSTRAINT CONFIGURACAO_EXERCICIO_EMPRESA_FK FOREIGN KEY (CODIGO_EMPRESA)
            REFERENCES NORVA_FIS.EMPRESA (CODIGO_EMPRESA)))",
    uR"(CREATE TABLE NORVA_FIS.ENCERRAMENTO_EXERCICIO (
        ID_ENCERRAMENTO_EXERCICIO NUMBER(8) NOT NULL PRIMARY KEY,
        ID_CONFIGURACAO_EXERCICIO NUMBER(8) NOT NULL,
        DATA_BASE DATE NOT NULL,
        DATA_CANCELAMENTO DATE,
        CONSTRAINT ENCERRAMENTO_EXERCICIO_CONFIGURACAO_FK FOREIGN KEY (ID_CONFIGURACAO_EXERCICIO)
            REFERENCES NORVA_FIS.CONFIGURACAO_EXERCICIO (ID_CONFIGURACAO_EXERCICIO)))",
    u"CREATE INDEX NORVA_FIS.ENCERRAMENTO_EXERCICIO_CONFIGURACAO_IX ON NORVA_FIS.ENCERRAMENTO_EXERCICIO "
    u"(ID_CONFIGURACAO_EXERCICIO)",

    // --- sub-ledger movements to post ---
    // One row per item a module hands to accounting: ID_FILIAL null for the
    // head office; SITUACAO A active, C cancelled in its module (never
    // posted). Whether it is posted is told by the journal alone. The
    // accounts are whatever the module sent: checking them is the posting's
    // job.
    uR"(CREATE TABLE NORVA_FIS.INTEGRACAO_CONTABIL (
        ID_INTEGRACAO_CONTABIL INTEGER PRIMARY KEY,
        CODIGO_EMPRESA NUMBER(4) NOT NULL,
        ID_FILIAL NUMBER(6),
        ID_ORIGEM NUMBER(2) NOT NULL,
        DATA_MOVIMENTO DATE NOT NULL,
        ESPECIE VARCHAR2(30) NOT NULL,
        CHAVE NUMBER(12) NOT NULL,
        DOCUMENTO VARCHAR2(30),
        VALOR NUMBER(15, 2),
        CONTA_DEBITO NUMBER(8),
        CONTA_CREDITO NUMBER(8),
        HISTORICO VARCHAR2(200),
        SITUACAO CHAR(1) DEFAULT 'A' NOT NULL CHECK (SITUACAO IN ('A', 'C')),
        CONSTRAINT INTEGRACAO_CONTABIL_EMPRESA_FK FOREIGN KEY (CODIGO_EMPRESA)
            REFERENCES NORVA_FIS.EMPRESA (CODIGO_EMPRESA),
        CONSTRAINT INTEGRACAO_CONTABIL_FILIAL_FK FOREIGN KEY (ID_FILIAL) REFERENCES NORVA_FIS.FILIAL (ID_FILIAL),
        CONSTRAINT INTEGRACAO_CONTABIL_ORIGEM_FK FOREIGN KEY (ID_ORIGEM) REFERENCES NORVA_FIS.ORIGEM (ID_ORIGEM)))",
    u"CREATE INDEX NORVA_FIS.INTEGRACAO_CONTABIL_PERIODO_IX ON NORVA_FIS.INTEGRACAO_CONTABIL "
    u"(CODIGO_EMPRESA, DATA_MOVIMENTO)",

    // --- journal ---
    // One balanced entry per posted movement; the unique key on the movement
    // is what makes posting anything twice impossible.
    uR"(CREATE TABLE NORVA_FIS.LANCAMENTO_CONTABIL (
        ID_LANCAMENTO INTEGER PRIMARY KEY AUTOINCREMENT,
        ID_INTEGRACAO_CONTABIL NUMBER(12) NOT NULL,
        CODIGO_EMPRESA NUMBER(4) NOT NULL,
        ID_FILIAL NUMBER(6),
        ID_ORIGEM NUMBER(2) NOT NULL,
        DATA_LANCAMENTO DATE NOT NULL,
        ESPECIE VARCHAR2(30) NOT NULL,
        CHAVE NUMBER(12) NOT NULL,
        DOCUMENTO VARCHAR2(30),
        HISTORICO VARCHAR2(200),
        VALOR NUMBER(15, 2) NOT NULL CHECK (VALOR > 0),
        USUARIO VARCHAR2(30) NOT NULL,
        DATA_GERACAO DATE NOT NULL,
        CONSTRAINT LANCAMENTO_CONTABIL_INTEGRACAO_UK UNIQUE (ID_INTEGRACAO_CONTABIL),
        CONSTRAINT LANCAMENTO_CONTABIL_INTEGRACAO_FK FOREIGN KEY (ID_INTEGRACAO_CONTABIL)
            REFERENCES NORVA_FIS.INTEGRACAO_CONTABIL (ID_INTEGRACAO_CONTABIL)))",
    u"CREATE INDEX NORVA_FIS.LANCAMENTO_CONTABIL_PERIODO_IX ON NORVA_FIS.LANCAMENTO_CONTABIL "
    u"(CODIGO_EMPRESA, DATA_LANCAMENTO)",
    // NATUREZA: D debit, C credit.
    uR"(CREATE TABLE NORVA_FIS.LANCAMENTO_CONTABIL_ITEM (
        ID_LANCAMENTO_ITEM INTEGER PRIMARY KEY AUTOINCREMENT,
        ID_LANCAMENTO NUMBER(12) NOT NULL,
        ID_INTEGRACAO_CONTABIL NUMBER(12) NOT NULL,
        CODIGO_EMPRESA NUMBER(4) NOT NULL,
        CODIGO_CONTA_CONTABIL NUMBER(8) NOT NULL,
        NATUREZA CHAR(1) NOT NULL CHECK (NATUREZA IN ('D', 'C')),
        VALOR NUMBER(15, 2) NOT NULL CHECK (VALOR > 0),
        CONSTRAINT LANCAMENTO_ITEM_LANCAMENTO_FK FOREIGN KEY (ID_LANCAMENTO)
            REFERENCES NORVA_FIS.LANCAMENTO_CONTABIL (ID_LANCAMENTO),
        CONSTRAINT LANCAMENTO_ITEM_INTEGRACAO_FK FOREIGN KEY (ID_INTEGRACAO_CONTABIL)
            REFERENCES NORVA_FIS.INTEGRACAO_CONTABIL (ID_INTEGRACAO_CONTABIL),
        CONSTRAINT LANCAMENTO_ITEM_CONTA_FK FOREIGN KEY (CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL)
            REFERENCES NORVA_FIS.CONTA_CONTABIL (CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL)))",
    u"CREATE INDEX NORVA_FIS.LANCAMENTO_ITEM_LANCAMENTO_IX ON NORVA_FIS.LANCAMENTO_CONTABIL_ITEM (ID_LANCAMENTO)",

    // --- run log ---
    // One row per run of the posting procedure that was committed, failed
    // or stopped (SITUACAO CONTABILIZADO, FALHOU, INTERROMPIDO); a failed or
    // stopped run's row is written on a session of its own, so that the
    // caller's rollback does not take it along. The arguments are kept as
    // given, each null when it was no number or date.
    uR"(CREATE TABLE NORVA_FIS.LOG_CONTABILIZACAO (
        ID_LOG INTEGER PRIMARY KEY AUTOINCREMENT,
        USUARIO VARCHAR2(30) NOT NULL,
        INICIO DATE NOT NULL,
        FIM DATE NOT NULL,
        CODIGO_EMPRESA NUMBER,
        CHAVE_FILIAL NUMBER,
        DATA_INICIAL DATE,
        DATA_FINAL DATE,
        ID_ORIGEM NUMBER,
        SITUACAO VARCHAR2(13) NOT NULL CHECK (SITUACAO IN ('CONTABILIZADO', 'FALHOU', 'INTERROMPIDO')),
        MENSAGEM VARCHAR2(4000),
        LANCAMENTOS_REMOVIDOS NUMBER(12) NOT NULL,
        REMOVIDOS_CANCELADOS NUMBER(12) NOT NULL,
        LANCAMENTOS_GERADOS NUMBER(12) NOT NULL,
        TOTAL_DEBITO NUMBER(17, 2) NOT NULL,
        TOTAL_CREDITO NUMBER(17, 2) NOT NULL,
        INC_DADOS_INVALIDOS NUMBER(12) NOT NULL,
        INC_EXERCICIO_ENCERRADO NUMBER(12) NOT NULL,
        INC_SEM_EXERCICIO NUMBER(12) NOT NULL,
        INC_ALTERADO_APOS_ENCERRAMENTO NUMBER(12) NOT NULL,
        INC_JA_CONTABILIZADO NUMBER(12) NOT NULL,
        INC_CADASTRO NUMBER(12) NOT NULL,
        INC_LANCAMENTO_REMOVIDO NUMBER(12) NOT NULL,
        PRIMEIRO_LANCAMENTO NUMBER(12),
        ULTIMO_LANCAMENTO NUMBER(12)))",
    u"CREATE INDEX NORVA_FIS.LOG_CONTABILIZACAO_EMPRESA_IX ON NORVA_FIS.LOG_CONTABILIZACAO (CODIGO_EMPRESA, INICIO)",

    // --- session-private tables ---
    // Rows a host writes for the session it hands over to a plug-in.
    uR"(CREATE GLOBAL TEMPORARY TABLE NORVA.NORVA_SESSION (
        NAME VARCHAR2(100),
        C_VALUE VARCHAR2(4000),
        N_VALUE NUMBER) ON COMMIT PRESERVE ROWS)",
    // What kept items from being posted, for the session that ran the check.
    uR"(CREATE GLOBAL TEMPORARY TABLE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (
        CODIGO_EMPRESA NUMBER(4),
        CHAVE NUMBER(12),
        ESPECIE VARCHAR2(30),
        DOCUMENTO VARCHAR2(30),
        DATA DATE,
        DESCRICAO_ERRO VARCHAR2(4000),
        ID_INTEGRACAO_CONTABIL NUMBER(12)) ON COMMIT PRESERVE ROWS)",
    // A posting run's removals, gathered before they are made, so that they are
    // counted, deleted and reported as one set.
    uR"(CREATE GLOBAL TEMPORARY TABLE NORVA_FIS.LANCAMENTO_REMOVIDO (
        ID_LANCAMENTO NUMBER(12) NOT NULL PRIMARY KEY,
        ID_INTEGRACAO_CONTABIL NUMBER(12) NOT NULL,
        CODIGO_EMPRESA NUMBER(4) NOT NULL,
        ID_FILIAL NUMBER(6),
        ID_ORIGEM NUMBER(2) NOT NULL,
        DATA_LANCAMENTO DATE NOT NULL,
        ESPECIE VARCHAR2(30) NOT NULL,
        CHAVE NUMBER(12) NOT NULL,
        DOCUMENTO VARCHAR2(30),
        VALOR NUMBER(15, 2) NOT NULL,
        NO_ESCOPO NUMBER(1) NOT NULL) ON COMMIT PRESERVE ROWS)",
    // A posting run's movements whose stored values no journal column can
    // take, gathered once so that posting looks them up instead of judging
    // every movement's values again.
    uR"(CREATE GLOBAL TEMPORARY TABLE NORVA_FIS.MOVIMENTO_INVALIDO (
        ID_INTEGRACAO_CONTABIL NUMBER(12) NOT NULL PRIMARY KEY) ON COMMIT PRESERVE ROWS)",
    // The review lists them by date and kind and counts their companies: its
    // first rows come without sorting the whole list, its count from the index.
    uR"(CREATE INDEX NORVA_FIS.IX_INCONSISTENCIA_DATA
        ON NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (DATA, ESPECIE, CODIGO_EMPRESA))",
};

struct Origin {
    int id;
    const char16_t* description;
};

// The modules that hand movements to accounting. 0 stands for no module in
// particular, 9 for entries typed in accounting itself, 15 for the cost
// accounting that only some installations use, 99 for the closing entries of
// a fiscal year.
const Origin origins[] = {
    {0, u"Geral"},
    {1, u"Compras"},
    {2, u"Faturamento"},
    {3, u"Contas a Pagar"},
    {4, u"Contas a Receber"},
    {5, u"Tesouraria"},
    {6, u"Conciliação Bancária"},
    {7, u"Estoque"},
    {8, u"Folha de Pagamento"},
    {9, u"Lançamentos Manuais"},
    {10, u"Ativo Imobilizado"},
    {11, u"Livros Fiscais"},
    {15, u"Contabilização de Custos"},
    {99, u"Encerramento do Exercício"},
};

}  // namespace

void createSchema(engine::Connection& connection, const QString& rolePassword)
{
    if (!rolePassword::isAcceptable(rolePassword))
        throw engine::OracleError(988, u"missing or invalid password(s)"_s);
    connection.beginTransaction();
    try {
        connection.requireModule(u"norva_suite"_s);
        for (const char16_t* definition : definitions)
            connection.execute(QString::fromUtf16(definition));
        connection.execute(u"CREATE ROLE %1 IDENTIFIED BY %2"_s.arg(rolePassword::roleName, rolePassword));
        connection.execute(u"INSERT INTO NORVA.CONFIG_NORVA (ID_CONFIG, UTILIZA_CTB_CUSTO) VALUES (1, 0)"_s);
        for (const Origin& origin : origins) {
            connection.execute(u"INSERT INTO NORVA_FIS.ORIGEM (ID_ORIGEM, DESCRICAO) VALUES (:id, :descricao)"_s,
                               {{u"id"_s, origin.id}, {u"descricao"_s, QString::fromUtf16(origin.description)}});
        }
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
}

}  // namespace norva::suite
