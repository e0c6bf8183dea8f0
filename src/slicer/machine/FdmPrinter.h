#pragma once

#include <cstddef>
#include <string>

#include <glm/vec2.hpp>

#include "core/DynamicArray.h"
#include "reflection/ScalarRange.h"
#include "slicer/machine/Bed.h"
#include "slicer/machine/BuildVolume.h"
#include "slicer/machine/Head.h"
#include "slicer/machine/MachineComponent.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/machine/PrinterInterface.h"
#include "slicer/machine/PrintingMode.h"
#include "tarnAppCore/bindings/TarnBinding.h"

namespace tarn::slicer {

// The printer as a machine component: its heads, bed, build volume, motion limits, heated
// chamber, printing modes and output interfaces. It owns everything it holds: a copy has its own
// heads and bed, its own copies of the modes and clones of the interfaces, so that a working copy
// (a settings page's, a slice job's on another thread) shares nothing with its source.
//
// Moving hands the heads, the bed and the modes over, but clones the interfaces and leaves the
// source its own: an upload or export running on an interface of the source keeps its object.
template <typename T>
class FdmPrinter : public MachineComponent {
public:
    // A printer with that many default heads.
    explicit FdmPrinter(std::size_t headCount = 1);
    FdmPrinter(const FdmPrinter& other) = default;
    FdmPrinter(FdmPrinter&& other) noexcept;
    // Builds a complete copy first, then moves it in: a failing copy leaves this printer as it was.
    FdmPrinter& operator=(const FdmPrinter& other);
    FdmPrinter& operator=(FdmPrinter&& other) noexcept;
    ~FdmPrinter() override = default;

    // The first mode whose name is actMode, or null.
    const PrintingMode<T>* actPrintingMode() const;
    // 1 while the active mode is a one-head or a common mode, otherwise the number of heads.
    std::size_t headCount() const;
    // The first interface, from the front, whose name is the given one exactly; null when none is.
    // The printer keeps owning it.
    PrinterInterface* printerInterface(const std::string& name) const;
    // The head at the index, or the last head when the index is beyond them. A stored printer
    // always has a head (see deserialized()); a printer whose heads were removed in code throws
    // std::logic_error.
    const Head<T>& safeHead(std::size_t index) const;
    Head<T>& safeHead(std::size_t index);
    // Runs after the stored form has been read: binds the interfaces (bindInterfaces) and gives a
    // printer stored without heads ("heads": []) one default head, with a warning naming it, so
    // that head lookups always find one.
    void deserialized();
    // The key of the printer's pass phrases in the keyring: its instance id, else its id, else its
    // full name.
    std::string passPhraseKey() const;
    // Ties every interface to this printer's key; pass phrases held in memory move into the
    // keyring. Call it after interfaces were added in code.
    void bindInterfaces();
    // Destroys the first mode of that name and drops every override whose condition is a
    // printing-mode condition naming it, also when no mode has the name; actMode stays. False when
    // no mode had the name.
    bool removePrintingMode(const std::string& name);

    // Printing-mode overrides: bindings the slicer applies while the mode is the active one, kept
    // in the printer's override list as one override per mode, conditioned on the mode's name.
    //
    // Gives the named mode the bindings, making a base-class mode (with a warning) when there is
    // none, which becomes the active one when it is the first. A binding for a target path the
    // mode's override has already replaces the earlier one and moves to the end.
    void addPrintingModeOverride(const std::string& name, const DynamicArray<TarnBinding>& bindings);
    // Appends the mode (the printer takes it over) and gives it the bindings.
    void addPrintingModeOverride(PrintingMode<T>* mode, const DynamicArray<TarnBinding>& bindings);
    // Appends the mode and gives it a printer-start script: a constant text bound to
    // "scripts.printerStart.script" of the slicing parameters.
    void addPrintingModeOverride(PrintingMode<T>* mode, const std::string& script);

    DynamicArray<Head<T>> heads;
    glm::vec<2, T> bedOffset{T(0), T(0)};
    T bedCalibrationOffset = T(0);
    Bed<T> bed;
    BuildVolume<T> buildVolume;
    T jerk = T(20);
    T xyAcceleration = T(800);
    T xyMaxSpeed = T(180);
    T xyDrawSpeed = T(120);
    T zAcceleration = T(400);
    T zMaxSpeed = T(60);
    T eAcceleration = T(12000);
    T eMaxSpeed = T(60);
    T xyStep = T(0.004);
    T zStep = T(0.01);
    T eStep = T(0.01);
    int xyMicroStep = 32;
    int zMicroStep = 32;
    int eMicroStep = 32;
    T optimalXYangle = T(0);
    bool heatedChamberPresent = false;
    ScalarRange<T> heatedChamberTemperatureRange{T(20), T(80)};
    std::string actMode;
    PrintingModes<T> modes;
    PrinterInterfaces interfaces;

    TARN_PROPERTIES_WITH_BASE(FdmPrinter, MachineComponent,
        TARN_PROP(heads),
        TARN_PROP(bed),
        TARN_PROP(bedOffset),
        TARN_PROP(bedCalibrationOffset),
        TARN_PROP(buildVolume),
        TARN_PROP(jerk),
        TARN_PROP(xyAcceleration),
        TARN_PROP(xyMaxSpeed),
        TARN_PROP(xyDrawSpeed),
        TARN_PROP(zAcceleration),
        TARN_PROP(zMaxSpeed),
        TARN_PROP(eAcceleration),
        TARN_PROP(eMaxSpeed),
        TARN_PROP(xyStep),
        TARN_PROP(zStep),
        TARN_PROP(eStep),
        TARN_PROP(xyMicroStep),
        TARN_PROP(zMicroStep),
        TARN_PROP(eMicroStep),
        TARN_PROP(optimalXYangle),
        TARN_PROP(heatedChamberPresent),
        TARN_PROP(heatedChamberTemperatureRange),
        TARN_PROP(modes),
        TARN_PROP(actMode),
        TARN_PROP(interfaces))
};

extern template class FdmPrinter<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::FdmPrinter<float>)
