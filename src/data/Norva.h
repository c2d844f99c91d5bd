#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// The suite's unit U_NORVA: small questions that several screens ask of the
// database, each one statement on "Data_Base" through a query of its own.
// Database failures reach the caller as DatabaseError.
namespace norva::data {

// Reads the host's parameter rows ("*BDE*" + name) from norva.norva_session
// in n_value order, as NAME=VALUE lines each ended by CR LF, and deletes
// them all.
void CarregarParametrosSessao(QString& texto);

// The company's legal name with a to z raised to upper case (accented letters
// stay as they are); "<Todas>" for a code of 0 or less, without asking the
// database; empty when no company has that code.
QString GetNomeEmpresa(double codigoEmpresa);

// The company current in the database session, as an int variant (0 when
// none).
QVariant GetEmpresaAtual();

// The database server's date and time, to the second.
QDateTime GetDataServidor();

}  // namespace norva::data
