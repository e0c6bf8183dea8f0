// The dictionary's write by path and the bindable value over a dictionary.
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#include "reflection/PathText.h"
#include "reflection/PropertyAccess.h"
#include "reflection/ReflectionMessages.h"
#include "tarnAppCore/dictionary/DictionaryValue.h"

namespace tarn {

namespace {

using app::SlicerParameterDictionary;

// A path that starts with "dictionary": the map, an entry under a key or a path inside an entry.
// Every value is checked before the map is touched, so that a failing write adds no key and leaves
// no null entry behind.
bool setDictionaryPath(SlicerParameterDictionary& dictionary, std::string_view path, const heterogenous_value& value)
{
    // JSON has no form for a number that is not finite: the entry would be lost when written.
    if ((value.holds<float>() && !std::isfinite(value.ref<float>())) ||
        (value.holds<double>() && !std::isfinite(value.ref<double>())))
        throw std::invalid_argument("The parameter dictionary takes finite numbers only: " + std::string(path));
    const detail::PathComponent component = detail::splitComponent(path);
    if (!component.hasSubscript) {
        if (component.hasDot)
            detail::throwNoFurtherProperties(path);
        // The map is replaced whole; that always counts as a change.
        dictionary.assign(value.ref<SlicerParameterDictionary::Map>());
        return false;
    }
    const std::string key(component.subscript);
    if (!component.hasDot) {
        const auto& entry = value.ref<SlicerParameterDictionary::Entry>();
        const bool unchanged = dictionary.find(key) == entry;
        dictionary.set(key, entry);
        return unchanged;
    }
    SlicerParameterDictionary::Entry entry = dictionary.find(key);
    // A missing key is a null entry: logged, nothing inserted.
    return detail::setValue(entry, component.rest, value);
}

} // namespace

template <>
bool setProperty<SlicerParameterDictionary>(SlicerParameterDictionary& dictionary, std::string_view path,
                                            const heterogenous_value& value)
{
    // The whole dictionary and a name that is not "dictionary" (logged) are the generic write's.
    if (path.empty() || !detail::nameMatches(path, "dictionary"))
        return detail::setReflected(dictionary, path, value);
    return setDictionaryPath(dictionary, path, value);
}

template class TarnValue<app::SlicerParameterDictionary>;

} // namespace tarn
