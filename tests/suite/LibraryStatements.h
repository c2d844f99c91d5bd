#pragma once

// The statements the accounting-posting library sends to the database, line
// by line as it builds them, so that tests run exactly what it runs.

#include <QString>
#include <QStringList>

namespace norva::test::library {

// The library's statement objects join their lines with CR LF.
inline QString text(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// --- connection handoff ---

inline const QStringList sessionParameters = {
    "select * from norva.norva_session where name like '*BDE*%' order by n_value"};
inline const QStringList deleteSessionParameters = {"delete norva.norva_session where name like '*BDE*%'"};

// --- connection setup ---

inline QStringList setRole(const QString& role, const QString& password)
{
    return {QStringLiteral("SET ROLE %1 IDENTIFIED BY %2").arg(role, password)};
}
inline const QStringList setNlsParameters = {"BEGIN NORVA.SET_NLS_PARAMETERS; END;"};
inline const QStringList setCompany = {"BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;"};

// --- shared helpers ---

inline const QStringList companyName = {"select RAZAO_SOCIAL NOME from NORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"};
inline const QStringList currentCompany = {"select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual"};
inline const QStringList serverDate = {"SELECT SYSDATE \"Data\" FROM DUAL"};

// --- error dialog ---

inline const QStringList errorMessage = {"select norva.pkg_erro.mensagem_erro(:1) mensagem from dual"};
inline const QStringList storeOnlineInconsistencies = {
    "BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"};
inline const QStringList clearOnlineInconsistencies = {
    "BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; DELETE "
    "NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO; END;"};

// --- processing screen lists ---

inline const QStringList companies = {
    "SELECT /*6033*/ * FROM(",
    "SELECT CODIGO_EMPRESA,",
    "RAZAO_SOCIAL,",
    "to_char(CODIGO_EMPRESA,'00') || '-' || RAZAO_SOCIAL EMPRESA,",
    "CGC,",
    "INSCRICAO_ESTADUAL",
    "FROM NORVA_FIS.EMPRESA",
    "WHERE CODIGO_EMPRESA NOT IN (",
    "SELECT CODIGO_EMPRESA_FILIAL FROM NORVA_FIS.FILIAL WHERE CODIGO_EMPRESA <> CODIGO_EMPRESA_FILIAL AND COLIGADA = 0)",
    "ORDER BY RAZAO_SOCIAL",
    ")",
    "WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM NORVA.EMPRESAS_PERMITIDAS)",
};

inline const QStringList branches = {
    "SELECT /*6033*/ * FROM (",
    "SELECT (F.ID_FILIAL + 1) ID_FILIAL,",
    "F.CODIGO_EMPRESA,",
    "F.CODIGO_EMPRESA_FILIAL,",
    "F.CODIGO_FILIAL,",
    "'('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '||E.RAZAO_SOCIAL RAZAO_SOCIAL,",
    "0 ordenar",
    "FROM NORVA_FIS.FILIAL F,",
    "NORVA_FIS.EMPRESA E",
    "WHERE (F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA)",
    "AND (F.CODIGO_EMPRESA_FILIAL = DECODE(:CODIGO_EMPRESA,0,F.CODIGO_EMPRESA,:CODIGO_EMPRESA))",
    "AND F.CODIGO_EMPRESA_FILIAL IN (SELECT CODIGO_EMPRESA FROM NORVA.EMPRESAS_PERMITIDAS)",
    "AND COLIGADA = 1",
    "union all",
    "SELECT (F.ID_FILIAL + 1) ID_FILIAL,",
    "F.CODIGO_EMPRESA,",
    "F.CODIGO_EMPRESA_FILIAL,",
    "F.CODIGO_FILIAL,",
    "'('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '||E.RAZAO_SOCIAL RAZAO_SOCIAL,",
    "1 ordenar",
    "FROM NORVA_FIS.FILIAL F,",
    "NORVA_FIS.EMPRESA E",
    "WHERE (F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA)",
    "AND (F.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,F.CODIGO_EMPRESA,:CODIGO_EMPRESA))",
    "AND F.CODIGO_EMPRESA_FILIAL IN (SELECT CODIGO_EMPRESA FROM NORVA.EMPRESAS_PERMITIDAS)",
    "AND COLIGADA = 0",
    "UNION ALL",
    "SELECT (1),(1),(1),(1), '<Matriz>', 1 FROM DUAL",
    "UNION ALL",
    "SELECT (0),(0),(0),(0), '<Todas>', 1 FROM DUAL",
    ")",
    "ORDER BY ordenar,RAZAO_SOCIAL",
};

inline const QStringList origins = {
    "select /*6033*/ * from(",
    "select '(' || to_char(id_origem,'00') ||')' || ' ' || descricao descricao,",
    "id_origem origem",
    "from norva_fis.origem",
    "where id_origem not in (0,9,15,99)",
    "union ALL",
    "select '(' || to_char(id_origem,'00') ||')' || ' ' || descricao descricao,",
    "id_origem origem",
    "from norva_fis.origem,",
    "norva.config_norva c",
    "where id_origem in (15)",
    "AND nvl(c.utiliza_ctb_custo,0) = 1",
    "UNION ALL",
    "select '<Todas>' descricao,",
    "0 origem",
    "from dual",
    ")order by origem",
};

inline const QStringList affiliatedBranch = {
    "select /*6033*/ 1 from norva_fis.filial",
    "where codigo_empresa_filial = :codigo_empresa",
    "and coligada = 1",
};

inline const QStringList preselectedCompany = {
    "SELECT CODIGO_EMPRESA FROM (",
    "SELECT CODIGO_EMPRESA",
    "FROM NORVA_FIS.FILIAL",
    "WHERE CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA",
    "AND COLIGADA = 0",
    "UNION ALL",
    "SELECT CODIGO_EMPRESA",
    "FROM NORVA_FIS.EMPRESA",
    "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
    ") WHERE ROWNUM = 1",
};

// --- processing run ---

inline const QStringList countInconsistencies = {
    "select count(i.codigo_empresa)qtde",
    "from norva_fis.inconsistencia_contabilizacao i",
};

inline const QStringList clearInconsistencies = {
    "BEGIN",
    "DELETE FROM norva_fis.inconsistencia_contabilizacao;",
    "END;",
};

inline const QStringList postAndCommit = {
    "BEGIN",
    "norva_fis.pkg_contabilizacao.gera_contabilizacao(:codigo_empresa, :id_filial, :data_inicial, :data_final, "
    ":id_origem);",
    "commit;",
    "END;",
};

inline const QStringList simulatePosting = {
    "BEGIN",
    "norva_fis.pkg_contabilizacao.gera_contabilizacao(:codigo_empresa, :id_filial, :data_inicial, :data_final, "
    ":id_origem);",
    "END;",
};

inline const QStringList invalidStructureCount = {
    "select count(t.estrutura_valida)qtde",
    "from norva_fis.conta_contabil t",
    "where t.estrutura_valida = 0",
    "and t.ativa            = 1",
    "and t.codigo_empresa   = :codigo_empresa",
};

// Also what the structure validation sends to empty the table.
inline const QStringList clearBeforeClosingCheck = {
    "Begin",
    "Delete From norva_fis.inconsistencia_contabilizacao;",
    "End;",
};

inline const QStringList fiscalClosings = {
    "select distinct tmp.id_configuracao_exercicio",
    ",  tmp.identificador",
    ",  tmp.data_inicio",
    ",  tmp.data_final",
    ",  tmp.situacao",
    ",  tmp.codigo_empresa",
    "from(select c.id_configuracao_exercicio",
    ",  c.identificador",
    ",  c.data_inicio",
    ",  c.data_final",
    ",  c.situacao",
    ",  c.codigo_empresa",
    "from norva_fis.configuracao_exercicio c",
    ",   norva_fis.encerramento_exercicio e",
    "where e.data_cancelamento         is null",
    "and e.data_base                 between :data_inicial  and :data_final",
    "and e.id_configuracao_exercicio = c.id_configuracao_exercicio",
    "and c.codigo_empresa            = :codigo_empresa",
    "union all",
    "select c.id_configuracao_exercicio",
    ",  c.identificador",
    ",  c.data_inicio",
    ",  c.data_final",
    ",  c.situacao",
    ",  c.codigo_empresa",
    "from norva_fis.configuracao_exercicio c",
    "where exists(select 1",
    "from norva_fis.encerramento_exercicio e",
    "where e.data_cancelamento         is null",
    "and e.data_base    between c.data_inicio and c.data_final",
    "and e.id_configuracao_exercicio = c.id_configuracao_exercicio",
    ")",
    "and :data_inicial <= c.data_final",
    "and :data_final   >= c.data_inicio",
    "and c.codigo_empresa            = :codigo_empresa",
    ")tmp",
};

inline const QStringList recordClosing = {
    "BEGIN",
    "insert into norva_fis.inconsistencia_contabilizacao(codigo_empresa,",
    "chave,",
    "especie,",
    "documento,",
    "data,",
    "descricao_erro,",
    "id_integracao_contabil",
    ")",
    "values(:p_codigo_empresa",
    ",  null--v_chave",
    ",  null--v_especie",
    ",  :p_documento",
    ",  trunc(sysdate)",
    ",  :p_descricao_erro",
    ",  null--v_id_integracao_contabil",
    ");",
    "END;",
};

inline const QString closingDescription = QStringLiteral(
    "Existe um processamento de encerramento do exercício nessa data que impede de processar a contabilidade. E "
    "necessário cancela-lo para prosseguir com a operação.");

// --- inconsistency review ---

inline const QStringList inconsistencies = {
    "select i.*,",
    "substr(i.descricao_erro, 1, 250) descricao",
    "from norva_fis.inconsistencia_contabilizacao i",
    "order by i.data,",
    "i.especie",
};

// --- chart-of-accounts structure validation ---

inline const QStringList invalidStructureRoots = {
    "select tmp.codigo_empresa",
    ",   tmp.classificacao_raiz",
    ",   tmp.qtde  qtde_por_linha",
    ",   sum(tmp.qtde)over()qtde_total",
    "from(select t.codigo_conta_contabil",
    ", t.codigo_empresa",
    ", regexp_count(t.classificacao, '\\.')+1 nivel",
    ", case when (regexp_count(t.classificacao, '\\.')+1) >2 then",
    "nvl(substr(t.classificacao,1,(instr(t.classificacao,'.',-(REGEXP_COUNT(t.classificacao, '\\.'))))-1),t."
    "classificacao)",
    "else",
    "t.classificacao",
    "end classificacao_raiz",
    ",  case when (regexp_count(t.classificacao, '\\.')+1) >2 then",
    "count(classificacao)over(partition by nvl(substr(classificacao,1,(instr(classificacao,'.',-(REGEXP_COUNT(t."
    "classificacao, '\\.'))))-1),classificacao))",
    "else",
    "count(classificacao)over(partition by classificacao)",
    "end qtde",
    "from norva_fis.conta_contabil t",
    "where t.estrutura_valida = 0",
    "and t.ativa            = 1",
    "and t.codigo_empresa   = :codigo_empresa",
    ")tmp",
    "group by tmp.codigo_empresa",
    ",   tmp.classificacao_raiz",
    ",   tmp.qtde",
    "order by tmp.classificacao_raiz desc",
};

inline const QStringList revalidateRoot = {
    "Begin",
    "norva_fis.pkg_conta_contabil.AtualizaEstruturaValida(:p_codigo_empresa",
    ",:p_classificacao_raiz);",
    "Commit;",
    "End;",
};

}  // namespace norva::test::library
