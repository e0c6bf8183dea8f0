#include "slicer/machine/FdmPrinter.h"

#include <iterator>
#include <stdexcept>
#include <utility>

#include <spdlog/spdlog.h>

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
void FdmPrinter<T>::deserialized()
{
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
    if (found == modes.items.end())
        return false;
    modes.remove(found);
    auto& list = overrides();
    for (auto it = list.begin(); it != list.end();)
        it = it->namesPrintingMode(name) ? list.erase(it) : std::next(it);
    return true;
}

template class FdmPrinter<float>;

} // namespace tarn::slicer
