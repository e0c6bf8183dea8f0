/*
 * Makes the process-wide registrations in two groups, each behind its own once flag, and sets up
 * the settings loader. The groups do not call each other, so the caller decides when each one
 * runs. The loader has no such flag: every call of installSettingsLoader goes through the install
 * again.
 */
#include "tarnAppCore/application/StartupRegistrations.h"

#include <mutex>

#include <QtQml>

#include "tarnAppCore/application/ProgramVersion.h"
#include "keyring/KeyringPassPhraseStore.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/gcode/FilePrinterInterface.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "slicer/rules/ContourRulesRegistration.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/defaults/AreaType.h"
#include "tarnAppCore/printerInterfaces/PrinterInterfaceTypes.h"
#include "tarnAppCore/printerInterfaces/RillPrinterInterface.h"
#include "tarnAppCore/settings/SettingsLoader.h"
#include "tarnAppCore/strategies/StrategyFactoryInstallation.h"

namespace tarn::app {

void installProgramTypes()
{
    static std::once_flag once;
    // A second thread calling meanwhile waits here until the tables are filled. If a step throws,
    // the flag stays unset and the next call starts again from the first step.
    std::call_once(once, [] {
        seedPolygonTypeTable();
        slicer::installPrinterModelTypes();
        installApplicationValueTypes();
        slicer::installGCodeTypes();
        slicer::installAreaProcessingTypes();
        installPrinterInterfaceTypes();
        slicer::registerContourRules();
    });
}

void installProgramServices()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // No master pass phrase: without a keyring the file store keeps its private key file.
        keyring::installKeyringPassPhraseStore();
        installStrategyFactoryHooks();
        RillPrinterInterface::setUserAgent(programTitle());
    });
}

SettingsLoader& installSettingsLoader(AppSettings& settings)
{
    SettingsLoader& loader = SettingsLoader::install(settings);
    // The answer is no whatever the two strings hold, and it is set before the caller gets the
    // loader.
    loader.setCommandConfirmation([](const std::string&, const std::string&) { return false; });
    return loader;
}

} // namespace tarn::app
