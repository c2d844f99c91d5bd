#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "data/Database.h"
#include "data/DeploymentSettings.h"
#include "data/LanguageDispatcher.h"
#include "data/Localizer.h"

class QTranslator;

namespace norva::data {

// What the data module takes from its surroundings.
struct DataModuleSetup {
    QString hostFolder;  // folder of the host program's executable
    SettingsSource settings;
    // Makes the loaded translator answer for Qt's built-in texts.
    std::function<void(QTranslator& translator)> installTranslator;
};

// The library's one data module: the connection component "Data_Base" with
// its connect step, the language dispatcher and the translator of Qt's texts.
class TDataModule_Library : public QObject {
public:
    explicit TDataModule_Library(DataModuleSetup setup);

    // Creation handler: loads "traducaodevexpress.ini" from the host's folder
    // when there is one and applies its second language.
    void DataModuleCreate();
    // Connect step of a connection the component opened by itself: role,
    // session language settings, default company.
    void Database1AfterConnect(Database& sender);
    // Makes the company current in the database session.
    void SetEmpresa(double codigo_empresa);

    // The parameter list until a handoff replaces it. Its PASSWORD is empty:
    // an own log-on reads the password from the settings when it needs it.
    static ParameterList builtInParams(const DeploymentSettings& settings);

    LanguageDispatcher siLangDispatcher_Main;
    Localizer cxLocalizer;
    // Declared after the dispatcher and the translator so that it is released
    // before them: its statements and its connection end first.
    Database Database1;

private:
    DataModuleSetup setup_;
};

// The module-wide reference, set while the data module exists.
extern TDataModule_Library* DataModule_Library;

}  // namespace norva::data
