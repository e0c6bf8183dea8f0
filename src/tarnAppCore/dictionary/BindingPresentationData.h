#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "reflection/Inheritance.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "reflection/TarnValueBase.h"
#include "slicer/parameters/SlicerParameterType.h"

namespace tarn::app {

// A bindable value held by presentation data. Copies of the presentation data share it; the last
// holder frees it.
using PresentationValue = std::shared_ptr<TarnValueBase>;

// Calls the visitor with the name and the member of every value property of the object's class.
using ValuePropertyVisitor = std::function<void(std::string_view name, const PresentationValue& value)>;

// What the user interface needs to show one slicer parameter: its label, category, tooltip and
// visibility, and the value that locates the parameter. The root of the presentation data family;
// the dictionary file names each object's class by its class name.
class BindingPresentationData {
public:
    BindingPresentationData() = default;
    BindingPresentationData(const BindingPresentationData&) = default;
    BindingPresentationData& operator=(const BindingPresentationData&) = default;
    virtual ~BindingPresentationData() = default;

    // A new object of the same class with the same fields, owned by the caller; it shares the
    // value objects with this one.
    virtual BindingPresentationData* clone() const;
    // Visits the value properties of the class in property order, each once.
    virtual void forEachValueProperty(const ValuePropertyVisitor& visitor) const;

    // Locates the parameter: its path() is the parameter path.
    PresentationValue object;
    slicer::SlicerParameterType type = slicer::SlicerParameterType::None;
    std::string viewName;
    std::string category;
    std::string toolTip;
    bool visible = true;

    TARN_PROPERTIES(BindingPresentationData,
        TARN_PROP(object),
        TARN_PROP(type),
        TARN_PROP(viewName),
        TARN_PROP(category),
        TARN_PROP(toolTip),
        TARN_PROP(visible))
};

// Calls the visitor with every value property of T's property list (its bases' first), in list order.
template <typename T>
void visitValueProperties(const T& object, const ValuePropertyVisitor& visitor)
{
    for_all_property<T>([&](const auto& property) {
        using Member = typename std::remove_cvref_t<decltype(property)>::member_type;
        if constexpr (std::is_same_v<Member, PresentationValue>)
            visitor(property.name, object.*(property.member));
    });
}

} // namespace tarn::app

TARN_DECLARE_INHERITANCE(tarn::app::BindingPresentationData)
TARN_EXTERN_REFLECTION(tarn::app::BindingPresentationData)
