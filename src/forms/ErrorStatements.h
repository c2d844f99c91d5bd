#pragma once

#include <QStringList>

// The statements of the error dialog, as the database receives them.
namespace norva::forms::statements {

using namespace Qt::StringLiterals;

inline const QStringList errorMessage{u"select norva.pkg_erro.mensagem_erro(:1) mensagem from dual"_s};

}  // namespace norva::forms::statements
