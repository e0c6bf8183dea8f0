#include "tarnAppCore/settings/versioning/SettingInstanceConverter.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "core/Version.h"
#include "core/log.h"
#include "slicer/machine/ComponentTemplates.h"
#include "tarnAppCore/settings/SetEntry.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app {

namespace {

using Converter = SettingInstanceConverter::DataConverter;

// Runs the converter on a copy of the entry's setting, seen as the component it is (a template as
// the component it extends), and puts the copy in place once the converter returned.
template <typename Component, typename Setting>
bool convertCopy(const Converter& converter, SetEntry<Setting>& entry)
{
    Setting copy = entry.setting;
    const bool changed = converter.convert(static_cast<const SetEntryBase&>(entry), static_cast<Component&>(copy));
    entry.setting = std::move(copy);
    return changed;
}

template <typename Component, typename Template>
bool convertEither(const Converter& converter, SetEntryBase& entry, bool& handled)
{
    if (auto* component = dynamic_cast<SetEntry<Component>*>(&entry)) {
        handled = true;
        return convertCopy<Component>(converter, *component);
    }
    if (auto* typed = dynamic_cast<SetEntry<Template>*>(&entry)) {
        handled = true;
        return convertCopy<Component>(converter, *typed);
    }
    return false;
}

// The version a stored text stands for; nothing when the text cannot be read. A text without a dot
// (an empty one too) stands for 0.0.0.0, after Version logged its complaint.
std::optional<Version> storedVersion(const std::string& text)
{
    const Version parsed(text);
    if (text.find('.') == std::string::npos)
        return Version();
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

} // namespace

bool Converter::convert(const SetEntryBase& /*entry*/, slicer::FdmPrinter<float>& /*printer*/) const
{
    return false;
}

bool Converter::convert(const SetEntryBase& /*entry*/, slicer::Filament<float>& /*filament*/) const
{
    return false;
}

bool Converter::convert(const SetEntryBase& /*entry*/, slicer::Bed<float>& /*bed*/) const
{
    return false;
}

bool Converter::convert(const SetEntryBase& /*entry*/, slicer::Extruder<float>& /*extruder*/) const
{
    return false;
}

bool Converter::convert(SetEntryBase& entry) const
{
    bool handled = false;
    bool changed = convertEither<slicer::FdmPrinter<float>, slicer::FdmPrinterTemplate<float>>(*this, entry, handled);
    if (!handled)
        changed = convertEither<slicer::Extruder<float>, slicer::ExtruderTemplate<float>>(*this, entry, handled);
    if (!handled)
        changed = convertEither<slicer::Filament<float>, slicer::FilamentTemplate<float>>(*this, entry, handled);
    if (!handled)
        changed = convertEither<slicer::Bed<float>, slicer::BedTemplate<float>>(*this, entry, handled);
    if (!handled) {
        if (auto* strategy = dynamic_cast<SetEntry<SlicerSettingParams>*>(&entry))
            changed = convertCopy<SlicerSettingParams>(*this, *strategy);
    }
    return changed;
}

SettingInstanceConverter::SettingInstanceConverter(StoredStrategyValues& strategyValues)
    : mStrategyValues(strategyValues)
{
    addConverters();
}

SettingInstanceConverter::~SettingInstanceConverter() = default;

void SettingInstanceConverter::addConverters()
{
    mConverters.push_back(converter_v1_1_3_0());
    mConverters.push_back(converter_v1_1_4_0());
    mConverters.push_back(converter_v1_2_0_0(mStrategyValues));
}

void SettingInstanceConverter::addConverter(std::unique_ptr<DataConverter> converter)
{
    if (converter)
        mConverters.push_back(std::move(converter));
}

bool SettingInstanceConverter::convertComponent(SetEntryBase& entry) const
{
    const std::string stored = entry.mlSettingsVersion;
    if (stored == currentSettingsVersion)
        return false;
    const std::optional<Version> start = storedVersion(stored);
    if (!start) {
        spdlog::warn("The setting \"{}\" names the version \"{}\", which cannot be read; its data is not converted",
                     entry.name, stored);
        return false;
    }
    static const Version program(currentSettingsVersion);

    struct Step {
        const DataConverter* converter;
        Version target;
    };
    std::vector<Step> steps;
    for (const auto& converter : mConverters) {
        const Version target(converter->targetVersion());
        if (target.isValid() && target > *start && target <= program)
            steps.push_back({converter.get(), target});
    }
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.target < b.target; });

    bool changed = false;
    std::string from = stored;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string to = steps[i].converter->targetVersion();
        log::info("Upgrading component data: {}, {} -> {} (step {}/{})", entry.name, from, to, i + 1, steps.size());
        try {
            changed = steps[i].converter->convert(entry) || changed;
        } catch (const std::exception& error) {
            log::error("The setting \"{}\" could not be brought to version {}: {}; it keeps its data of version {}",
                       entry.name, to, error.what(), from);
            return changed;
        } catch (...) {
            log::error("The setting \"{}\" could not be brought to version {}; it keeps its data of version {}",
                       entry.name, to, from);
            return changed;
        }
        from = to;
    }
    return changed;
}

} // namespace tarn::app
