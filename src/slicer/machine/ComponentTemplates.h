#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "slicer/machine/Bed.h"
#include "slicer/machine/ComponentVariants.h"
#include "slicer/machine/Extruder.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/Filament.h"
#include "reflection/ReflectionInstances.h"

namespace tarn::slicer {

// The catalogue entries from which the user's own components are made. Each template is its
// component plus what the catalogue needs; the template's Id is the catalogue id that components
// made from it carry (followed by "/" and a variant id when a variant was picked).

template <typename T>
class BedTemplate : public Bed<T> {
public:
    BedTemplate() = default;
    explicit BedTemplate(const Bed<T>& bed) : Bed<T>(bed) {}

    TARN_PROPERTIES_WITH_BASE(BedTemplate, Bed<T>)
};

template <typename T>
class ExtruderTemplate : public Extruder<T> {
public:
    ExtruderTemplate() = default;
    // The extruder with the four standard nozzle variants, whatever its own nozzle.
    explicit ExtruderTemplate(const Extruder<T>& extruder) : Extruder<T>(extruder) {}

    // Logs a warning for every two variants that share an id (their diameters round alike).
    void checkVariantIds() const;
    // Runs after the stored form has been read.
    void deserialized() const { checkVariantIds(); }

    DynamicArray<ExtruderVariant<T>> variants{ExtruderVariant<T>(T(0.25)), ExtruderVariant<T>(T(0.4)),
                                              ExtruderVariant<T>(T(0.6)), ExtruderVariant<T>(T(0.8))};

    TARN_PROPERTIES_WITH_BASE(ExtruderTemplate, Extruder<T>,
        TARN_PROP(variants))
};

template <typename T>
class FilamentTemplate : public Filament<T> {
public:
    FilamentTemplate() = default;
    explicit FilamentTemplate(const Filament<T>& filament) : Filament<T>(filament) {}

    DynamicArray<ColorVariant> variants;

    TARN_PROPERTIES_WITH_BASE(FilamentTemplate, Filament<T>,
        TARN_PROP(variants))
};

template <typename T>
class FdmPrinterTemplate : public FdmPrinter<T> {
public:
    FdmPrinterTemplate() = default;
    explicit FdmPrinterTemplate(const FdmPrinter<T>& printer) : FdmPrinter<T>(printer) {}

    // The ids of the bed and extruder templates listed with the printer; carried, not interpreted.
    DynamicArray<std::string> bedIds;
    DynamicArray<std::string> extruderIds;

    TARN_PROPERTIES_WITH_BASE(FdmPrinterTemplate, FdmPrinter<T>,
        TARN_PROP(bedIds),
        TARN_PROP(extruderIds))
};

extern template class BedTemplate<float>;
extern template class ExtruderTemplate<float>;
extern template class FilamentTemplate<float>;
extern template class FdmPrinterTemplate<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::BedTemplate<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::ExtruderTemplate<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::FilamentTemplate<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::FdmPrinterTemplate<float>)
