// Dictionary population: every live parameter path gets an entry, the file's or a generated one.
#include <cctype>
#include <limits>
#include <stdexcept>
#include <unordered_set>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/StringUtils.h"
#include "core/log.h"
#include "tarnAppCore/dictionary/DictionaryLog.h"
#include "reflection/PropertyAccess.h"
#include "reflection/PropertyFlatten.h"
#include "reflection/ScalarRange.h"
#include "reflection/TarnConstValue.h"
#include "reflection/TarnValue.h"
#include "reflection/TypeName.h"
#include "slicer/machine/Bed.h"
#include "slicer/machine/Extruder.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/Filament.h"
#include "slicer/machine/MachineValues.h"
#include "slicer/overrides/SlicerState.h"
#include "slicer/parameters/DrawingGroup.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/dictionary/BindingPresentationDataGroup.h"
#include "tarnAppCore/dictionary/BoolBindingPresentationData.h"
#include "tarnAppCore/dictionary/DictionaryEnumTypes.h"
#include "tarnAppCore/dictionary/EnumBindingPresentationData.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionary/StringBindingPresentationData.h"
#include "tarnAppCore/dictionary/TreeBindingPresentationData.h"

namespace tarn::app {

namespace {

using slicer::SlicerParameterType;
using State = slicer::SlicerState<slicer::FdmPrinter<float>>;

// lowest() is the most negative float; min() would be the smallest positive one and would shut out
// zero and negative values.
constexpr float Lowest = std::numeric_limits<float>::lowest();
constexpr float Largest = std::numeric_limits<float>::max();

// The value object that names where an entry's path lives.
template <typename T>
PresentationValue locator(const std::string& path, const std::string& kind)
{
    // The null object means that no instance is bound: the value carries just the path and the
    // name of the kind.
    return std::make_shared<TarnValue<T>>(nullptr, path, kind);
}

template <typename V>
PresentationValue constant(const V& value)
{
    return std::make_shared<TarnConstValue<V>>(value);
}

// The value type V is kept for the default and all four limits, while the steps are floats even
// for an int. The warning limits equal the hard ones, so a generated entry has no warning zone of
// its own.
template <typename V>
std::shared_ptr<NumericBindingPresentationData> numericEntry(const V& value, const V& low, const V& high, float small,
                                                             float large, int decimals, SlicerParameterType type)
{
    auto entry = std::make_shared<NumericBindingPresentationData>();
    entry->type = type;
    entry->minValue = constant(low);
    entry->maxValue = constant(high);
    entry->minWarningValue = constant(low);
    entry->maxWarningValue = constant(high);
    entry->stepSmall = small;
    entry->stepLarge = large;
    entry->decimalPlaces = decimals;
    entry->defaultValue = constant(value);
    return entry;
}

bool pathEndsWith(const std::string& text, std::string_view suffix)
{
    // The length is tested first, because the unsigned subtraction would wrap for a text shorter
    // than the suffix and compare would then throw.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool namesAreaType(const std::string& path)
{
    // The leading dot makes the whole last name count: "a.guardArea" matches, "a.myguardArea" and
    // a bare "guardArea" do not.
    for (std::string_view suffix : {".type_idx", ".modifiedArea", ".sourceArea", ".sourceContourId", ".guardArea"})
        if (pathEndsWith(path, suffix))
            return true;
    return false;
}

std::shared_ptr<BindingPresentationData> plainEntry()
{
    auto entry = std::make_shared<BindingPresentationData>();
    entry->visible = true;
    return entry;
}

// The value at the path, empty when the path names nothing there.
template <typename T>
heterogenous_value readValue(const T& object, const std::string& path)
{
    // Every failure ends as an empty value, so one unreadable path costs its entry the typed form
    // but does not stop the population.
    try {
        return getProperty(object, path);
    } catch (const std::exception& error) {
        dictionaryLog::warn("The value of {} cannot be read: {}", path, error.what());
    } catch (...) {
        dictionaryLog::warn("The value of {} cannot be read", path);
    }
    return {};
}

// "x" of "offset.x" and the like: the component's vector path, or empty.
std::string vectorPathOf(const std::string& path)
{
    // For "offset.x", eight characters long, the first six are returned: "offset". A bare ".x"
    // gives the empty text, which callers take as no component.
    if (path.size() >= 2 && (pathEndsWith(path, ".x") || pathEndsWith(path, ".y") || pathEndsWith(path, ".z")))
        return path.substr(0, path.size() - 2);
    return {};
}

// Gives " X" for "offset.x", so a vector shown as "Offset" has the component "Offset X". The path
// must not be empty; both uses come after vectorPathOf has recognised a component. The cast to
// unsigned char is needed because toupper is undefined for negative char values.
std::string componentSuffix(const std::string& path)
{
    return std::string(" ") + static_cast<char>(std::toupper(static_cast<unsigned char>(path.back())));
}

// The entry of a vector component after its vector's numeric entry, or null when the vector's
// entry is no numeric one or the component holds no float.
SlicerParameterDictionary::Entry componentEntry(const BindingPresentationData& vector, const heterogenous_value& value,
                                                const std::string& path)
{
    const auto* numeric = dynamic_cast<const NumericBindingPresentationData*>(&vector);
    const float* component = value.get<float>();
    // Null tells populateDictionary to fall back on an entry generated from the value alone.
    if (numeric == nullptr || component == nullptr)
        return nullptr;
    auto entry = std::make_shared<NumericBindingPresentationData>();
    entry->takeShownFormOf(*numeric);
    entry->viewName = numeric->viewName + componentSuffix(path);
    entry->visible = numeric->visible;
    entry->bindable = numeric->bindable;
    entry->editable = numeric->editable;
    // The component gets the whole float range instead of the vector's limits; for a generated
    // vec2 or vec3 entry those are zero vectors at both ends and say nothing about a single
    // component.
    entry->minValue = constant(Lowest);
    entry->maxValue = constant(Largest);
    entry->minWarningValue = constant(Lowest);
    entry->maxWarningValue = constant(Largest);
    entry->defaultValue = constant(*component);
    return entry;
}

} // namespace

// Picks the entry class by the type the value holds; the path matters only for ints and for
// messages. Callers write to the result without testing it for null, so a new branch must return
// an entry too.
SlicerParameterDictionary::Entry SlicerParameterDictionary::bindingPresentationDataFromValue(
    const heterogenous_value& value, const std::string& path)
{
    // Inner nodes of the path tree can arrive here without a value, as do paths whose reading
    // failed; both get a plain entry.
    if (!value.has_value()) {
        log::info("Generic BindingPresetnationData generated without value (TreeNode?): {}", path);
        return plainEntry();
    }
    if (const bool* flag = value.get<bool>())
        return BoolBindingPresentationData::create(*flag);
    if (const int* number = value.get<int>()) {
        // Area types and heads are held as plain ints, so just the last name of the path tells
        // them from numbers. Both tests must stay ahead of the numeric entry, which would take
        // every int.
        if (namesAreaType(path))
            return EnumBindingPresentationData::createAreaType(AreaType::Perimeter);
        if (pathEndsWith(path, ".head"))
            return EnumBindingPresentationData::createHeadType(*number);
        // Ints may use their full range, move in steps of 1 and 5 and show no decimals, where
        // floats move by 0.1 and 1 and show two.
        return numericEntry(*number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 1.0f, 5.0f, 0,
                            SlicerParameterType::Count);
    }
    if (const float* number = value.get<float>())
        return numericEntry(*number, Lowest, Largest, 0.1f, 1.0f, 2, SlicerParameterType::None);
    if (const auto* vector = value.get<glm::vec2>())
        return numericEntry(*vector, glm::vec2(0.0f), glm::vec2(0.0f), 0.1f, 1.0f, 2, SlicerParameterType::None);
    if (const auto* range = value.get<ScalarRange<float>>()) {
        const ScalarRange<float> empty{Largest, Lowest};
        return numericEntry(*range, empty, empty, 0.1f, 1.0f, 2, SlicerParameterType::None);
    }
    if (const auto* vector = value.get<glm::vec3>())
        return numericEntry(*vector, glm::vec3(0.0f), glm::vec3(0.0f), 0.1f, 1.0f, 2, SlicerParameterType::None);
    if (const auto* text = value.get<std::string>())
        return StringBindingPresentationData::create(*text);
    Entry choices;
    // The visitor's true ends the search at the first enumeration that yields an entry. A value
    // holds a single type, so the tests for the others fail and leave choices null.
    DictionaryEnums::visitUntil([&]<typename E>() {
        if (const E* held = value.get<E>())
            choices = EnumBindingPresentationData::create(*held);
        return choices != nullptr;
    });
    if (choices)
        return choices;
    if (value.holds<DynamicArray<slicer::DrawingGroup>>()) {
        auto tree = std::make_shared<TreeBindingPresentationData>();
        tree->visible = true;
        return tree;
    }
    // An unknown type is reported but still gets an entry, so its path stays in the dictionary.
    dictionaryLog::warn("Generic BindingPresetnationData generated. Unhandled type: {} - {}", path, demangle(value.type().name()));
    return plainEntry();
}

// Flattens the object into its paths, drops those with a subscript under contourCreationRules and
// passes the rest to the overload that walks them.
template <typename T>
void SlicerParameterDictionary::populateDictionary(const T& object, const std::string& prefix)
{
    std::list<std::string> paths = flattenProperties(object, std::string(), true);
    paths.remove_if([](const std::string& path) {
        return path.find("contourCreationRules") != std::string::npos && path.find('[') != std::string::npos;
    });
    populateDictionary(paths, object, prefix);
}

// Walks each listed path from the leaf up to its root and enters every step that has no entry.
// With "a.b.c" and then "a.b.d" listed, the first walk handles "a.b.c", "a.b" and "a"; the second
// handles "a.b.d" and stops at "a.b", which is already in walked.
template <typename T>
void SlicerParameterDictionary::populateDictionary(const std::list<std::string>& paths, const T& object,
                                                   const std::string& prefix)
{
    // An empty prefix means that the locators carry the name of the object's type as their kind.
    const std::string kind = prefix.empty() ? propTypeString<T>() : prefix;
    // A path met before had its ancestors walked then: the walk stops there.
    std::unordered_set<std::string> walked;
    for (const std::string& listed : paths) {
        std::string current = listed;
        while (!current.empty() && walked.insert(current).second) {
            auto [parent, last] = splitPathBack(current, '.');
            // An existing entry is left as it is, but the walk still goes on to the parent: a leaf
            // read from the document does not prove that its ancestors have entries.
            if (claim(current)) {
                current = std::move(parent);
                continue;
            }
            log::error("BindingPresentationData not found: {}", current);
            const heterogenous_value value = readValue(object, current);
            Entry entry;
            // The walk climbs, so it meets "offset.x" before "offset". The vector's entry is
            // therefore found only if it came from the document or from a path listed earlier;
            // otherwise the miss is logged and the component gets a generic entry.
            if (const std::string vectorPath = vectorPathOf(current); !vectorPath.empty()) {
                if (const Entry vector = find(vectorPath))
                    entry = componentEntry(*vector, value, current);
                else
                    log::error("BindingPresentationData not found: {}", vectorPath);
            }
            // Reached for paths that are no component, and for components whose vector has no
            // entry or no numeric one, or whose value is no float.
            if (!entry) {
                entry = bindingPresentationDataFromValue(value, current);
                entry->category = parent;
                entry->viewName = last;
                entry->toolTip = current;
            }
            // Set for both kinds of entry and before push_back, which is given no key and has just
            // the entry to go by.
            entry->object = locator<T>(current, kind);
            log::info("New {} created for {} ({})", propTypeString(*entry), entry->viewName, current);
            push_back(entry);
            // Moving is allowed only here, after the category has been copied from parent.
            current = std::move(parent);
        }
    }
}

// Makes the same climb as populateDictionary, but reads no values: every new entry is a plain one,
// whatever type lies at its path. A change to how the climb works has to be made in both.
void SlicerParameterDictionary::populateSourceDictionary(const State& state, const std::string& prefix)
{
    const std::string kind = prefix.empty() ? propTypeString<State>() : prefix;
    std::unordered_set<std::string> walked;
    for (const std::string& listed : flattenProperties(state, std::string(), true)) {
        std::string current = listed;
        while (!current.empty() && walked.insert(current).second) {
            auto [parent, last] = splitPathBack(current, '.');
            if (claim(current)) {
                current = std::move(parent);
                continue;
            }
            log::error("BindingPresentationData not found: {}", current);
            auto entry = plainEntry();
            entry->category = parent;
            entry->viewName = last;
            entry->toolTip = current;
            // A component borrows the name, tooltip and visibility of its vector when that has an
            // entry, and keeps its own path as category and object. Without one it keeps the names
            // taken from the path.
            if (const std::string vectorPath = vectorPathOf(current); !vectorPath.empty()) {
                if (const Entry vector = find(vectorPath)) {
                    entry->viewName = vector->viewName + componentSuffix(current);
                    entry->toolTip = vector->toolTip;
                    entry->visible = vector->visible;
                } else {
                    log::error("BindingPresentationData not found: {}", vectorPath);
                }
            }
            entry->object = locator<State>(current, kind);
            push_back(entry);
            current = std::move(parent);
        }
    }
}

// Gathers the paths of one area processor kind in a single group entry, whose key is the text
// get_in_brackets takes from the path. The first path of a kind creates the group; later ones are
// added to it.
void SlicerParameterDictionary::addAreaProcessorsToDictionary(const std::string& path)
{
    const std::string key = get_in_brackets(path, '[', ']');
    Entry entry = find(key);
    if (!entry) {
        log::error("BindingPresentationData not found: {}", key);
        auto group = std::make_shared<BindingPresentationDataGroup>();
        group->visible = true;
        group->viewName = key;
        group->category = key;
        group->toolTip = key;
        group->object = locator<int>(key, "int");
        push_back(group);
        // Looked up again so that the code below works on the entry the dictionary really holds;
        // it still allows for null.
        entry = find(key);
    }
    if (auto* group = dynamic_cast<BindingPresentationDataGroup*>(entry.get())) {
        auto& paths = group->paths.container();
        // A group read from the document may list the path already. Existing paths keep their
        // order, and a new one goes to the end.
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    } else if (entry) {
        dictionaryLog::warn("The area processor entry {} is no group; {} is not listed in it", key, path);
    }
    // Both keys are in use, the group's and the path's own, so both leave the junk database before
    // cleanupJunk runs.
    eraseFromJunkDatabase(key);
    eraseFromJunkDatabase(path);
}

// Makes sure that there is one entry whose object is a T, below the common "computed" entry. That
// parent is created on the first call that finds it missing, before any entry names it as
// category.
template <typename T>
void SlicerParameterDictionary::addComputedValueToDictionary(const std::string& name)
{
    if (!contains("computed")) {
        log::error("BindingPresentationData not found: {}", "computed");
        auto group = plainEntry();
        group->viewName = "Computed";
        group->toolTip = "Computed values";
        group->object = locator<int>("computed", "int");
        push_back(group);
    }
    eraseFromJunkDatabase("computed");
    // Searches by the class of the object, not by key, so an entry counts whatever key and names
    // it has. The first match leaves the junk database, and nothing is added.
    for (const auto& [key, entry] : mDictionary) {
        if (entry->object && dynamic_cast<const T*>(entry->object.get()) != nullptr) {
            eraseFromJunkDatabase(key);
            return;
        }
    }
    auto entry = plainEntry();
    entry->category = "computed";
    entry->viewName = name;
    entry->toolTip = name;
    // Unlike a locator, this object is the computed value itself, and its class is what the search
    // above recognises on the next call.
    entry->object = std::make_shared<T>();
    push_back(entry);
}

// The templates are defined in this source file, so DictionaryInit.cpp can link only against the
// types instantiated here. An object type newly passed to populateDictionary needs its line in
// this list; SlicerState needs none, as populateSourceDictionary is no template.
template void SlicerParameterDictionary::populateDictionary(const slicer::SlicerParameters<float>&, const std::string&);
template void SlicerParameterDictionary::populateDictionary(const slicer::FdmPrinter<float>&, const std::string&);
template void SlicerParameterDictionary::populateDictionary(const slicer::Bed<float>&, const std::string&);
template void SlicerParameterDictionary::populateDictionary(const slicer::Extruder<float>&, const std::string&);
template void SlicerParameterDictionary::populateDictionary(const slicer::Filament<float>&, const std::string&);
template void SlicerParameterDictionary::populateDictionary(const std::list<std::string>&,
                                                            const slicer::SlicerParameters<float>&, const std::string&);
template void SlicerParameterDictionary::populateDictionary(const std::list<std::string>&,
                                                            const slicer::FdmPrinter<float>&, const std::string&);
template void SlicerParameterDictionary::populateDictionary(const std::list<std::string>&, const slicer::Bed<float>&,
                                                            const std::string&);
template void SlicerParameterDictionary::populateDictionary(const std::list<std::string>&,
                                                            const slicer::Extruder<float>&, const std::string&);
template void SlicerParameterDictionary::populateDictionary(const std::list<std::string>&,
                                                            const slicer::Filament<float>&, const std::string&);
// The same holds for computed values: each class that populateComponents adds must have its
// instantiation here, or the program does not link.
template void SlicerParameterDictionary::addComputedValueToDictionary<ComputedDrawSpeedValue>(const std::string&);
template void SlicerParameterDictionary::addComputedValueToDictionary<ComputedMaxSpeedValue>(const std::string&);
template void SlicerParameterDictionary::addComputedValueToDictionary<ComputedLoopCount>(const std::string&);

} // namespace tarn::app
