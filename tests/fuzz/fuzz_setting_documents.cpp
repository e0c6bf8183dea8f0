// The setting documents of the archive and of packs, one at a time, as the loader takes them: the
// text is parsed with the document limits, brought to the current version, stored in its set (a
// user entry or a template of the kind the first byte picks) and written back. Kind "0" is the
// application settings document, read into the application settings.
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzQuiet.h"
#include "FuzzSettingsSupport.h"
#include "reflection/JsonLimits.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoader.h"

namespace {

using tarn::app::AppSettingType;

// Writes every entry of the set back as the save would.
template <typename Set>
void writeBack(const Set& set)
{
    for (const auto& entry : set)
        tarn::createPropertiesJson(entry.second).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void readDocument(std::uint8_t kind, const std::string& text)
{
    nlohmann::json document = tarn::parseJsonDocument(text);
    tarn::app::AppSettings settings;
    tarn::app::SettingsLoader& loader = tarn::app::SettingsLoader::install(settings);
    if (kind == 0) {
        loader.handleVersion(document, tarn::app::currentSettingsVersion, AppSettingType::General);
        if (document.is_object() && document.contains("appSettings"))
            tarn::fillPropertiesFromJson(settings, document["appSettings"]);
        tarn::createPropertiesJson(settings).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    // 1 to 5: the user's strategies, printers, extruders, beds and filaments; 6 to 9: the templates
    // of the four machine kinds.
    static constexpr AppSettingType types[] = {AppSettingType::Slicer, AppSettingType::Printer,
                                               AppSettingType::Extruder, AppSettingType::Bed,
                                               AppSettingType::Filament};
    const bool isTemplate = kind > 5;
    const AppSettingType type = types[isTemplate ? kind - 5 : kind - 1];
    loader.handleVersion(document, tarn::app::currentSettingsVersion, type);
    std::string message;
    loader.importSettingEntry(type, document, isTemplate, true, message,
                              tarn::app::SettingImportOptions::RenameIfDifferent);
    writeBack(settings.slicerSettings);
    writeBack(settings.printers);
    writeBack(settings.extruders);
    writeBack(settings.beds);
    writeBack(settings.filaments);
    writeBack(settings.printerTemplates);
    writeBack(settings.extruderTemplates);
    writeBack(settings.bedTemplates);
    writeBack(settings.filamentTemplates);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    tarn::fuzz::prepareSettingsProcess();
    // Refusals are exceptions of the JSON library, of the reflection (thrown texts) and of the
    // store; the loader catches whatever is thrown around every document.
    try {
        // The digits "0" to "9" pick the kinds in order.
        readDocument(static_cast<std::uint8_t>(data[0] - '0') % 10,
                     std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    } catch (...) {
    }
    return 0;
}
