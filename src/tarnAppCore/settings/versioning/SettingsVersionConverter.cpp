#include "tarnAppCore/settings/versioning/SettingsVersionConverter.h"

#include <memory>

#include "core/log.h"

namespace tarn::app {

using nlohmann::json;

namespace {

// How the log names the entry of a step.
std::string entryLabel(const json& entry)
{
    if (entry.is_object()) {
        const auto name = entry.find("name");
        if (name != entry.end() && name->is_string())
            return "\"" + name->get<std::string>() + "\"";
    }
    return "the application settings";
}

} // namespace

SettingsConversionError::SettingsConversionError(std::string step, const std::string& cause)
    : std::runtime_error("step " + step + ": " + cause), mStep(std::move(step))
{
}

SettingsVersionConverter::SettingsVersionConverter()
{
    addVersion("1.0.0.141", &SettingsVersionConverter::v1_0_0_141);
    addVersion("1.0.0.154", &SettingsVersionConverter::v1_0_0_154);
    addVersion("1.0.1.0", &SettingsVersionConverter::v1_0_1_0);
    addVersion("1.1.2.0", &SettingsVersionConverter::v1_1_2_0);
    addVersion("1.1.3.0", &SettingsVersionConverter::v1_1_3_0);
    addVersion("1.1.4.0", &SettingsVersionConverter::v1_1_4_0);
    addVersion("1.2.0.0", &SettingsVersionConverter::v1_2_0_0);
}

bool SettingsVersionConverter::convert(AppSettingType type, json& entry, const Version& stored,
                                       const Version& target) const
{
    if (stored == target)
        return false;
    const DynamicArray<std::string> versions = versionsBetween(stored, target);
    if (versions.empty())
        return false;
    // The steps work on a copy: a step that fails leaves the entry as it was loaded.
    json converted = entry;
    for (const std::string& version : versions) {
        const std::unique_ptr<VersionConverterBase> step((this->*builder(version))());
        try {
            step->convert(type, converted);
        } catch (const std::exception& error) {
            throw SettingsConversionError(version, error.what());
        }
        log::info("Settings conversion step {} run on {}", version, entryLabel(converted));
    }
    entry = std::move(converted);
    return true;
}

} // namespace tarn::app
