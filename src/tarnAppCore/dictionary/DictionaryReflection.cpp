// The class list of the presentation data (every class before its base, so an object is taken as
// its most derived listed class; a class that is not listed is taken as its nearest listed base)
// and the reflection of the dictionary and of every presentation data class, compiled once here.
#include "reflection/InheritanceBuilder.h"
#include "reflection/Reflection.h"
#include "tarnAppCore/dictionary/BindingPresentationDataGroup.h"
#include "tarnAppCore/dictionary/BoolBindingPresentationData.h"
#include "tarnAppCore/dictionary/EnumBindingPresentationData.h"
#include "tarnAppCore/dictionary/NodeBindingPresentationData.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionary/StringBindingPresentationData.h"
#include "tarnAppCore/dictionary/TableBindingPresentationData.h"
#include "tarnAppCore/dictionary/TargetBindingPresentationData.h"
#include "tarnAppCore/dictionary/TreeBindingPresentationData.h"

namespace tarn {

// Walked before the target class itself.
template <>
struct InheritanceList<app::TargetBindingPresentationData> {
    static constexpr auto entries = std::make_tuple(
        inheritedType<app::NumericBindingPresentationData>("NumericBindingPresentationData"),
        inheritedType<app::BoolBindingPresentationData>("BoolBindingPresentationData"),
        inheritedType<app::StringBindingPresentationData>("StringBindingPresentationData"),
        inheritedType<app::EnumBindingPresentationData>("EnumBindingPresentationData"));
};

// Tree, Numeric, Bool, String, Enum, Target, group; the root takes every other object (tables and
// nodes among them).
template <>
struct InheritanceList<app::BindingPresentationData> {
    static constexpr auto entries = std::make_tuple(
        inheritedType<app::TreeBindingPresentationData>("TreeBindingPresentationData"),
        inheritedType<app::TargetBindingPresentationData>("TargetBindingPresentationData"),
        inheritedType<app::BindingPresentationDataGroup>("BindingPresentationDataGroup"),
        inheritedType<app::BindingPresentationData>("BindingPresentationData"));
};

} // namespace tarn

TARN_DEFINE_INHERITANCE(tarn::app::BindingPresentationData)

TARN_INSTANTIATE_REFLECTION(tarn::app::BindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::TargetBindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::NumericBindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::BoolBindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::StringBindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::EnumBindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::BindingPresentationDataGroup)
TARN_INSTANTIATE_REFLECTION(tarn::app::TreeBindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::TableBindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::NodeBindingPresentationData)
TARN_INSTANTIATE_REFLECTION(tarn::app::SlicerParameterDictionary)
