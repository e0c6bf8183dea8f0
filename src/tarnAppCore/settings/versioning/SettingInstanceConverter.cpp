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

template <typename Setting, typename Run>
bool copyOf(SetEntryBase& entry, const Run& run, bool& handled)
{
    auto* typed = dynamic_cast<SetEntry<Setting>*>(&entry);
    if (typed == nullptr)
        return false;
    handled = true;
    SetEntry<Setting> copy = *typed;
    const bool changed = run(static_cast<SetEntryBase&>(copy));
    typed->setting = std::move(copy.setting);
    return changed;
}

// Runs the steps on a copy of the typed entry and puts the copy's object in place once they all
// returned; an entry of no known kind is given to the steps as it is (they change nothing).
template <typename Run>
bool onCopy(SetEntryBase& entry, const Run& run)
{
    bool handled = false;
    bool changed = copyOf<slicer::FdmPrinter<float>>(entry, run, handled);
    if (!handled)
        changed = copyOf<slicer::FdmPrinterTemplate<float>>(entry, run, handled);
    if (!handled)
        changed = copyOf<slicer::Extruder<float>>(entry, run, handled);
    if (!handled)
        changed = copyOf<slicer::ExtruderTemplate<float>>(entry, run, handled);
    if (!handled)
        changed = copyOf<slicer::Filament<float>>(entry, run, handled);
    if (!handled)
        changed = copyOf<slicer::FilamentTemplate<float>>(entry, run, handled);
    if (!handled)
        changed = copyOf<slicer::Bed<float>>(entry, run, handled);
    if (!handled)
        changed = copyOf<slicer::BedTemplate<float>>(entry, run, handled);
    if (!handled)
        changed = copyOf<SlicerSettingParams>(entry, run, handled);
    if (!handled)
        changed = run(entry);
    return changed;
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

    entry.conversionFailed = false;
    // Every step runs on one copy of the entry, which replaces the entry's object only when all of
    // them returned: a step that throws leaves the object exactly as the load read it.
    std::string from = stored;
    std::string failedStep;
    const auto runSteps = [&](SetEntryBase& copy) {
        bool changed = false;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::string to = steps[i].converter->targetVersion();
            log::info("Upgrading component data: {}, {} -> {} (step {}/{})", entry.name, from, to, i + 1, steps.size());
            failedStep = to;
            changed = steps[i].converter->convert(copy) || changed;
            from = to;
        }
        failedStep.clear();
        return changed;
    };
    try {
        return onCopy(entry, runSteps);
    } catch (const std::exception& error) {
        log::error("The setting \"{}\" could not be brought to version {}: {}; it keeps its data and its version {} "
                   "as they were read",
                   entry.name, failedStep, error.what(), stored);
    } catch (...) {
        log::error("The setting \"{}\" could not be brought to version {}; it keeps its data and its version {} as "
                   "they were read",
                   entry.name, failedStep, stored);
    }
    entry.conversionFailed = true;
    return false;
}

} // namespace tarn::app
