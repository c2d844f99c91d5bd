/*
 * Keeps the SQL of a processing run, each statement as a list of lines, in the order a run uses
 * them: the invalid-structure count and its per-root revalidation, the emptying of the
 * inconsistency table, the closing check and its record, and the posting procedure with or without
 * a commit. After those come the readbacks of the inconsistency table and the run log, and the
 * screen's lists that a scope is checked against. Most of the writing blocks share one table,
 * norva_fis.inconsistencia_contabilizacao: several empty it, one records a closing in it, and the
 * review and count statements read it. Bind names differ between statements (:codigo_empresa here,
 * :p_codigo_empresa there), so each statement must be bound with its own names.
 */
#pragma once

#include <QString>
#include <QStringList>

// The statements of a processing run, as the database receives them.
namespace norva::posting::statements {

using namespace Qt::StringLiterals;

// An aggregate without GROUP BY always returns exactly one row, with qtde 0 when no account
// matches. Counting estrutura_valida counts every row that matches, because the filter already
// fixes that column to 0. So any qtde above 0 means there is a structure to revalidate.
inline const QStringList estruturaInvalidaSql{
    u"select count(t.estrutura_valida)qtde"_s,
    u"from norva_fis.conta_contabil t"_s,
    u"where t.estrutura_valida = 0"_s,
    u"and t.ativa            = 1"_s,
    u"and t.codigo_empresa   = :codigo_empresa"_s,
};

// count(column) skips NULLs, so rows whose codigo_empresa is NULL are left out of qtde; count(*)
// would include them.
inline const QStringList contagemInconsistenciasSql{
    u"select count(i.codigo_empresa)qtde"_s,
    u"from norva_fis.inconsistencia_contabilizacao i"_s,
};

// Empties the inconsistency table: before a run, before the closing check and
// before the structure validation.
inline const QStringList limpaInconsistenciasSql{
    u"BEGIN"_s,
    u"DELETE FROM norva_fis.inconsistencia_contabilizacao;"_s,
    u"END;"_s,
};

// Two branches catch a closing. The first catches a closing whose base date lies inside the
// period. The second catches a closing anywhere inside a fiscal year that overlaps the period.
// Example: period 2023-06-01..2023-06-30 against a year 2023-01-01..2023-12-31 closed on
// 2023-12-31. The first branch misses it, because the base date lies outside the period. The
// second finds it, because the year overlaps June. DISTINCT merges a year that both branches
// return, or that several closings repeat.
inline const QStringList encerramentoSql{
    u"select distinct tmp.id_configuracao_exercicio"_s,
    u",  tmp.identificador"_s,
    u",  tmp.data_inicio"_s,
    u",  tmp.data_final"_s,
    u",  tmp.situacao"_s,
    u",  tmp.codigo_empresa"_s,
    u"from(select c.id_configuracao_exercicio"_s,
    u",  c.identificador"_s,
    u",  c.data_inicio"_s,
    u",  c.data_final"_s,
    u",  c.situacao"_s,
    u",  c.codigo_empresa"_s,
    u"from norva_fis.configuracao_exercicio c"_s,
    u",   norva_fis.encerramento_exercicio e"_s,
    u"where e.data_cancelamento         is null"_s,
    u"and e.data_base                 between :data_inicial  and :data_final"_s,
    u"and e.id_configuracao_exercicio = c.id_configuracao_exercicio"_s,
    u"and c.codigo_empresa            = :codigo_empresa"_s,
    u"union all"_s,
    u"select c.id_configuracao_exercicio"_s,
    u",  c.identificador"_s,
    u",  c.data_inicio"_s,
    u",  c.data_final"_s,
    u",  c.situacao"_s,
    u",  c.codigo_empresa"_s,
    u"from norva_fis.configuracao_exercicio c"_s,
    u"where exists(select 1"_s,
    u"from norva_fis.encerramento_exercicio e"_s,
    u"where e.data_cancelamento         is null"_s,
    u"and e.data_base    between c.data_inicio and c.data_final"_s,
    u"and e.id_configuracao_exercicio = c.id_configuracao_exercicio"_s,
    u")"_s,
    u"and :data_inicial <= c.data_final"_s,
    u"and :data_final   >= c.data_inicio"_s,
    u"and c.codigo_empresa            = :codigo_empresa"_s,
    u")tmp"_s,
};

// Chave, especie and the integration id are stored as NULL, and the row's date is trunc(sysdate),
// today at midnight. Only the company, the document and the description come from binds, all with
// the p_ prefix.
inline const QStringList registraEncerramentoSql{
    u"BEGIN"_s,
    u"insert into norva_fis.inconsistencia_contabilizacao(codigo_empresa,"_s,
    u"chave,"_s,
    u"especie,"_s,
    u"documento,"_s,
    u"data,"_s,
    u"descricao_erro,"_s,
    u"id_integracao_contabil"_s,
    u")"_s,
    u"values(:p_codigo_empresa"_s,
    u",  null--v_chave"_s,
    u",  null--v_especie"_s,
    u",  :p_documento"_s,
    u",  trunc(sysdate)"_s,
    u",  :p_descricao_erro"_s,
    u",  null--v_id_integracao_contabil"_s,
    u");"_s,
    u"END;"_s,
};

// The commit inside the block makes the posting permanent as soon as the procedure returns,
// independent of any transaction the caller holds.
inline const QStringList contabilizacaoSql{
    u"BEGIN"_s,
    u"norva_fis.pkg_contabilizacao.gera_contabilizacao(:codigo_empresa, :id_filial, :data_inicial, :data_final, :id_origem);"_s,
    u"commit;"_s,
    u"END;"_s,
};

// Without the commit, what the procedure writes stays in the caller's open transaction, so a
// rollback discards it.
inline const QStringList simulacaoSql{
    u"BEGIN"_s,
    u"norva_fis.pkg_contabilizacao.gera_contabilizacao(:codigo_empresa, :id_filial, :data_inicial, :data_final, :id_origem);"_s,
    u"END;"_s,
};

// A simulated run says so to the database through Oracle's application info
// (V$SESSION.ACTION), so that the posting procedure can tell it from a real
// run; the session's action before it is put back afterwards.
inline const QStringList acaoSessaoSql{u"select sys_context('USERENV', 'ACTION') acao from dual"_s};
inline const QStringList defineAcaoSql{u"BEGIN DBMS_APPLICATION_INFO.SET_ACTION(:acao); END;"_s};
inline const QString acaoSimulacao = u"SIMULACAO"_s;

inline const QString descricaoEncerramento =
    u"Existe um processamento de encerramento do exercício nessa data que impede de processar a contabilidade. "
    u"E necessário cancela-lo para prosseguir com a operação."_s;

// Groups the company's invalid active accounts by root classification. The level is the number of
// dots plus one. Above two levels, the root is the prefix that instr finds by searching backwards
// from the position that counts the dots back from the end. Example: "1.2.3" has 2 dots, the
// search starts at position 4, finds the '.' there, and the root is "1.2". nvl keeps the whole
// classification if substr yields NULL. qtde_por_linha counts a root's accounts, and qtde_total
// sums them over all rows. Example: roots "2" (1 account) and "1.2" (3 accounts) give rows
// ("2",1,4) and ("1.2",3,4), highest root first.
inline const QStringList planoContaEstruturaInvalidaSql{
    u"select tmp.codigo_empresa"_s,
    u",   tmp.classificacao_raiz"_s,
    u",   tmp.qtde  qtde_por_linha"_s,
    u",   sum(tmp.qtde)over()qtde_total"_s,
    u"from(select t.codigo_conta_contabil"_s,
    u", t.codigo_empresa"_s,
    u", regexp_count(t.classificacao, '\\.')+1 nivel"_s,
    u", case when (regexp_count(t.classificacao, '\\.')+1) >2 then"_s,
    u"nvl(substr(t.classificacao,1,(instr(t.classificacao,'.',-(REGEXP_COUNT(t.classificacao, '\\.'))))-1),t.classificacao)"_s,
    u"else"_s,
    u"t.classificacao"_s,
    u"end classificacao_raiz"_s,
    u",  case when (regexp_count(t.classificacao, '\\.')+1) >2 then"_s,
    u"count(classificacao)over(partition by nvl(substr(classificacao,1,(instr(classificacao,'.',-(REGEXP_COUNT(t.classificacao, '\\.'))))-1),classificacao))"_s,
    u"else"_s,
    u"count(classificacao)over(partition by classificacao)"_s,
    u"end qtde"_s,
    u"from norva_fis.conta_contabil t"_s,
    u"where t.estrutura_valida = 0"_s,
    u"and t.ativa            = 1"_s,
    u"and t.codigo_empresa   = :codigo_empresa"_s,
    u")tmp"_s,
    u"group by tmp.codigo_empresa"_s,
    u",   tmp.classificacao_raiz"_s,
    u",   tmp.qtde"_s,
    u"order by tmp.classificacao_raiz desc"_s,
};

// Runs once per root row of planoContaEstruturaInvalidaSql, with that row's company and
// classificacao_raiz. It commits each root on its own, so a later root's failure leaves the
// earlier roots revalidated.
inline const QStringList atualizaEstruturaSql{
    u"Begin"_s,
    u"norva_fis.pkg_conta_contabil.AtualizaEstruturaValida(:p_codigo_empresa"_s,
    u",:p_classificacao_raiz);"_s,
    u"Commit;"_s,
    u"End;"_s,
};

// The same inside a simulation, whose transaction is rolled back.
inline const QStringList atualizaEstruturaSimuladaSql{
    u"Begin"_s,
    u"norva_fis.pkg_conta_contabil.AtualizaEstruturaValida(:p_codigo_empresa"_s,
    u",:p_classificacao_raiz);"_s,
    u"End;"_s,
};

// A failed online posting's inconsistencies: stored in the table for review,
// then cleared.
inline const QStringList storeOnlineInconsistencies{
    u"BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"_s};
// Calls the package's reset and then deletes every row of the table, in one block, so the table is
// empty afterwards whatever the package call left in it.
inline const QStringList clearOnlineInconsistencies{
    u"BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO; END;"_s};

// The inconsistency table as the review lists it.
inline const QStringList inconsistenciasSql{
    u"select i.*,"_s,
    u"substr(i.descricao_erro, 1, 250) descricao"_s,
    u"from norva_fis.inconsistencia_contabilizacao i"_s,
    u"order by i.data,"_s,
    u"i.especie"_s,
};

// Rows with a NULL descricao_erro form one group of their own. Equal counts are ordered by
// description, so the list comes out in the same order on every read.
inline const QStringList tiposInconsistenciaSql{
    u"select i.descricao_erro, count(*) qtde"_s,
    u"from norva_fis.inconsistencia_contabilizacao i"_s,
    u"group by i.descricao_erro"_s,
    u"order by count(*) desc, i.descricao_erro"_s,
};

// What the session's last posting run posted: the run log's row that
// NORVA_FIS.PKG_CONTABILIZACAO.ULTIMA_EXECUCAO names, and the entries it
// numbers. Inside a simulation that is what the run would post; without a
// run that posted, nothing.
inline const QStringList lancamentosSql{
    u"select nvl(max(g.lancamentos_gerados), 0) lancamentos, nvl(max(g.total_debito), 0) valor"_s,
    u"from norva_fis.log_contabilizacao g"_s,
    u"where g.id_log = norva_fis.pkg_contabilizacao.ultima_execucao"_s,
};

// Per account: its debit and credit lines, and the entries with a line on it
// (an entry whose two lines share the account counts once).
inline const QStringList lancamentosPorContaSql{
    u"select classificacao, descricao, sum(debito) debito, sum(credito) credito,"_s,
    u"count(*) lancamentos, sum(valor) valor"_s,
    u"from (select c.classificacao, c.descricao, l.id_lancamento, l.valor,"_s,
    u"sum(case when i.natureza = 'D' then i.valor else 0 end) debito,"_s,
    u"sum(case when i.natureza = 'C' then i.valor else 0 end) credito"_s,
    u"from norva_fis.log_contabilizacao g"_s,
    u"join norva_fis.lancamento_contabil l"_s,
    u"on l.id_lancamento between g.primeiro_lancamento and g.ultimo_lancamento"_s,
    u"join norva_fis.lancamento_contabil_item i on i.id_lancamento = l.id_lancamento"_s,
    u"join norva_fis.conta_contabil c on c.codigo_empresa = i.codigo_empresa"_s,
    u"and c.codigo_conta_contabil = i.codigo_conta_contabil"_s,
    u"where g.id_log = norva_fis.pkg_contabilizacao.ultima_execucao"_s,
    u"group by c.classificacao, c.descricao, l.id_lancamento, l.valor)"_s,
    u"group by classificacao, descricao"_s,
    u"order by classificacao"_s,
};

// The lists of the processing screen, which a run's scope is chosen from.
inline const QStringList empresaSql{
    u"SELECT /*6033*/ * FROM("_s,
    u"SELECT CODIGO_EMPRESA,"_s,
    u"RAZAO_SOCIAL,"_s,
    u"to_char(CODIGO_EMPRESA,'00') || '-' || RAZAO_SOCIAL EMPRESA,"_s,
    u"CGC,"_s,
    u"INSCRICAO_ESTADUAL"_s,
    u"FROM NORVA_FIS.EMPRESA"_s,
    u"WHERE CODIGO_EMPRESA NOT IN ("_s,
    u"SELECT CODIGO_EMPRESA_FILIAL FROM NORVA_FIS.FILIAL WHERE CODIGO_EMPRESA <> CODIGO_EMPRESA_FILIAL AND COLIGADA = 0)"_s,
    u"ORDER BY RAZAO_SOCIAL"_s,
    u")"_s,
    u"WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM NORVA.EMPRESAS_PERMITIDAS)"_s,
};

// Affiliated branches (COLIGADA = 1) match the company through their own CODIGO_EMPRESA_FILIAL,
// non-affiliated ones (COLIGADA = 0) through their head CODIGO_EMPRESA. DECODE turns company 0
// into a match for every row. Both keep only companies in EMPRESAS_PERMITIDAS. The constant rows
// take keys 0 and 1, which the ID_FILIAL + 1 shift leaves to them. ordenar 0 lists the affiliated
// branches first; the rest, with the two constant rows, follow sorted by name.
inline const QStringList filialSql{
    u"SELECT /*6033*/ * FROM ("_s,
    u"SELECT (F.ID_FILIAL + 1) ID_FILIAL,"_s,
    u"F.CODIGO_EMPRESA,"_s,
    u"F.CODIGO_EMPRESA_FILIAL,"_s,
    u"F.CODIGO_FILIAL,"_s,
    u"'('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '||E.RAZAO_SOCIAL RAZAO_SOCIAL,"_s,
    u"0 ordenar"_s,
    u"FROM NORVA_FIS.FILIAL F,"_s,
    u"NORVA_FIS.EMPRESA E"_s,
    u"WHERE (F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA)"_s,
    u"AND (F.CODIGO_EMPRESA_FILIAL = DECODE(:CODIGO_EMPRESA,0,F.CODIGO_EMPRESA,:CODIGO_EMPRESA))"_s,
    u"AND F.CODIGO_EMPRESA_FILIAL IN (SELECT CODIGO_EMPRESA FROM NORVA.EMPRESAS_PERMITIDAS)"_s,
    u"AND COLIGADA = 1"_s,
    u"union all"_s,
    u"SELECT (F.ID_FILIAL + 1) ID_FILIAL,"_s,
    u"F.CODIGO_EMPRESA,"_s,
    u"F.CODIGO_EMPRESA_FILIAL,"_s,
    u"F.CODIGO_FILIAL,"_s,
    u"'('||TO_CHAR(F.CODIGO_FILIAL,'09')||') '||E.RAZAO_SOCIAL RAZAO_SOCIAL,"_s,
    u"1 ordenar"_s,
    u"FROM NORVA_FIS.FILIAL F,"_s,
    u"NORVA_FIS.EMPRESA E"_s,
    u"WHERE (F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA)"_s,
    u"AND (F.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,F.CODIGO_EMPRESA,:CODIGO_EMPRESA))"_s,
    u"AND F.CODIGO_EMPRESA_FILIAL IN (SELECT CODIGO_EMPRESA FROM NORVA.EMPRESAS_PERMITIDAS)"_s,
    u"AND COLIGADA = 0"_s,
    u"UNION ALL"_s,
    u"SELECT (1),(1),(1),(1), '<Matriz>', 1 FROM DUAL"_s,
    u"UNION ALL"_s,
    u"SELECT (0),(0),(0),(0), '<Todas>', 1 FROM DUAL"_s,
    u")"_s,
    u"ORDER BY ordenar,RAZAO_SOCIAL"_s,
};

// Origin 15 is offered only when config_norva's utiliza_ctb_custo is 1, with nvl counting a NULL
// as 0. The other listed ids are never offered. to_char with '00' keeps a sign position, so id 5
// shows as "( 05) " followed by the description. The "<Todas>" row carries origin 0, which the
// first branch excludes.
inline const QStringList origemSql{
    u"select /*6033*/ * from("_s,
    u"select '(' || to_char(id_origem,'00') ||')' || ' ' || descricao descricao,"_s,
    u"id_origem origem"_s,
    u"from norva_fis.origem"_s,
    u"where id_origem not in (0,9,15,99)"_s,
    u"union ALL"_s,
    u"select '(' || to_char(id_origem,'00') ||')' || ' ' || descricao descricao,"_s,
    u"id_origem origem"_s,
    u"from norva_fis.origem,"_s,
    u"norva.config_norva c"_s,
    u"where id_origem in (15)"_s,
    u"AND nvl(c.utiliza_ctb_custo,0) = 1"_s,
    u"UNION ALL"_s,
    u"select '<Todas>' descricao,"_s,
    u"0 origem"_s,
    u"from dual"_s,
    u")order by origem"_s,
};

// The company the screen offers first for a given one: the head company of a
// branch posted with it, else the company itself.
inline const QStringList preselecaoSql{
    u"SELECT CODIGO_EMPRESA FROM ("_s,
    u"SELECT CODIGO_EMPRESA"_s,
    u"FROM NORVA_FIS.FILIAL"_s,
    u"WHERE CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA"_s,
    u"AND COLIGADA = 0"_s,
    u"UNION ALL"_s,
    u"SELECT CODIGO_EMPRESA"_s,
    u"FROM NORVA_FIS.EMPRESA"_s,
    u"WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"_s,
    u") WHERE ROWNUM = 1"_s,
};

// Any row returned means the company appears as an affiliated (coligada = 1) branch of some filial
// row. No rows means it does not.
inline const QStringList filialColigadaSql{
    u"select /*6033*/ 1 from norva_fis.filial"_s,
    u"where codigo_empresa_filial = :codigo_empresa"_s,
    u"and coligada = 1"_s,
};

}  // namespace norva::posting::statements
