#include "PostingStatements.h"

#include <QStringList>

#include "PostingScope.h"

namespace norva::suite::posting::sql {

using namespace Qt::StringLiterals;

namespace {

const QString movementScope = PostingScope::condition(u"m"_s, u"DATA_MOVIMENTO"_s);
const QString entryScope = PostingScope::condition(u"l"_s, u"DATA_LANCAMENTO"_s);
const QString movementInRun = PostingScope::wholeRun(u"m"_s, u"DATA_MOVIMENTO"_s);

// --- texts the user reads --------------------------------------------------

QString shownDate(const QString& column)
{
    return u"TO_CHAR(%1, 'DD/MM/YYYY')"_s.arg(column);
}

// As an amount is written in Brazil: 28.026,49.
QString shownAmount(const QString& column)
{
    return u"TRANSLATE(TO_CHAR(%1, 'FM999,999,999,999,990.00'), ',.', '.,')"_s.arg(column);
}

// A stored value inside a description, cut to a few words: the description
// has a column of its own to fit in, whatever a row written around the
// engine holds. Both branches are texts, as Oracle's CASE requires for a
// NUMBER or DATE column too.
QString shownValue(const QString& column)
{
    return u"CASE WHEN LENGTH(%1) > 40 THEN SUBSTR(%1, 1, 40) || '... (' || LENGTH(%1) || ' caracteres)' "
           u"ELSE SUBSTR(%1, 1, 40) END"_s.arg(column);
}

// Where an entry or a movement is kept: "empresa 1, matriz, origem 2".
QString place(const QString& alias)
{
    return u"'empresa ' || %1.CODIGO_EMPRESA || ', ' || CASE WHEN %1.ID_FILIAL IS NULL THEN 'matriz' "
           u"ELSE 'filial ' || %2 END || ', origem ' || %3"_s.arg(alias, shownValue(alias + u".ID_FILIAL"_s),
                                                              shownValue(alias + u".ID_ORIGEM"_s));
}

// "O lançamento 12 de 10/02/2025, valor 28.026,49": what names an entry to
// the accountant.
QString entryNamed(const QString& alias)
{
    return u"'O lançamento ' || %1.ID_LANCAMENTO || ' de ' || %2 || ', valor ' || %3"_s.arg(
        alias, shownDate(alias + u".DATA_LANCAMENTO"_s), shownAmount(alias + u".VALOR"_s));
}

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
const QString valueOutOfRange = u"typeof(m.VALOR) NOT IN ('integer', 'real', 'null') OR m.VALOR >= 10000000000000 "
                                u"OR m.VALOR <= -10000000000000"_s;

// A value with a fraction of a cent would be rounded on its way into the
// journal: away to nothing (0.004), or beyond its column (9999999999999.996).
// Reported instead, so that no amount changes unseen.
const QString fractionOfACent =
    u"typeof(m.VALOR) = 'real' AND m.VALOR < 10000000000000 AND m.VALOR > -10000000000000 "
    u"AND ROUND(m.VALOR, 2) <> m.VALOR"_s;

const ValueRule valueRules[] = {
    {brokenDate, u"'A data do movimento (' || "_s + shownValue(u"m.DATA_MOVIMENTO"_s) + u" || ') é inválida. '"_s},
    {valueOutOfRange, u"'O valor do movimento (' || "_s + shownValue(u"m.VALOR"_s) +
                          u" || ') não é um número de até 13 dígitos inteiros. '"_s},
    {fractionOfACent, u"'O valor do movimento (' || printf('%.16g', m.VALOR) || ') tem frações de centavo. '"_s},
    {brokenKey, u"'A chave do movimento (' || "_s + shownValue(u"m.CHAVE"_s) +
                    u" || ') não é um número inteiro de até 12 dígitos. '"_s},
    {u"typeof(m.ID_ORIGEM) <> 'integer'"_s,
     u"'A origem do movimento (' || "_s + shownValue(u"m.ID_ORIGEM"_s) + u" || ') não é um número. '"_s},
    {u"typeof(m.ID_FILIAL) NOT IN ('integer', 'null')"_s,
     u"'A filial do movimento (' || "_s + shownValue(u"m.ID_FILIAL"_s) + u" || ') não é um número. '"_s},
    {longerThan(u"m.ESPECIE"_s, 30), u"'A espécie do movimento tem mais de 30 caracteres. '"_s},
    {longerThan(u"m.DOCUMENTO"_s, 30), u"'O documento do movimento tem mais de 30 caracteres. '"_s},
    {longerThan(u"m.HISTORICO"_s, 200), u"'O histórico do movimento tem mais de 200 caracteres. '"_s},
    {u"m.SITUACAO NOT IN ('A', 'C')"_s,
     u"'A situação do movimento (' || "_s + shownValue(u"m.SITUACAO"_s) + u" || ') não é A nem C. '"_s},
};

// Never NULL, whatever the row holds.
QString brokenValuesCondition()
{
    QString cases;
    for (const ValueRule& rule : valueRules)
        cases += u"WHEN "_s + rule.broken + u" THEN 1 "_s;
    return u"CASE "_s + cases + u"ELSE 0 END = 1"_s;
}

const QString brokenValues = brokenValuesCondition();

// Gathered once per run by collectInvalidMovements: a look-up instead of the
// rules above for every movement the run posts.
const QString soundValues = u"m.ID_INTEGRACAO_CONTABIL NOT IN "
                            u"(SELECT v.ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.MOVIMENTO_INVALIDO v)"_s;

QString valueProblems()
{
    QStringList texts;
    for (const ValueRule& rule : valueRules)
        texts << u"CASE WHEN "_s + rule.broken + u" THEN "_s + rule.description + u" END"_s;
    return u"TRIM("_s + texts.join(u" || "_s) + u")"_s;
}

// The identifying columns of a movement, each as the inconsistency table can
// take it whatever the row holds.
const QString movementColumns = u"m.CODIGO_EMPRESA, CASE WHEN "_s + brokenKey +
                                u" THEN NULL ELSE m.CHAVE END, SUBSTR(m.ESPECIE, 1, 30), SUBSTR(m.DOCUMENTO, 1, 30), "
                                u"CASE WHEN "_s + brokenDate + u" THEN NULL ELSE m.DATA_MOVIMENTO END"_s;

// --- the journal and the fiscal calendar -----------------------------------

// Whether a movement is posted is told by the journal alone, so the two can
// never disagree.
const QString posted = u"EXISTS (SELECT 1 FROM NORVA_FIS.LANCAMENTO_CONTABIL p "
                       u"WHERE p.ID_INTEGRACAO_CONTABIL = m.ID_INTEGRACAO_CONTABIL)"_s;

// A day of a company's books (`day` a whole day) is closed when a closing in
// force is dated on or after it or lies in a fiscal year that holds the day,
// as FiscalCalendar says it, which takes the years' days whatever their time.
QString closedDay(const QString& company, const QString& day)
{
    return u"EXISTS (SELECT 1 FROM NORVA_FIS.ENCERRAMENTO_EXERCICIO enc JOIN NORVA_FIS.CONFIGURACAO_EXERCICIO exe "
           u"ON exe.ID_CONFIGURACAO_EXERCICIO = enc.ID_CONFIGURACAO_EXERCICIO WHERE exe.CODIGO_EMPRESA = %1 "
           u"AND enc.DATA_CANCELAMENTO IS NULL AND (enc.DATA_BASE >= %2 OR TRUNC(exe.DATA_INICIO) <= %2 "
           u"AND exe.DATA_FINAL >= %2))"_s.arg(company, day);
}

QString inFiscalYear(const QString& company, const QString& day)
{
    return u"EXISTS (SELECT 1 FROM NORVA_FIS.CONFIGURACAO_EXERCICIO ano WHERE ano.CODIGO_EMPRESA = %1 "
           u"AND TRUNC(ano.DATA_INICIO) <= %2 AND ano.DATA_FINAL >= %2)"_s.arg(company, day);
}

QString openDay(const QString& company, const QString& day)
{
    return u"(NOT "_s + closedDay(company, day) + u" AND "_s + inFiscalYear(company, day) + u")"_s;
}

const QString movementDay = u"TRUNC(m.DATA_MOVIMENTO)"_s;
const QString movementDayIsOpen = openDay(u"m.CODIGO_EMPRESA"_s, movementDay);
const QString movementDayIsClosed = closedDay(u"m.CODIGO_EMPRESA"_s, movementDay);

// The movement of an entry l of an open part, when that entry stays: the
// movement is active but its day cannot be posted, or it has no valid day.
// The common case, a movement unchanged since it was posted, is told first at
// the cost of a comparison.
const QString keptMovement =
    u"(m.SITUACAO <> 'C' AND CASE WHEN m.DATA_MOVIMENTO = l.DATA_LANCAMENTO AND m.CODIGO_EMPRESA = :codigo_empresa "
    u"THEN 0 WHEN "_s +
    brokenDate +
    u" THEN 1 WHEN m.CODIGO_EMPRESA = :codigo_empresa AND m.DATA_MOVIMENTO >= :data_inicial "
    u"AND m.DATA_MOVIMENTO < :data_limite THEN 0 WHEN "_s +
    movementDayIsOpen + u" THEN 0 ELSE 1 END = 1)"_s;

// Why the entry `alias` of the movement m stays (see keptMovement).
QString keptDescription(const QString& alias)
{
    return entryNamed(alias) + u" || ', permanece: o movimento ' || CASE WHEN "_s + brokenDate +
           u" THEN 'tem a data inválida ' || "_s + shownValue(u"m.DATA_MOVIMENTO"_s) +
           u" ELSE 'está agora em ' || "_s + shownDate(u"m.DATA_MOVIMENTO"_s) + u" || ' (' || "_s + place(u"m"_s) +
           u" || '), ' || CASE WHEN "_s + movementDayIsClosed +
           u" THEN 'num período encerrado' ELSE 'num dia sem exercício configurado da empresa' END END || "
           u"'. O lançamento será movido quando o movimento puder ser contabilizado.'"_s;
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
           u"WHEN %3.CODIGO_CONTA_CONTABIL IS NULL THEN 'Conta de %1 ' || %5 || ' não cadastrada. ' "
           u"WHEN %3.ATIVA <> 1 THEN %4' inativa. ' "
           u"WHEN %3.TIPO <> 'A' THEN %4' é sintética e não recebe lançamentos. ' "
           u"WHEN %3.ESTRUTURA_VALIDA <> 1 THEN %4' tem estrutura inválida no plano de contas. ' END"_s.arg(
               side, column, account, name, shownValue(column));
}

}  // namespace

const QString intoInconsistencies =
    u"INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
    u"(CODIGO_EMPRESA, CHAVE, ESPECIE, DOCUMENTO, DATA, DESCRICAO_ERRO, ID_INTEGRACAO_CONTABIL) "_s;

// --- the checks, each a query in the column order of the inconsistency table

namespace {

QString yearNamed(const QString& alias)
{
    return u"%1.IDENTIFICADOR || ' (' || %2 || ' a ' || %3 || ')'"_s.arg(
        alias, shownDate(alias + u".DATA_INICIO"_s), shownDate(alias + u".DATA_FINAL"_s));
}

const QString meanwhile = u" Enquanto isso, os dias que um encerramento cobre continuam encerrados: nada é "
                          u"contabilizado nem removido neles."_s;

}  // namespace

// What the fiscal years say is then not acted on where it contradicts a
// closing: FiscalCalendar keeps the closed days closed.
const QString configurationErrors =
    u"SELECT a.CODIGO_EMPRESA, NULL, NULL, a.IDENTIFICADOR, GREATEST(a.DATA_INICIO, b.DATA_INICIO), "
    u"'Os exercícios ' || "_s +
    yearNamed(u"a"_s) + u" || ' e ' || "_s + yearNamed(u"b"_s) +
    u" || ' se sobrepõem: corrija o cadastro dos exercícios.' || '"_s + meanwhile +
    u"', NULL FROM NORVA_FIS.CONFIGURACAO_EXERCICIO a JOIN NORVA_FIS.CONFIGURACAO_EXERCICIO b "
    u"ON b.CODIGO_EMPRESA = a.CODIGO_EMPRESA AND b.ID_CONFIGURACAO_EXERCICIO > a.ID_CONFIGURACAO_EXERCICIO "
    u"AND b.DATA_INICIO <= a.DATA_FINAL AND a.DATA_INICIO <= b.DATA_FINAL "
    u"WHERE a.CODIGO_EMPRESA = :codigo_empresa AND GREATEST(a.DATA_INICIO, b.DATA_INICIO) < :periodo_limite "
    u"AND LEAST(a.DATA_FINAL, b.DATA_FINAL) >= :periodo_inicial "
    u"UNION ALL "
    u"SELECT y.CODIGO_EMPRESA, NULL, NULL, y.IDENTIFICADOR, k.DATA_BASE, "
    u"'O encerramento do exercício ' || "_s +
    yearNamed(u"y"_s) + u" || ' tem a data-base ' || "_s + shownDate(u"k.DATA_BASE"_s) +
    u" || ', fora do exercício: corrija o cadastro dos exercícios.' || '"_s + meanwhile +
    u"', NULL FROM NORVA_FIS.ENCERRAMENTO_EXERCICIO k JOIN NORVA_FIS.CONFIGURACAO_EXERCICIO y "
    u"ON y.ID_CONFIGURACAO_EXERCICIO = k.ID_CONFIGURACAO_EXERCICIO "
    u"WHERE y.CODIGO_EMPRESA = :codigo_empresa AND k.DATA_CANCELAMENTO IS NULL "
    u"AND (k.DATA_BASE < y.DATA_INICIO OR k.DATA_BASE > y.DATA_FINAL) "
    u"AND GREATEST(y.DATA_FINAL, k.DATA_BASE) >= :periodo_inicial"_s;

namespace {

QString invalidWhere(const QString& days)
{
    return u"SELECT m.ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.INTEGRACAO_CONTABIL m WHERE "_s +
           PostingScope::conditionWithoutDate(u"m"_s) + u" AND "_s + days + u" AND m.SITUACAO <> 'C' AND "_s +
           brokenValues;
}

}  // namespace

const QString clearInvalidMovements = u"DELETE NORVA_FIS.MOVIMENTO_INVALIDO"_s;

// Over the whole run, and over the texts that sort before or after every
// date, so that a movement whose date is no date is reported by every run of
// its books instead of by none. Each part is a range of the period index.
const QString collectInvalidMovements =
    u"INSERT INTO NORVA_FIS.MOVIMENTO_INVALIDO (ID_INTEGRACAO_CONTABIL) "_s +
    invalidWhere(u"m.DATA_MOVIMENTO >= :periodo_inicial AND m.DATA_MOVIMENTO < :periodo_limite"_s) +
    u" UNION ALL "_s + invalidWhere(u"m.DATA_MOVIMENTO < '0000-01-01 00:00:00'"_s) + u" UNION ALL "_s +
    invalidWhere(u"m.DATA_MOVIMENTO > '9999-12-31 23:59:59'"_s);

const QString invalidValues = u"SELECT "_s + movementColumns + u", "_s + valueProblems() +
                              u", m.ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.MOVIMENTO_INVALIDO v "
                              u"JOIN NORVA_FIS.INTEGRACAO_CONTABIL m "
                              u"ON m.ID_INTEGRACAO_CONTABIL = v.ID_INTEGRACAO_CONTABIL"_s;

// A branch company posted with its head company has no books of its own (the
// screens do not offer it): its movements would never be posted. The head
// company's runs that cover the branch report them.
const QString underBranchCompany =
    u"SELECT "_s + movementColumns +
    u", 'O movimento está na empresa ' || m.CODIGO_EMPRESA || ', filial ' || f.ID_FILIAL || ' da empresa ' || "
    u"f.CODIGO_EMPRESA || ' e contabilizada com ela: ele deve estar na empresa ' || f.CODIGO_EMPRESA || "
    u"' com a filial ' || f.ID_FILIAL || '.', m.ID_INTEGRACAO_CONTABIL "
    u"FROM NORVA_FIS.FILIAL f JOIN NORVA_FIS.INTEGRACAO_CONTABIL m ON m.CODIGO_EMPRESA = f.CODIGO_EMPRESA_FILIAL "
    u"WHERE f.CODIGO_EMPRESA = :codigo_empresa AND f.COLIGADA = 0 AND f.CODIGO_EMPRESA_FILIAL <> :codigo_empresa "
    u"AND (:chave_filial = 0 OR f.ID_FILIAL = :chave_filial - 1) AND (:id_origem = 0 OR m.ID_ORIGEM = :id_origem) "
    u"AND m.DATA_MOVIMENTO >= :periodo_inicial AND m.DATA_MOVIMENTO < :periodo_limite AND m.SITUACAO = 'A'"_s;

const QString keptEntries =
    u"SELECT l.CODIGO_EMPRESA, l.CHAVE, l.ESPECIE, l.DOCUMENTO, l.DATA_LANCAMENTO, "_s + keptDescription(u"l"_s) +
    u", l.ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.LANCAMENTO_CONTABIL l "
    u"JOIN NORVA_FIS.INTEGRACAO_CONTABIL m ON m.ID_INTEGRACAO_CONTABIL = l.ID_INTEGRACAO_CONTABIL "
    u"WHERE "_s +
    entryScope + u" AND "_s + keptMovement;

namespace {

// Where the entry of a movement stands, for a text that sends the user there.
const QString entryPlace = u"'lançamento ' || p.ID_LANCAMENTO || ' de ' || "_s +
                           shownDate(u"p.DATA_LANCAMENTO"_s) + u" || ' (' || "_s + place(u"p"_s) + u" || ')'"_s;

const QString notPostedAgain = u"; aquele lançamento permanece e o movimento não é contabilizado de novo.'"_s;

}  // namespace

// An entry on an open day inside the run is reported by keptEntries; one on a
// closed day by changedAfterClosing.
const QString keptEntriesOfMovements =
    u"SELECT p.CODIGO_EMPRESA, p.CHAVE, p.ESPECIE, p.DOCUMENTO, p.DATA_LANCAMENTO, CASE WHEN "_s +
    inFiscalYear(u"p.CODIGO_EMPRESA"_s, u"p.DATA_LANCAMENTO"_s) + u" THEN "_s + keptDescription(u"p"_s) +
    u" ELSE 'O movimento já foi contabilizado no ' || "_s + entryPlace +
    u" || ', num dia sem exercício configurado"_s + notPostedAgain +
    u" END, p.ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.INTEGRACAO_CONTABIL m "
    u"JOIN NORVA_FIS.LANCAMENTO_CONTABIL p ON p.ID_INTEGRACAO_CONTABIL = m.ID_INTEGRACAO_CONTABIL "
    u"WHERE "_s +
    movementScope + u" AND m.SITUACAO <> 'C' AND NOT ("_s + PostingScope::wholeRun(u"p"_s, u"DATA_LANCAMENTO"_s) +
    u") AND NOT "_s + closedDay(u"p.CODIGO_EMPRESA"_s, u"p.DATA_LANCAMENTO"_s);

const QString entriesWithoutYear =
    u"SELECT l.CODIGO_EMPRESA, l.CHAVE, l.ESPECIE, l.DOCUMENTO, l.DATA_LANCAMENTO, "_s + entryNamed(u"l"_s) +
    u" || ', está num dia sem exercício configurado da empresa e permanece como foi contabilizado.', "
    u"l.ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.LANCAMENTO_CONTABIL l WHERE "_s +
    entryScope;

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

// Any branch and origin of the company, any date of the run: every run of the
// company tells them until they are undone. A movement moved onto an open day
// of this run is reported there, as posted elsewhere.
const QString changedAfterClosing =
    u"SELECT l.CODIGO_EMPRESA, l.CHAVE, l.ESPECIE, l.DOCUMENTO, l.DATA_LANCAMENTO, "
    u"'O movimento mudou depois do encerramento do exercício em que foi contabilizado: ' || TRIM("
    u"CASE WHEN m.SITUACAO <> 'A' THEN 'foi cancelado. ' END || CASE WHEN "_s +
    valueChanged + u" THEN 'o valor passou de ' || l.VALOR || ' a ' || "_s + shownValue(u"m.VALOR"_s) +
    u" || '. ' END || CASE WHEN "_s + moved +
    u" THEN 'a empresa, a filial, a origem ou a data mudou. ' END || CASE WHEN "_s + accountsChanged +
    u" THEN 'as contas mudaram. ' END) || ' O lançamento ' || l.ID_LANCAMENTO || ' de ' || "_s +
    shownDate(u"l.DATA_LANCAMENTO"_s) +
    u" || ' permanece como foi contabilizado.', l.ID_INTEGRACAO_CONTABIL "
    u"FROM NORVA_FIS.LANCAMENTO_CONTABIL l "
    u"JOIN NORVA_FIS.INTEGRACAO_CONTABIL m ON m.ID_INTEGRACAO_CONTABIL = l.ID_INTEGRACAO_CONTABIL "
    u"WHERE l.CODIGO_EMPRESA = :codigo_empresa AND l.DATA_LANCAMENTO >= :data_inicial "
    u"AND l.DATA_LANCAMENTO < :data_limite AND (m.SITUACAO <> 'A' OR "_s +
    valueChanged + u" OR "_s + moved + u" OR "_s + accountsChanged + u") AND CASE WHEN m.SITUACAO <> 'A' THEN 0 WHEN "_s +
    brokenValues + u" THEN 0 WHEN "_s + movementInRun + u" AND "_s + movementDayIsOpen +
    u" THEN 1 ELSE 0 END = 0"_s;

// --- removing --------------------------------------------------------------

namespace {

QString collectInto(const QString& alias, int inScope)
{
    return u"INSERT INTO NORVA_FIS.LANCAMENTO_REMOVIDO (ID_LANCAMENTO, ID_INTEGRACAO_CONTABIL, CODIGO_EMPRESA, "
           u"ID_FILIAL, ID_ORIGEM, DATA_LANCAMENTO, ESPECIE, CHAVE, DOCUMENTO, VALOR, NO_ESCOPO) "
           u"SELECT %1.ID_LANCAMENTO, %1.ID_INTEGRACAO_CONTABIL, %1.CODIGO_EMPRESA, %1.ID_FILIAL, %1.ID_ORIGEM, "
           u"%1.DATA_LANCAMENTO, %1.ESPECIE, %1.CHAVE, %1.DOCUMENTO, %1.VALOR, %2 "_s.arg(alias)
        .arg(inScope);
}

const QString collected = u"EXISTS (SELECT 1 FROM NORVA_FIS.LANCAMENTO_REMOVIDO w "
                          u"WHERE w.ID_LANCAMENTO = p.ID_LANCAMENTO)"_s;

const QString movedInFrom = u"FROM NORVA_FIS.INTEGRACAO_CONTABIL m "
                            u"JOIN NORVA_FIS.LANCAMENTO_CONTABIL p ON p.ID_INTEGRACAO_CONTABIL = m.ID_INTEGRACAO_CONTABIL "
                            u"WHERE "_s +
                            movementScope + u" AND m.SITUACAO = 'A' AND NOT "_s + collected;

}  // namespace

const QString clearRemovals = u"DELETE NORVA_FIS.LANCAMENTO_REMOVIDO"_s;

// Removing earlier postings starts from the entries' own copy of the scope
// columns, so that a first run finds nothing to remove at index speed.
const QString collectRemovals = collectInto(u"l"_s, 1) +
                                u"FROM NORVA_FIS.LANCAMENTO_CONTABIL l JOIN NORVA_FIS.INTEGRACAO_CONTABIL m "
                                u"ON m.ID_INTEGRACAO_CONTABIL = l.ID_INTEGRACAO_CONTABIL WHERE "_s +
                                entryScope + u" AND NOT "_s + keptMovement;

const QString countMovedIn = u"SELECT COUNT(*) "_s + movedInFrom;

const QString collectMovedIn = collectInto(u"p"_s, 0) + movedInFrom + u" AND NOT ("_s + brokenDate + u") AND "_s +
                               openDay(u"p.CODIGO_EMPRESA"_s, u"p.DATA_LANCAMENTO"_s);

const QString countRemovals =
    u"SELECT COUNT(*), COUNT(CASE WHEN m.SITUACAO = 'C' THEN 1 END) FROM NORVA_FIS.LANCAMENTO_REMOVIDO w "
    u"JOIN NORVA_FIS.INTEGRACAO_CONTABIL m ON m.ID_INTEGRACAO_CONTABIL = w.ID_INTEGRACAO_CONTABIL"_s;
const QString removeLines = u"DELETE NORVA_FIS.LANCAMENTO_CONTABIL_ITEM WHERE ID_LANCAMENTO IN "
                            u"(SELECT ID_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_REMOVIDO)"_s;
const QString removeEntries = u"DELETE NORVA_FIS.LANCAMENTO_CONTABIL WHERE ID_LANCAMENTO IN "
                              u"(SELECT ID_LANCAMENTO FROM NORVA_FIS.LANCAMENTO_REMOVIDO)"_s;

// --- reported after the removals -------------------------------------------

// What is left of a movement's entries after the removals lies on a day no
// run may change.
const QString postedElsewhere =
    u"SELECT "_s + movementColumns + u", 'O movimento já foi contabilizado no ' || "_s + entryPlace +
    u" || CASE WHEN "_s + closedDay(u"p.CODIGO_EMPRESA"_s, u"p.DATA_LANCAMENTO"_s) +
    u" THEN ', num exercício encerrado, e foi alterado depois"_s + notPostedAgain + u" WHEN NOT "_s +
    inFiscalYear(u"p.CODIGO_EMPRESA"_s, u"p.DATA_LANCAMENTO"_s) + u" THEN ', num dia sem exercício configurado"_s +
    notPostedAgain +
    u" ELSE ', com empresa, filial, origem ou data diferentes das atuais"_s + notPostedAgain +
    u" END, m.ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.INTEGRACAO_CONTABIL m "
    u"JOIN NORVA_FIS.LANCAMENTO_CONTABIL p ON p.ID_INTEGRACAO_CONTABIL = m.ID_INTEGRACAO_CONTABIL "
    u"WHERE "_s +
    movementScope + u" AND m.SITUACAO = 'A'"_s;

// Movements of a period part that are not posted and cannot be, each with
// all of its problems in one description. The costly check of the stored
// values comes last, so that it runs only for the few rows with a problem.
const QString pendingProblems =
    u"SELECT m.CODIGO_EMPRESA, m.CHAVE, m.ESPECIE, m.DOCUMENTO, m.DATA_MOVIMENTO, "
    u"TRIM(CASE WHEN :exercicio_encerrado = 1 THEN 'A data do movimento pertence a um exercício encerrado. ' END "
    u"|| CASE WHEN :sem_exercicio = 1 THEN "
    u"'A data do movimento não pertence a nenhum exercício configurado da empresa. ' END "
    u"|| CASE WHEN m.VALOR IS NULL OR m.VALOR <= 0 THEN 'O valor do movimento deve ser maior que zero. ' END "
    u"|| CASE WHEN NOT "_s +
    branchOfCompany +
    u" THEN 'A filial ' || m.ID_FILIAL || ' não pertence à empresa ' || m.CODIGO_EMPRESA || '. ' END "
    u"|| "_s +
    accountProblem(u"débito"_s, u"m.CONTA_DEBITO"_s, u"d"_s) + u" || "_s +
    accountProblem(u"crédito"_s, u"m.CONTA_CREDITO"_s, u"c"_s) +
    u" || CASE WHEN m.CONTA_DEBITO = m.CONTA_CREDITO THEN 'As contas de débito e de crédito são a mesma. ' END"
    u"), m.ID_INTEGRACAO_CONTABIL "
    u"FROM NORVA_FIS.INTEGRACAO_CONTABIL m "
    u"LEFT JOIN NORVA_FIS.CONTA_CONTABIL d ON d.CODIGO_EMPRESA = m.CODIGO_EMPRESA "
    u"AND d.CODIGO_CONTA_CONTABIL = m.CONTA_DEBITO "
    u"LEFT JOIN NORVA_FIS.CONTA_CONTABIL c ON c.CODIGO_EMPRESA = m.CODIGO_EMPRESA "
    u"AND c.CODIGO_CONTA_CONTABIL = m.CONTA_CREDITO "
    u"WHERE "_s +
    movementScope + u" AND m.SITUACAO = 'A' AND NOT "_s + posted +
    u" AND (:exercicio_encerrado = 1 OR :sem_exercicio = 1 OR m.VALOR IS NULL OR m.VALOR <= 0 OR NOT "_s +
    branchOfCompany + u" OR m.CONTA_DEBITO IS NULL OR m.CONTA_DEBITO NOT IN "_s + postable +
    u" OR m.CONTA_CREDITO IS NULL OR m.CONTA_CREDITO NOT IN "_s + postable +
    u" OR m.CONTA_DEBITO = m.CONTA_CREDITO) AND "_s + soundValues;

// --- posting ---------------------------------------------------------------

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
    u"SELECT COUNT(*), MIN(ID_LANCAMENTO), MAX(ID_LANCAMENTO) FROM NORVA_FIS.LANCAMENTO_CONTABIL "
    u"WHERE ID_LANCAMENTO > :ultimo_lancamento"_s;
const QString postedTotals =
    u"SELECT NVL(SUM(CASE NATUREZA WHEN 'D' THEN VALOR END), 0), NVL(SUM(CASE NATUREZA WHEN 'C' THEN VALOR END), 0) "
    u"FROM NORVA_FIS.LANCAMENTO_CONTABIL_ITEM WHERE ID_LANCAMENTO_ITEM > :ultimo_item"_s;

// --- reported after posting ------------------------------------------------

// A removed entry whose movement was posted again by this run inside the
// run's scope was merely replaced; any other is told, with where its
// movement went. After the removals a movement has no entry but the one this
// run posted.
const QString removedEntries =
    u"SELECT w.CODIGO_EMPRESA, w.CHAVE, w.ESPECIE, w.DOCUMENTO, w.DATA_LANCAMENTO, "_s + entryNamed(u"w"_s) +
    u" || ', foi removido: ' || CASE WHEN m.SITUACAO = 'C' THEN 'o movimento foi cancelado.' "
    u"WHEN n.ID_LANCAMENTO IS NOT NULL THEN 'o movimento passou para ' || "_s +
    shownDate(u"n.DATA_LANCAMENTO"_s) + u" || ' (' || "_s + place(u"n"_s) +
    u" || ') e foi contabilizado de novo no lançamento ' || n.ID_LANCAMENTO || '.' WHEN NOT ("_s + movementInRun +
    u") THEN 'o movimento está agora em ' || "_s + shownDate(u"m.DATA_MOVIMENTO"_s) + u" || ' (' || "_s +
    place(u"m"_s) +
    u" || ') e será contabilizado quando aquele período for processado.' "
    u"ELSE 'o movimento não pôde ser contabilizado de novo (veja a inconsistência do movimento).' END, "
    u"w.ID_INTEGRACAO_CONTABIL FROM NORVA_FIS.LANCAMENTO_REMOVIDO w "
    u"JOIN NORVA_FIS.INTEGRACAO_CONTABIL m ON m.ID_INTEGRACAO_CONTABIL = w.ID_INTEGRACAO_CONTABIL "
    u"LEFT JOIN NORVA_FIS.LANCAMENTO_CONTABIL n ON n.ID_INTEGRACAO_CONTABIL = w.ID_INTEGRACAO_CONTABIL "
    u"WHERE NOT (w.NO_ESCOPO = 1 AND n.ID_LANCAMENTO IS NOT NULL)"_s;

}  // namespace norva::suite::posting::sql
