// The parameter dictionary's document: read into a dictionary, which confines every failure to
// its element and never throws; what was read is written, read again and written again, and the
// two written documents must be the same.
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "FuzzQuiet.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The value types that presentation data may hold, installed as at start-up.
    static const bool installed = [] {
        tarn::app::installApplicationValueTypes();
        tarn::slicer::installAreaProcessingTypes();
        return true;
    }();
    (void)installed;

    const nlohmann::json document = nlohmann::json::parse(data, data + size, nullptr, false);
    if (document.is_discarded())
        return 0;
    tarn::app::SlicerParameterDictionary dictionary;
    // An exception leaving the reader ends the run as a crash.
    dictionary.readStoredForm(document);
    const nlohmann::json written = dictionary.toJson();

    tarn::app::SlicerParameterDictionary again;
    again.readStoredForm(written);
    if (again.toJson() != written)
        std::abort();
    return 0;
}
