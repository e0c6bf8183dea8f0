#pragma once

// The class list of the presentation data, by which the dictionary document names each entry's
// class: every class before its base, so that an object is taken as its most derived listed class
// and a class that is not listed as its nearest listed base. Walk order: Tree, Numeric, Bool,
// String, Enum, Target, group, root. Included by the files that build the list's table and the
// dictionary's entry readers.

#include <tuple>

#include "reflection/Inheritance.h"
#include "tarnAppCore/dictionary/BindingPresentationDataGroup.h"
#include "tarnAppCore/dictionary/BoolBindingPresentationData.h"
#include "tarnAppCore/dictionary/EnumBindingPresentationData.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/StringBindingPresentationData.h"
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

// The root takes every other object (tables and nodes among them).
template <>
struct InheritanceList<app::BindingPresentationData> {
    static constexpr auto entries = std::make_tuple(
        inheritedType<app::TreeBindingPresentationData>("TreeBindingPresentationData"),
        inheritedType<app::TargetBindingPresentationData>("TargetBindingPresentationData"),
        inheritedType<app::BindingPresentationDataGroup>("BindingPresentationDataGroup"),
        inheritedType<app::BindingPresentationData>("BindingPresentationData"));
};

} // namespace tarn
