#include "PostingStatements.h"

#include <QStringList>

#include "PostingScope.h"

namespace norva::suite::posting::sql {

using namespace Qt::StringLiterals;

namespace {

const QString movementScope = PostingScope::condition(u"m"_s, u"DATA_MOVIMENTO"_s);
const QString entryScope = PostingScope::condition(u"l"_s, u"DATA_LANCAMENTO"_s);

// --- values as they are stored ---------------------------------------------
// A row written around the engine can hold anything the file can: a DATE that
// is no date, a number column with a text, a text longer than its column.
// SQLite's own view of the stored value (typeof, datetime) tells them apart;
// such a movement is reported with what it holds and never reaches the
// journal.

struct ValueRule {
    QString broken;       // condition on m
    QString description;  // text expression on m
};

// At least `length` + 1 characters, counted as both dialects count them.
QString longerThan(const QString& column, int length)
{
    return u"%1 LIKE '%2%'"_s.arg(column, QString(length + 1, u'_'));
}

// The modifier makes SQLite carry the text through a day count, so that a
// day a month does not have (31 February) comes back as another day.
const QString brokenDate = u"COALESCE(datetime(m.DATA_MOVIMENTO, '+0 days'), '-') <> m.DATA_MOVIMENTO"_s;
const QString brokenKey =
    u"typeof(m.CHAVE) <> 'integer' OR m.CHAVE >= 1000000000000 OR m.CHAVE <= -1000000000000"_s;

const ValueRule valueRules[] = {
    {brokenDate, u"'A data do movimento (' || m.DATA_MOVIMENTO || ') é inválida. '"_s},
    {u"typeof(m.VALOR) NOT IN ('integer', 'real', 'null') OR m.VALOR >= 10000000000000 "
     u"OR m.VALOR <= -10000000000000"_s,
     u"'O valor do movimento (' || m.VALOR || ') não é um número de até 13 dígitos inteiros. '"_s},
    {brokenKey, u"'A chave do movimento (' || m.CHAVE || ') não é um número inteiro de até 12 dígitos. '"_s},
    {u"typeof(m.ID_ORIGEM) <> 'integer'"_s, u"'A origem do movimento (' || m.ID_ORIGEM || ') não é um número. '"_s},
    {u"typeof(m.ID_FILIAL) NOT IN ('integer', 'null')"_s,
     u"'A filial do movimento (' || m.ID_FILIAL || ') não é um número. '"_s},
    {longerThan(u"m.ESPECIE"_s, 30), u"'A espécie do movimento tem mais de 30 caracteres. '"_s},
    {longerThan(u"m.DOCUMENTO"_s, 30), u"'O documento do movimento tem mais de 30 caracteres. '"_s},
    {longerThan(u"m.HISTORICO"_s, 200), u"'O histórico do movimento tem mais de 200 caracteres. '"_s},
    {u"m.SITUACAO NOT IN ('A', 'C')"_s, u"'A situação do movimento (' || m.SITUACAO || ') não é A nem C. '"_s},
};

// Never NULL, whatever the row holds.
QString brokenValues(bool broken)
{
    QString cases;
    for (const ValueRule& rule : valueRules)
        cases += u"WHEN "_s + rule.broken + u" THEN 1 "_s;
    return u"CASE "_s + cases + u"ELSE 0 END = "_s + (broken ? u"1"_s : u"0"_s);
}

const QString soundValues = brokenValues(false);

QString valueProblems()
{
    QStringList texts;
    for (const ValueRule& rule : valueRules)
        texts << u"CASE WHEN "_s + rule.broken + u" THEN "_s + rule.description + u" END"_s;
    return u"TRIM("_s + texts.join(u" || "_s) + u")"_s;
}

// --- the journal and the fiscal years --------------------------------------

// Whether a movement is posted is told by the journal alone, so the two can
// never disagree.
const QString posted = u"EXISTS (SELECT 1 FROM NORVA_FIS.LANCAMENTO_CONTABIL p "
                       u"WHERE p.ID_INTEGRACAO_CONTABIL = m.ID_INTEGRACAO_CONTABIL)"_s;

// Whether a day of a company's books lies in a closed fiscal year.
QString inClosedYear(const QString& alias, const QString& dateColumn)
{
    return u"EXISTS (SELECT 1 FROM NORVA_FIS.CONFIGURACAO_EXERCICIO c "
           u"WHERE c.CODIGO_EMPRESA = %1.CODIGO_EMPRESA AND c.DATA_INICIO <= %1.%2 "
           u"AND c.DATA_FINAL >= TRUNC(%1.%2) AND EXISTS (SELECT 1 FROM NORVA_FIS.ENCERRAMENTO_EXERCICIO e "
           u"WHERE e.ID_CONFIGURACAO_EXERCICIO = c.ID_CONFIGURACAO_EXERCICIO AND e.DATA_CANCELAMENTO IS NULL))"_s.arg(
               alias, dateColumn);
}

// Accounts that take postings. Uncorrelated, so it is read once per statement.
const QString postable = u"(SELECT v.CODIGO_CONTA_CONTABIL FROM NORVA_FIS.CONTA_CONTABIL v "
                         u"WHERE v.CODIGO_EMPRESA = :codigo_empresa AND v.ATIVA = 1 AND v.TIPO = 'A' "
                         u"AND v.ESTRUTURA_VALIDA = 1)"_s;

// A branch takes the movements of the company it is posted with: its head
// company, or itself when it is an affiliate with books of its own.
const QString branchOfCompany = u"(m.ID_FILIAL IS NULL OR m.ID_FILIAL IN (SELECT f.ID_FILIAL FROM NORVA_FIS.FILIAL f "
                                u"WHERE f.COLIGADA = 0 AND f.CODIGO_EMPRESA = :codigo_empresa "
                                u"OR f.COLIGADA = 1 AND f.CODIGO_EMPRESA_FILIAL = :codigo_empresa))"_s;

QString accountProblem(const QString& side, const QString& column, const QString& account)
{
    const QString name = u"'Conta de %1 ' || %2.CLASSIFICACAO || "_s.arg(side, account);
    return u"CASE WHEN %2 IS NULL THEN 'Conta de %1 não informada. ' "
           u"WHEN %3.CODIGO_CONTA_CONTABIL IS NULL THEN 'Conta de %1 ' || %2 || ' não cadastrada. ' "
           u"WHEN %3.ATIVA <> 1 THEN %4' inativa. ' "
           u"WHEN %3.TIPO <> 'A' THEN %4' é sintética e não recebe lançamentos. ' "
           u"WHEN %3.ESTRUTURA_VALIDA <> 1 THEN %4' tem estrutura inválida no plano de contas. ' END"_s.arg(
               side, column, account, name);
}

}  // namespace

const QString intoInconsistencies =
    u"INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
    u"(CODIGO_EMPRESA, CHAVE, ESPECIE, DOCUMENTO, DATA, DESCRICAO_ERRO, ID_INTEGRACAO_CONTABIL) "_s;

// --- the checks, each a query in the column order of the inconsistency table

namespace {

QString invalidValuesWhere(const QString& days)
{
    return u"SELECT m.CODIGO_EMPRESA, CASE WHEN "_s + brokenKey + u" THEN NULL ELSE m.CHAVE END, "
           u"SUBSTR(m.ESPECIE, 1, 30), SUBSTR(m.DOCUMENTO, 1, 30), CASE WHEN "_s + brokenDate +
           u" THEN NULL ELSE m.DATA_MOVIMENTO END, "_s + valueProblems() +
           u", m.ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.INTEGRACAO_CONTABIL m WHERE "_s +
           PostingScope::conditionWithoutDate(u"m"_s) + u" AND "_s + days + u" AND m.SITUACAO <> 'C' AND "_s +
           brokenValues(true);
}

}  // namespace

// Over the whole run, and over the texts that sort before or after every
// date, so that a movement whose date is no date is reported by every run of
// its books instead of by none. Each part is a range of the period index.
const QString invalidValues =
    invalidValuesWhere(u"m.DATA_MOVIMENTO >= :periodo_inicial AND m.DATA_MOVIMENTO < :periodo_limite"_s) +
    u" UNION ALL "_s + invalidValuesWhere(u"m.DATA_MOVIMENTO < '0000-01-01 00:00:00'"_s) + u" UNION ALL "_s +
    invalidValuesWhere(u"m.DATA_MOVIMENTO > '9999-12-31 23:59:59'"_s);

// A branch company posted with its head company has no books of its own (the
// screens do not offer it): its movements would never be posted. The head
// company's runs that cover the branch report them.
const QString underBranchCompany =
    u"SELECT m.CODIGO_EMPRESA, m.CHAVE, m.ESPECIE, m.DOCUMENTO, m.DATA_MOVIMENTO, "
    u"'O movimento está na empresa ' || m.CODIGO_EMPRESA || ', filial ' || f.ID_FILIAL || ' da empresa ' || "
    u"f.CODIGO_EMPRESA || ' e contabilizada com ela: ele deve estar na empresa ' || f.CODIGO_EMPRESA || "
    u"' com a filial ' || f.ID_FILIAL || '.', m.ID_INTEGRACAO_CONTABIL "
    u"FROM NORVA_FIS.FILIAL f JOIN NORVA_FIS.INTEGRACAO_CONTABIL m ON m.CODIGO_EMPRESA = f.CODIGO_EMPRESA_FILIAL "
    u"WHERE f.CODIGO_EMPRESA = :codigo_empresa AND f.COLIGADA = 0 AND f.CODIGO_EMPRESA_FILIAL <> :codigo_empresa "
    u"AND (:chave_filial = 0 OR f.ID_FILIAL = :chave_filial - 1) AND (:id_origem = 0 OR m.ID_ORIGEM = :id_origem) "
    u"AND m.DATA_MOVIMENTO >= :periodo_inicial AND m.DATA_MOVIMENTO < :periodo_limite AND m.SITUACAO = 'A'"_s;

// Movements of a period part that are not posted and cannot be, each with
// all of its problems in one description. The costly check of the stored
// values comes last, so that it runs only for the few rows with a problem.
const QString pendingProblems =
    u"SELECT m.CODIGO_EMPRESA, m.CHAVE, m.ESPECIE, m.DOCUMENTO, m.DATA_MOVIMENTO, "
    u"TRIM(CASE WHEN :exercicio_encerrado = 1 THEN 'A data do movimento pertence a um exercício encerrado. ' END "
    u"|| CASE WHEN :sem_exercicio = 1 THEN "
    u"'A data do movimento não pertence a nenhum exercício configurado da empresa. ' END "
    u"|| CASE WHEN m.VALOR IS NULL OR m.VALOR <= 0 THEN 'O valor do movimento deve ser maior que zero. ' END "
    u"|| CASE WHEN NOT "_s + branchOfCompany +
    u" THEN 'A filial ' || m.ID_FILIAL || ' não pertence à empresa ' || m.CODIGO_EMPRESA || '. ' END "
    u"|| "_s + accountProblem(u"débito"_s, u"m.CONTA_DEBITO"_s, u"d"_s) + u" || "_s +
    accountProblem(u"crédito"_s, u"m.CONTA_CREDITO"_s, u"c"_s) +
    u" || CASE WHEN m.CONTA_DEBITO = m.CONTA_CREDITO THEN 'As contas de débito e de crédito são a mesma. ' END"
    u"), m.ID_INTEGRACAO_CONTABIL "
    u"FROM NORVA_FIS.INTEGRACAO_CONTABIL m "
    u"LEFT JOIN NORVA_FIS.CONTA_CONTABIL d ON d.CODIGO_EMPRESA = m.CODIGO_EMPRESA "
    u"AND d.CODIGO_CONTA_CONTABIL = m.CONTA_DEBITO "
    u"LEFT JOIN NORVA_FIS.CONTA_CONTABIL c ON c.CODIGO_EMPRESA = m.CODIGO_EMPRESA "
    u"AND c.CODIGO_CONTA_CONTABIL = m.CONTA_CREDITO "
    u"WHERE "_s + movementScope + u" AND m.SITUACAO = 'A' AND NOT "_s + posted +
    u" AND (:exercicio_encerrado = 1 OR :sem_exercicio = 1 OR m.VALOR IS NULL OR m.VALOR <= 0 OR NOT "_s +
    branchOfCompany + u" OR m.CONTA_DEBITO IS NULL OR m.CONTA_DEBITO NOT IN "_s + postable +
    u" OR m.CONTA_CREDITO IS NULL OR m.CONTA_CREDITO NOT IN "_s + postable +
    u" OR m.CONTA_DEBITO = m.CONTA_CREDITO) AND "_s + soundValues;

namespace {

// Where the entry of a movement stands, for a text that sends the user there.
const QString entryPlace =
    u"'lançamento ' || p.ID_LANCAMENTO || ' de ' || TO_CHAR(p.DATA_LANCAMENTO, 'DD/MM/YYYY') || ' (empresa ' || "
    u"p.CODIGO_EMPRESA || ', ' || CASE WHEN p.ID_FILIAL IS NULL THEN 'matriz' ELSE 'filial ' || p.ID_FILIAL END || "
    u"', origem ' || p.ID_ORIGEM || ')'"_s;

}  // namespace

// Run after the open parts' own postings are removed: an entry that is left
// was posted under another company, branch, origin or date. The stored values
// are not looked at: the text names the entry, not the movement's values.
const QString postedElsewhere =
    u"SELECT m.CODIGO_EMPRESA, m.CHAVE, m.ESPECIE, m.DOCUMENTO, m.DATA_MOVIMENTO, "
    u"'O movimento já foi contabilizado no ' || "_s + entryPlace + u" || CASE WHEN "_s +
    inClosedYear(u"p"_s, u"DATA_LANCAMENTO"_s) +
    u" THEN ', num exercício encerrado, e foi alterado depois; aquele lançamento permanece e o movimento não é "
    u"contabilizado de novo.' ELSE ', com empresa, filial, origem ou data diferentes das atuais. Contabilize de "
    u"novo o período daquele lançamento para removê-lo e depois este.' END, m.ID_INTEGRACAO_CONTABIL "
    u"FROM NORVA_FIS.INTEGRACAO_CONTABIL m "
    u"JOIN NORVA_FIS.LANCAMENTO_CONTABIL p ON p.ID_INTEGRACAO_CONTABIL = m.ID_INTEGRACAO_CONTABIL "
    u"WHERE "_s + movementScope + u" AND m.SITUACAO = 'A'"_s;

namespace {

const QString valueChanged = u"COALESCE(m.VALOR, 0) <> l.VALOR"_s;
const QString moved = u"(m.CODIGO_EMPRESA <> l.CODIGO_EMPRESA OR COALESCE(m.ID_FILIAL, 0) <> COALESCE(l.ID_FILIAL, 0) "
                      u"OR m.ID_ORIGEM <> l.ID_ORIGEM OR CASE WHEN "_s + brokenDate +
                      u" THEN 1 WHEN TRUNC(m.DATA_MOVIMENTO) <> TRUNC(l.DATA_LANCAMENTO) THEN 1 ELSE 0 END = 1)"_s;
const QString accountsChanged =
    u"EXISTS (SELECT 1 FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM i WHERE i.ID_LANCAMENTO = l.ID_LANCAMENTO "
    u"AND i.CODIGO_CONTA_CONTABIL <> COALESCE(CASE i.NATUREZA WHEN 'D' THEN m.CONTA_DEBITO "
    u"ELSE m.CONTA_CREDITO END, -1))"_s;

}  // namespace

// Entries of closed fiscal years whose movement changed since. A movement moved
// into an open part of this run is reported there, as posted elsewhere.
const QString changedAfterClosing =
    u"SELECT l.CODIGO_EMPRESA, l.CHAVE, l.ESPECIE, l.DOCUMENTO, l.DATA_LANCAMENTO, "
    u"'O movimento mudou depois do encerramento do exercício em que foi contabilizado: ' || TRIM("
    u"CASE WHEN m.SITUACAO <> 'A' THEN 'foi cancelado. ' END || CASE WHEN "_s + valueChanged +
    u" THEN 'o valor passou de ' || l.VALOR || ' a ' || m.VALOR || '. ' END || CASE WHEN "_s + moved +
    u" THEN 'a empresa, a filial, a origem ou a data mudou. ' END || CASE WHEN "_s + accountsChanged +
    u" THEN 'as contas mudaram. ' END) || ' O lançamento ' || l.ID_LANCAMENTO || ' de ' || "
    u"TO_CHAR(l.DATA_LANCAMENTO, 'DD/MM/YYYY') || ' permanece como foi contabilizado.', l.ID_INTEGRACAO_CONTABIL "
    u"FROM NORVA_FIS.LANCAMENTO_CONTABIL l "
    u"JOIN NORVA_FIS.INTEGRACAO_CONTABIL m ON m.ID_INTEGRACAO_CONTABIL = l.ID_INTEGRACAO_CONTABIL "
    u"WHERE "_s + entryScope + u" AND (m.SITUACAO <> 'A' OR "_s + valueChanged + u" OR "_s + moved + u" OR "_s +
    accountsChanged + u") AND CASE WHEN m.SITUACAO <> 'A' THEN 0 WHEN "_s + brokenValues(true) + u" THEN 0 WHEN "_s +
    PostingScope::wholeRun(u"m"_s, u"DATA_MOVIMENTO"_s) + u" AND NOT "_s +
    inClosedYear(u"m"_s, u"DATA_MOVIMENTO"_s) + u" THEN 1 ELSE 0 END = 0"_s;

// --- removing and posting --------------------------------------------------

// Removing earlier postings goes by the entries' own copy of the scope
// columns, so that a first run finds nothing to remove at index speed.
const QString countRemovals =
    u"SELECT COUNT(*), COUNT(CASE WHEN m.SITUACAO <> 'A' THEN 1 END) FROM NORVA_FIS.LANCAMENTO_CONTABIL l "
    u"JOIN NORVA_FIS.INTEGRACAO_CONTABIL m ON m.ID_INTEGRACAO_CONTABIL = l.ID_INTEGRACAO_CONTABIL WHERE "_s +
    entryScope;
const QString removeLines = u"DELETE NORVA_FIS.LANCAMENTO_CONTABIL_ITEM WHERE ID_LANCAMENTO IN "
                            u"(SELECT l.ID_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_CONTABIL l WHERE "_s +
                            entryScope + u")"_s;
const QString removeEntries = u"DELETE NORVA_FIS.LANCAMENTO_CONTABIL WHERE ID_LANCAMENTO IN "
                              u"(SELECT l.ID_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_CONTABIL l WHERE "_s +
                              entryScope + u")"_s;

// An entry is dated by the day: for the sound date texts that reach it,
// SQLite's start of the day is TRUNC's result in the engine's own form, at a
// fraction of its cost. A movement posted elsewhere is left out only
// when the check found one: otherwise the journal's unique key on the
// movement is the cheaper guard against posting anything twice.
QString postEntries(bool somePostedElsewhere)
{
    return u"INSERT INTO NORVA_FIS.LANCAMENTO_CONTABIL (ID_INTEGRACAO_CONTABIL, CODIGO_EMPRESA, ID_FILIAL, ID_ORIGEM, "
           u"DATA_LANCAMENTO, ESPECIE, CHAVE, DOCUMENTO, HISTORICO, VALOR, USUARIO, DATA_GERACAO) "
           u"SELECT m.ID_INTEGRACAO_CONTABIL, m.CODIGO_EMPRESA, m.ID_FILIAL, m.ID_ORIGEM, "
           u"datetime(m.DATA_MOVIMENTO, 'start of day'), m.ESPECIE, m.CHAVE, m.DOCUMENTO, m.HISTORICO, m.VALOR, "
           u":usuario, :data_geracao "
           u"FROM NORVA_FIS.INTEGRACAO_CONTABIL m WHERE "_s +
           movementScope + u" AND m.SITUACAO = 'A' AND "_s + soundValues + u" AND m.VALOR > 0 AND m.CONTA_DEBITO IN "_s +
           postable + u" AND m.CONTA_CREDITO IN "_s + postable + u" AND m.CONTA_DEBITO <> m.CONTA_CREDITO AND "_s +
           branchOfCompany + (somePostedElsewhere ? u" AND NOT "_s + posted : QString());
}

const QString postLines =
    u"INSERT INTO NORVA_FIS.LANCAMENTO_CONTABIL_ITEM (ID_LANCAMENTO, ID_INTEGRACAO_CONTABIL, CODIGO_EMPRESA, "
    u"CODIGO_CONTA_CONTABIL, NATUREZA, VALOR) "
    u"SELECT l.ID_LANCAMENTO, l.ID_INTEGRACAO_CONTABIL, l.CODIGO_EMPRESA, "
    u"CASE n.NATUREZA WHEN 'D' THEN m.CONTA_DEBITO ELSE m.CONTA_CREDITO END, n.NATUREZA, l.VALOR "
    u"FROM NORVA_FIS.LANCAMENTO_CONTABIL l "
    u"JOIN NORVA_FIS.INTEGRACAO_CONTABIL m ON m.ID_INTEGRACAO_CONTABIL = l.ID_INTEGRACAO_CONTABIL "
    u"CROSS JOIN (SELECT 'D' NATUREZA FROM DUAL UNION ALL SELECT 'C' FROM DUAL) n "
    u"WHERE l.ID_LANCAMENTO > :ultimo_lancamento"_s;

// In number order, the cheapest way through the new rows.
const QString postedEntries =
    u"SELECT COUNT(*) FROM NORVA_FIS.LANCAMENTO_CONTABIL WHERE ID_LANCAMENTO > :ultimo_lancamento"_s;
const QString postedTotals =
    u"SELECT NVL(SUM(CASE NATUREZA WHEN 'D' THEN VALOR END), 0), NVL(SUM(CASE NATUREZA WHEN 'C' THEN VALOR END), 0) "
    u"FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM WHERE ID_LANCAMENTO_ITEM > :ultimo_item"_s;

}  // namespace norva::suite::posting::sql
