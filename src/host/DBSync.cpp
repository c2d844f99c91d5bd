#include "host/DBSync.h"

#include <QRegularExpression>
#include <stdexcept>

#include "data/DataModule_Library.h"
#include "data/Logging.h"
#include "data/Norva.h"
#include "host/FailureHandler.h"
#include "host/LibraryApplication.h"

namespace norva::host {

using namespace Qt::StringLiterals;

int languageParameter(const QString& value)
{
    static const QRegularExpression integer(u"^\\s*[+-]?\\d+$"_s);
    bool ok = false;
    const int language = integer.match(value).hasMatch() ? value.toInt(&ok) : 0;
    return ok ? language : 1;
}

void DBSync(LibraryApplication& application, data::HostHandle handle)
{
    data::TDataModule_Library* module = data::DataModule_Library;
    if (!module)
        throw std::logic_error("The library was released by LibExit");
    data::Database& database = module->Database1;

    // A Qt application object needs no hidden window of its own for the
    // library's windows, so the handoff begins with the failure handler.
    application.installExceptionHandler(failureHandler());
    database.closeAllStatements();
    database.close();
    database.adopt(handle);
    QString texto;
    data::CarregarParametrosSessao(texto);
    database.close();  // lets the handle go: a new parameter list needs the component disconnected
    database.setParams(data::ParameterList::fromText(texto));
    database.adopt(handle);
    qCDebug(data::lcData) << "handoff parameters:" << database.params();
    module->siLangDispatcher_Main.setActiveLanguage(languageParameter(database.params().value(u"LANGUAGE"_s)));
}

}  // namespace norva::host
