#pragma once

#include <QString>

namespace norva::posting {

// Where the review's save dialogs propose to write: the folder of the file
// saved last while the library is loaded, else the user's documents (or the
// home folder). Kept in memory only: the library keeps no files of its own.
namespace SaveFolder {
QString proposedPath(const QString& fileName);
void remember(const QString& savedPath);
}  // namespace SaveFolder

// The texts of a review's scope, as its heading shows them.
struct ScopeNames {
    QString company;  // "01-Indústria São João Ltda"
    QString branch;   // "( 02) ...", "<Matriz>", "<Todas>", or empty
    QString origin;   // "( 03) Compras", "<Todas>", or empty
    QString period;   // "01/12/2024 a 31/01/2025" in `dateFormat`
};

// A file name for `contents` of that scope, plain ASCII without blanks:
// "inconsistencias_empresa01_filial02_origem03_2024-12-01_a_2025-01-31". What
// the texts do not tell (all branches, an unknown company) is left out.
QString fileName(const QString& contents, const ScopeNames& scope, const QString& dateFormat);

}  // namespace norva::posting
