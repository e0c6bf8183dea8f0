// The stored JSON of machine components: the first byte picks printer, extruder, bed or filament;
// the rest is read into a default component and written back.
#include <nlohmann/json.hpp>

#include "FuzzQuiet.h"
#include "FuzzJsonSupport.h"
#include "slicer/machine/Bed.h"
#include "slicer/machine/Extruder.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/Filament.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] % 4) {
    case 0:
        tarn::fuzz::readAndWrite<tarn::slicer::FdmPrinter<float>>(data + 1, size - 1);
        break;
    case 1:
        tarn::fuzz::readAndWrite<tarn::slicer::Extruder<float>>(data + 1, size - 1);
        break;
    case 2:
        tarn::fuzz::readAndWrite<tarn::slicer::Bed<float>>(data + 1, size - 1);
        break;
    default:
        tarn::fuzz::readAndWrite<tarn::slicer::Filament<float>>(data + 1, size - 1);
        break;
    }
    return 0;
}
