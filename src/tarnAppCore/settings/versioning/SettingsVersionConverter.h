#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Version.h"
#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/settings/versioning/VersionConverterBase.h"
#include "tarnAppCore/settings/versioning/VersionsContainer.h"

namespace tarn::app {

// A version step that could not be applied to an entry: the step's version and the JSON library's
// message. The entry it was applied to is unchanged.
class SettingsConversionError : public std::runtime_error {
public:
    SettingsConversionError(std::string step, const std::string& cause);
    const std::string& step() const { return mStep; }

private:
    std::string mStep;
};

// Brings a stored setting entry (an entry of the archive, of a settings pack or of a project's
// profile, or the application settings document) from the version that wrote it to the running
// version, before it becomes objects: the steps of the versions in between run in order, each a
// list of small JSON operations per setting type. The converter keeps nothing between calls and
// never writes "mlSettingsVersion"; the settings store stamps the entry when it saves it.
class SettingsVersionConverter : public VersionsContainer<SettingsVersionConverter> {
public:
    SettingsVersionConverter();

    // Runs the steps after stored up to target on a copy of the entry, which replaces the entry
    // only once every step completed. True when any step lay in between (also when none of them
    // had operations for the type); false, the entry untouched, for equal versions and for an
    // entry of a newer program. A step that meets a value of the wrong kind throws
    // SettingsConversionError naming the step, the entry left as it was.
    bool convert(AppSettingType type, nlohmann::json& entry, const Version& stored, const Version& target) const;

    // The steps, each a new object owned by the caller.
    VersionConverterBase* v1_0_0_141() const;
    VersionConverterBase* v1_0_0_154() const;
    VersionConverterBase* v1_0_1_0() const;
    VersionConverterBase* v1_1_2_0() const;
    VersionConverterBase* v1_1_3_0() const;
    VersionConverterBase* v1_1_4_0() const;
    VersionConverterBase* v1_2_0_0() const;
};

} // namespace tarn::app
