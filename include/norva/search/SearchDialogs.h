// The search dialogs of the plug-in library as the suite's screens use them:
// linked with the library (norva_library), or with the resident part that the
// loaded plug-in brought in (libnorva_contabilizacao_core exports the four
// accessors below). Each dialog exists once, from the library's load until
// LibExit; its accessor throws std::logic_error outside that time. Everything
// runs on the user-interface thread, one call at a time. Values come back as
// QVariant; a cancelled dialog gives a Null (invalid) QVariant.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "norva/LibraryExport.h"

namespace norva::data {
class Query;  // data/Query.h
}

namespace norva::search {

// The style of a search dialog: the rows only, or with the search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// F_PesquisaGlobal: shows the rows of the caller's statement, narrowed by a
// typed word, and returns one field of the row the user picks.
//
//   PesquisaGlobal& search = norva::search::F_PesquisaGlobal();
//   search.Query().setSql({"SELECT CODIGO, NOME FROM T", "WHERE UPPER(NOME) LIKE :WordSearch"});
//   search.ResultField = 1;
//   search.WordSearch = true;
//   const QVariant code = search.Open();
//   if (!code.isNull()) name = search.GetResults(2);
class PesquisaGlobal {
public:
    // 1-based position of the field whose value Open returns.
    int ResultField = 1;
    // True: the search panel is shown and fills the string parameter
    // WordSearch of the statement with an upper-case LIKE pattern ("%T%",
    // "T%" or "%T"). False: the statement runs as the caller left it.
    bool WordSearch = false;

    // The dialog's statement: the caller writes its lines and binds its own
    // parameters there. Title clicks rewrite the lines (ordering); the
    // statement stays as last set between calls.
    virtual data::Query& Query() = 0;
    // Shows the dialog modally. OK: the value of field ResultField of the
    // chosen row (Null when there is no row); otherwise Null. The query is
    // closed when Open returns. A ResultField outside the field list throws
    // std::out_of_range after the dialog has closed.
    virtual QVariant Open() = 0;
    // Field `index` (1-based) of the row accepted by the last Open that ended
    // with OK; std::out_of_range outside that row.
    virtual QVariant GetResults(int index) const = 0;

protected:
    ~PesquisaGlobal() = default;
};

// F_PesquisaGlobal2: shows the rows of a statement passed to Open, filtered
// by a column, a comparison and a typed value, and returns one field of the
// chosen row.
class PesquisaGlobal2 {
public:
    // Shows the rows of `SQL` (embedded unchanged) modally. ResultField: the
    // 1-based field to return; DefaultField, DefaultOperator: 1-based
    // positions of the column and comparison preselected. Returns the field of
    // the chosen row, or Null when cancelled. A failure of the first opening
    // of the statement throws (DatabaseError) and shows nothing.
    virtual QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                          pgStyle Style) = 0;
    // The comparison text that follows the column expression of a filter
    // line: the value (trimmed) as a string literal with its single quotes
    // doubled, after LIKE for "Contendo", "Iniciado", "Finalizado", after
    // `operador` otherwise.
    virtual QString Predicado(const QString& operador, const QString& valor) const = 0;

protected:
    ~PesquisaGlobal2() = default;
};

// F_PesquisaGlobal5: as F_PesquisaGlobal2, with an initial ordering, the
// row identifier (a column named ROWID) hidden, and a search that accepts
// on its own when it finds exactly one row.
class PesquisaGlobal5 {
public:
    // As PesquisaGlobal2::Open (DefaultField counts the ROWID column too);
    // OrderField: the column of the initial ordering, empty for none.
    virtual QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                          const QString& OrderField) = 0;
    virtual QString Predicado(const QString& operador, const QString& valor) const = 0;

protected:
    ~PesquisaGlobal5() = default;
};

// What F_PesquisaGlobal5Report shows. The statement's columns come in this
// order: in multi-select mode a column SEL (0 or 1, normally a constant 0),
// up to nine display columns, and last the active-flag column (1: active)
// when the active filter is used.
struct TParametrosPesquisa {
    QString Sql;
    // 1-based position among the display columns of the returned column.
    int ResultField = 1;
    // 1-based position, in the search column list, of the preselected column.
    int DefaultField = 2;
    // 1-based position of the preselected comparison item ("Contendo").
    int DefaultOperator = 3;
    // The active-flag column in upper case; empty: "ATIVO" when the statement
    // mentions ATIVO anywhere, otherwise no active filter.
    QString nomeCampoAtivo;
    // Carried, not consulted: the search panel is always shown.
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

// F_PesquisaGlobal5Report: the rows of parametrosPesquisa.Sql, filtered as in
// F_PesquisaGlobal5 and optionally by active/inactive; returns the chosen
// row's value, or in multi-select mode the values of every ticked row.
//
//   PesquisaGlobal5Report& search = norva::search::F_PesquisaGlobal5Report();
//   search.parametrosPesquisa.Sql = "SELECT 0 SEL, CODIGO, NOME, ATIVO FROM T";
//   search.parametrosPesquisa.utilizaMultiplasSelecao = true;
//   if (const std::optional<QStringList> codes = search.Open()) ...
class PesquisaGlobal5Report {
public:
    TParametrosPesquisa parametrosPesquisa;

    // Shows the dialog modally. OK: the texts of the returned column (a Null
    // value gives an empty text): in multi-select mode those of the ticked
    // rows in the statement's order, or of the only row; otherwise that of
    // the chosen row. Cancelled, or a failure of Open itself (the statement,
    // more columns than the grid has): nothing; a failure while the texts are
    // gathered (no SEL column) leaves the texts gathered so far. Open throws
    // nothing and shows no message for its own failures; a failing search
    // inside the dialog is reported as every failure in the library's
    // windows. parametrosPesquisa is back to its defaults afterwards,
    // whatever the outcome.
    virtual std::optional<QStringList> Open() = 0;
    virtual QString Predicado(const QString& operador, const QString& valor) const = 0;

protected:
    ~PesquisaGlobal5Report() = default;
};

NORVA_LIBRARY_API PesquisaGlobal& F_PesquisaGlobal();
NORVA_LIBRARY_API PesquisaGlobal2& F_PesquisaGlobal2();
NORVA_LIBRARY_API PesquisaGlobal5& F_PesquisaGlobal5();
NORVA_LIBRARY_API PesquisaGlobal5Report& F_PesquisaGlobal5Report();

}  // namespace norva::search
