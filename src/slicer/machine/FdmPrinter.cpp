#include "slicer/machine/FdmPrinter.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <utility>

#include <spdlog/spdlog.h>

#include "core/Assert.h"
#include "slicer/parameters/SlicerValues.h"

namespace tarn::slicer {

template <typename T>
FdmPrinter<T>::FdmPrinter(std::size_t headCount)
{
    heads.resize(headCount);
}

template <typename T>
FdmPrinter<T>::FdmPrinter(FdmPrinter&& other) noexcept
    : MachineComponent(other),
      heads(std::move(other.heads)),
      bedOffset(other.bedOffset),
      bedCalibrationOffset(other.bedCalibrationOffset),
      bed(std::move(other.bed)),
      buildVolume(other.buildVolume),
      jerk(other.jerk),
      xyAcceleration(other.xyAcceleration),
      xyMaxSpeed(other.xyMaxSpeed),
      xyDrawSpeed(other.xyDrawSpeed),
      zAcceleration(other.zAcceleration),
      zMaxSpeed(other.zMaxSpeed),
      eAcceleration(other.eAcceleration),
      eMaxSpeed(other.eMaxSpeed),
      xyStep(other.xyStep),
      zStep(other.zStep),
      eStep(other.eStep),
      xyMicroStep(other.xyMicroStep),
      zMicroStep(other.zMicroStep),
      eMicroStep(other.eMicroStep),
      optimalXYangle(other.optimalXYangle),
      heatedChamberPresent(other.heatedChamberPresent),
      heatedChamberTemperatureRange(other.heatedChamberTemperatureRange),
      actMode(std::move(other.actMode)),
      modes(std::move(other.modes)),
      interfaces(other.interfaces)
{
}

template <typename T>
FdmPrinter<T>& FdmPrinter<T>::operator=(const FdmPrinter& other)
{
    if (this != &other) {
        FdmPrinter copy(other);
        *this = std::move(copy);
    }
    return *this;
}

template <typename T>
FdmPrinter<T>& FdmPrinter<T>::operator=(FdmPrinter&& other) noexcept
{
    if (this == &other)
        return *this;
    MachineComponent::operator=(other);
    heads = std::move(other.heads);
    bedOffset = other.bedOffset;
    bedCalibrationOffset = other.bedCalibrationOffset;
    bed = std::move(other.bed);
    buildVolume = other.buildVolume;
    jerk = other.jerk;
    xyAcceleration = other.xyAcceleration;
    xyMaxSpeed = other.xyMaxSpeed;
    xyDrawSpeed = other.xyDrawSpeed;
    zAcceleration = other.zAcceleration;
    zMaxSpeed = other.zMaxSpeed;
    eAcceleration = other.eAcceleration;
    eMaxSpeed = other.eMaxSpeed;
    xyStep = other.xyStep;
    zStep = other.zStep;
    eStep = other.eStep;
    xyMicroStep = other.xyMicroStep;
    zMicroStep = other.zMicroStep;
    eMicroStep = other.eMicroStep;
    optimalXYangle = other.optimalXYangle;
    heatedChamberPresent = other.heatedChamberPresent;
    heatedChamberTemperatureRange = other.heatedChamberTemperatureRange;
    actMode = std::move(other.actMode);
    modes = std::move(other.modes);
    interfaces = other.interfaces;
    return *this;
}

template <typename T>
const PrintingMode<T>* FdmPrinter<T>::actPrintingMode() const
{
    const auto found = modes.find(actMode);
    return found == modes.items.end() ? nullptr : *found;
}

template <typename T>
std::size_t FdmPrinter<T>::headCount() const
{
    const PrintingMode<T>* mode = actPrintingMode();
    if (dynamic_cast<const OneHeadPrintingMode<T>*>(mode) || dynamic_cast<const CommonPrintingMode<T>*>(mode))
        return 1;
    return heads.size();
}

template <typename T>
PrinterInterface* FdmPrinter<T>::printerInterface(const std::string& name) const
{
    for (PrinterInterface* candidate : interfaces.items) {
        if (candidate != nullptr && candidate->name() == name)
            return candidate;
    }
    return nullptr;
}

template <typename T>
std::string FdmPrinter<T>::passPhraseKey() const
{
    if (!instanceId().empty())
        return instanceId();
    if (!id().empty())
        return id();
    return fullName();
}

template <typename T>
void FdmPrinter<T>::bindInterfaces()
{
    const std::string key = passPhraseKey();
    for (PrinterInterface* entry : interfaces.items) {
        if (entry != nullptr)
            entry->bindPassPhrase(key);
    }
}

template <typename T>
void FdmPrinter<T>::deserialized()
{
    bindInterfaces();
    if (!heads.empty())
        return;
    spdlog::warn("The printer \"{}\" was stored without print heads; it gets one default head", fullName());
    heads.resize(1);
}

template <typename T>
const Head<T>& FdmPrinter<T>::safeHead(std::size_t index) const
{
    if (heads.empty())
        throw std::logic_error("The printer \"" + id() + "\" has no print head");
    return heads[index < heads.size() ? index : heads.size() - 1];
}

template <typename T>
Head<T>& FdmPrinter<T>::safeHead(std::size_t index)
{
    return const_cast<Head<T>&>(std::as_const(*this).safeHead(index));
}

template <typename T>
bool FdmPrinter<T>::removePrintingMode(const std::string& name)
{
    const auto found = modes.find(name);
    const bool modeFound = found != modes.items.end();
    if (modeFound)
        modes.remove(found);
    // Ids first, then removal: the walk over the conditions must not meet removed overrides.
    DynamicArray<std::uint32_t> conditioned;
    for (const SlicerParamsOverride& entry : overrides()) {
        const auto* condition = dynamic_cast<const PrintingModeEventCondition*>(entry.condition());
        if (condition != nullptr && condition->printingMode == name)
            conditioned.push_back(entry.uid());
    }
    for (const std::uint32_t uid : conditioned)
        overrides().remove_id(uid);
    return modeFound;
}

template <typename T>
void FdmPrinter<T>::addPrintingModeOverride(const std::string& name, const DynamicArray<TarnBinding>& bindings)
{
    if (modes.find(name) == modes.items.end()) {
        spdlog::warn("No PrintingMode {} found in printer {} for creating overrides to, so default printingmode added",
                     name, fullName());
        const bool first = modes.items.empty();
        modes.add(new PrintingMode<T>(name));
        if (first)
            actMode = name;
    }
    if (bindings.empty())
        return;
    const PrintingModeEventCondition condition(name);
    auto& list = overrides();
    auto found = std::find_if(list.begin(), list.end(), [&](const SlicerParamsOverride& entry) {
        return entry.condition() != nullptr && *entry.condition() == condition;
    });
    if (found == list.end()) {
        list.push_back(SlicerParamsOverride(condition, bindings));
        return;
    }
    for (const TarnBinding& binding : bindings) {
        found->erase(binding.targetPath());
        found->bindings().items.push_back(binding);
    }
}

template <typename T>
void FdmPrinter<T>::addPrintingModeOverride(PrintingMode<T>* mode, const DynamicArray<TarnBinding>& bindings)
{
    if (!TARN_ASSERT(mode != nullptr, "No printing mode to add"))
        return;
    const std::string name = mode->name();
    modes.add(mode);
    addPrintingModeOverride(name, bindings);
}

template <typename T>
void FdmPrinter<T>::addPrintingModeOverride(PrintingMode<T>* mode, const std::string& script)
{
    DynamicArray<TarnBinding> bindings;
    bindings.push_back(TarnBinding::createValued<SlicerParameters<float>, std::string>(script, "scripts.printerStart.script"));
    addPrintingModeOverride(mode, bindings);
}

template class FdmPrinter<float>;

} // namespace tarn::slicer
