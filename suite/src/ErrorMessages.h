#pragma once

#include <QString>
#include <QVariant>

namespace norva::engine {
class Connection;
}

namespace norva::suite::errors {

// The text the suite shows a user for an Oracle error message: a plain
// Portuguese sentence for the errors a user can meet and act on, the user's
// own text for an application error (ORA-20000 to ORA-20999), and otherwise
// the message without its error codes and PL/SQL call stack. Never empty for
// a message that is not empty.
QString userMessage(const QString& message);

// NORVA.PKG_ERRO.MENSAGEM_ERRO(text): userMessage, NULL for NULL.
QVariant mensagemErro(engine::Connection& connection, const QVariantList& arguments);

}  // namespace norva::suite::errors
