#include "tarnAppCore/settings/versioning/StoredStrategyValues.h"

#include <cmath>
#include <string>
#include <type_traits>
#include <variant>

#include "core/log.h"
#include "tarnAppCore/settings/GeneralSettings.h"

namespace tarn::app {

namespace {

using Item = GeneralSettings::Item;

const char* const layerThicknessMin = "EasyStrategy.LayerThicknessMin";
const char* const layerThicknessMax = "EasyStrategy.LayerThicknessMax";
const char* const infillDensityMin = "EasyStrategy.InfillDensityMin";
const char* const infillDensityMax = "EasyStrategy.InfillDensityMax";
const char* const wallThickness = "EasyStrategy.WallThickness";
const char* const speed = "EasyStrategy.Speed";
const char* const adhesion = "EasyStrategy.Adhesion";
const char* const ironing = "EasyStrategy.Ironing";
const char* const vase = "EasyStrategy.Vase";
const char* const speedQuality = "SmartStrategy.SpeedQuality";
const char* const economyStrength = "SmartStrategy.EconomyStrength";

const char* kindName(const Item& item)
{
    switch (item.index()) {
    case 0: return "a truth value";
    case 1: return "a whole number";
    case 2: return "a number";
    case 3: return "a text";
    default: return "a colour";
    }
}

void warnKind(const std::string& key, const Item& item, const char* expected)
{
    spdlog::warn("The application setting \"{}\" holds {} where {} belongs; the strategies get its default", key,
              kindName(item), expected);
}

// The stored item of the key, null when there is none.
const Item* find(const GeneralSettings& settings, const std::string& key)
{
    const auto found = settings.items().find(key);
    return found == settings.items().end() ? nullptr : &found->second;
}

// A finite number: a float, or an int, which the store keeps for numbers written without a fraction.
void readNumber(const GeneralSettings& settings, const std::string& key, float& target)
{
    const Item* item = find(settings, key);
    if (item == nullptr)
        return;
    if (const auto* number = std::get_if<float>(item); number != nullptr && std::isfinite(*number)) {
        target = *number;
    } else if (const auto* whole = std::get_if<int>(item)) {
        target = static_cast<float>(*whole);
    } else if (number != nullptr) {
        spdlog::warn("The application setting \"{}\" holds a number that is not finite; the strategies get its default",
                  key);
    } else {
        warnKind(key, *item, "a number");
    }
}

void readFlag(const GeneralSettings& settings, const std::string& key, bool& target)
{
    const Item* item = find(settings, key);
    if (item == nullptr)
        return;
    if (const auto* flag = std::get_if<bool>(item))
        target = *flag;
    else
        warnKind(key, *item, "a truth value");
}

void readAdhesion(const GeneralSettings& settings, const std::string& key, slicer::AdhesionType& target)
{
    const Item* item = find(settings, key);
    if (item == nullptr)
        return;
    const auto* number = std::get_if<int>(item);
    if (number == nullptr) {
        warnKind(key, *item, "a whole number");
        return;
    }
    if (*number < static_cast<int>(slicer::AdhesionType::None) || *number > static_cast<int>(slicer::AdhesionType::Raft)) {
        spdlog::warn("The application setting \"{}\" holds {}, which names no adhesion; the strategies get its default",
                  key, *number);
        return;
    }
    target = static_cast<slicer::AdhesionType>(*number);
}

} // namespace

const std::array<const char*, 11>& StoredStrategyValues::keys()
{
    static const std::array<const char*, 11> all = {
        layerThicknessMin, layerThicknessMax, infillDensityMin, infillDensityMax, wallThickness, speed,
        adhesion,          ironing,           vase,             speedQuality,     economyStrength,
    };
    return all;
}

StoredStrategyValues::StoredStrategyValues(GeneralSettings& settings) : mSettings(settings)
{
}

void StoredStrategyValues::start()
{
    mValues.reset();
}

const EasySettingParams& StoredStrategyValues::easy()
{
    return values().easy;
}

const SmartSettingParams& StoredStrategyValues::smart()
{
    return values().smart;
}

void StoredStrategyValues::finish()
{
    if (mValues) {
        for (const char* key : keys())
            mSettings.erase(key);
    }
    mValues.reset();
}

const StoredStrategyValues::Values& StoredStrategyValues::values()
{
    if (!mValues)
        mValues = read();
    return *mValues;
}

StoredStrategyValues::Values StoredStrategyValues::read() const
{
    Values values;
    EasySettingParams& easy = values.easy;
    readNumber(mSettings, layerThicknessMin, easy.layerThickness.min);
    readNumber(mSettings, layerThicknessMax, easy.layerThickness.max);
    readNumber(mSettings, infillDensityMin, easy.infillDensity.min);
    readNumber(mSettings, infillDensityMax, easy.infillDensity.max);
    readNumber(mSettings, wallThickness, easy.wallThickness);
    readNumber(mSettings, speed, easy.speed);
    readAdhesion(mSettings, adhesion, easy.adhesion);
    readFlag(mSettings, ironing, easy.ironing);
    readFlag(mSettings, vase, easy.vase);
    readNumber(mSettings, speedQuality, values.smart.quality);
    readNumber(mSettings, economyStrength, values.smart.strength);
    return values;
}

} // namespace tarn::app
