// Bindings read from JSON, as stored settings and packs carry them: the first byte picks a single
// binding, a parameter override (its condition and its list of bindings) or a list of bindings;
// the rest is the JSON. What reads is copied, enumerated by path and
// written back; a binding's written form reads back into the same form.
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzQuiet.h"
#include "reflection/JsonLimits.h"
#include "reflection/PropertyFlatten.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/gcode/FilePrinterInterface.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/bindings/BindingList.h"
#include "tarnAppCore/bindings/TarnBinding.h"

namespace {

using Json = nlohmann::json;

std::string text(const Json& json)
{
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

template <typename T>
void readCopyAndWrite(const Json& json)
{
    T object;
    tarn::fillPropertiesFromJson(object, json);
    const T copy = object;
    tarn::flattenProperties(copy, "", false);
    tarn::flattenProperties(copy, "fuzz", true);
    text(tarn::createPropertiesJson(copy));
}

void readBinding(const Json& json)
{
    tarn::TarnBinding binding;
    tarn::fillPropertiesFromJson(binding, json);
    const Json written = tarn::createPropertiesJson(binding);
    tarn::TarnBinding back;
    tarn::fillPropertiesFromJson(back, written);
    if (tarn::createPropertiesJson(back) != written)
        __builtin_trap();
    tarn::TarnBinding copy = back;
    copy = binding;
    tarn::flattenProperties(copy, "", false);
    copy.isValid();
    copy.targetPath();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const bool installed = [] {
        tarn::slicer::installPrinterModelTypes();
        tarn::slicer::installGCodeTypes();
        tarn::slicer::installAreaProcessingTypes();
        tarn::app::installApplicationValueTypes();
        return true;
    }();
    (void)installed;
    try {
        const Json json =
            tarn::parseJsonDocument(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
        switch (data[0] % 3) {
        case 0:
            readBinding(json);
            break;
        case 1:
            readCopyAndWrite<tarn::slicer::SlicerParamsOverride>(json);
            break;
        default:
            readCopyAndWrite<tarn::BindingList>(json);
            break;
        }
    } catch (const std::exception&) {
    } catch (const char*) {
    } catch (const std::string&) {
    }
    return 0;
}
