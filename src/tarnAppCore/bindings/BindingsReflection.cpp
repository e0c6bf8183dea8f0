// The reflection entry points of a binding and of a binding list, compiled once here.
#include <string>
#include <typeinfo>

#include "core/log.h"
#include "reflection/Reflection.h"
#include "tarnAppCore/bindings/BindingList.h"
#include "tarnAppCore/bindings/TarnBinding.h"

namespace tarn {

namespace {

// The target's path for the report, also when the target is the value that cannot be stored.
std::string targetPathText(const TarnBinding& binding)
{
    return binding.target() != nullptr ? binding.target()->path() : std::string("(no target)");
}

} // namespace

template <>
nlohmann::json createPropertiesJson<TarnBinding>(const TarnBinding& binding)
{
    nlohmann::json element; // null until a side is written
    const auto writeSide = [&](const char* side, const TarnValueBase* value) {
        if (value == nullptr)
            return;
        // {tag: properties}, or null after the reflection has reported a class without a tag.
        nlohmann::json entry = createPropertiesJson(value);
        if (entry.is_null()) {
            log::error("The {} of the binding on the target path \"{}\" is not stored: its class {} has no tag", side,
                       targetPathText(binding), demangle(typeid(*value).name()));
            return;
        }
        element[side] = std::move(entry);
    };
    writeSide("source", binding.source());
    writeSide("target", binding.target());
    return element;
}

template heterogenous_value getProperty<TarnBinding>(const TarnBinding&, std::string_view);
template bool setProperty<TarnBinding>(TarnBinding&, std::string_view, const heterogenous_value&);
template bool propertyEqual<TarnBinding>(const TarnBinding&, std::string_view, const heterogenous_value&);
template std::list<std::string> flattenProperties<TarnBinding>(const TarnBinding&, std::string, bool);
template void fillPropertiesFromJson<TarnBinding>(TarnBinding&, const nlohmann::json&);

bool propertyEqual(const BindingList& list, std::string_view path, const heterogenous_value& value)
{
    constexpr std::string_view subscripted = "items[";
    if (path.substr(0, subscripted.size()) == subscripted && path.find('.') == std::string_view::npos)
        return false;
    return propertyEqual<BindingList>(list, path, value);
}

} // namespace tarn

TARN_INSTANTIATE_REFLECTION(tarn::BindingList)
