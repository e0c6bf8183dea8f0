/*
 * Manages arrays of owning operator pointers, which do not delete their elements themselves.
 * Copying, path writes and JSON reading build the new operators first and delete the old ones
 * afterwards, so a failure while building leaves the old ones in place. Class-specific work goes
 * through the inheritance table, while assignment first tries the registry's in-place copy.
 * Property paths are split into name, subscript and rest, and the rest is handed to the operator's
 * own class.
 */
#include "slicer/contours/ContourOperatorList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "core/Assert.h"
#include "core/log.h"
#include "reflection/PathText.h"
#include "reflection/PropertyAccess.h"
#include "reflection/PropertyEqual.h"
#include "reflection/PropertyJson.h"
#include "reflection/ReflectionMessages.h"
#include "slicer/contours/ContourOperatorRegistry.h"

namespace tarn::slicer {

namespace {

// The element a subscript names: a plain decimal index inside the program (conversion errors of
// the index text propagate), or null for an index with no element.
template <typename T>
ContourOperator<T>* const* elementAt(const ContourOperatorList<T>& program, std::string_view subscript,
                                     std::string_view path)
{
    const std::ptrdiff_t index = tarn::detail::parseIndex(subscript, path);
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(program.size()))
        return nullptr;
    // This is the address of the slot, not the operator: a null entry still gives a non-null
    // result, so callers can tell it from an index past the end. With three operators, "2" gives
    // the last slot and "3" gives null. The address holds only while the array keeps its storage.
    return &program[static_cast<std::size_t>(index)];
}

template <typename T>
bool samePointers(const ContourOperatorList<T>& a, const ContourOperatorList<T>& b)
{
    // Compares addresses, not operator contents, so a program and its clone differ as soon as they
    // hold one non-null operator.
    return a.container() == b.container();
}

// The JSON library's message without its "[json.exception.<kind>.<id>] " heading.
std::string jsonMessage(const nlohmann::json::exception& error)
{
    // Turns "[json.exception.type_error.302] type must be array" into "type must be array". The
    // create functions add a heading of their own, so keeping this one would show it twice.
    const std::string text = error.what();
    const std::size_t end = text.find("] ");
    return end == std::string::npos ? text : text.substr(end + 2);
}

// Rethrows a JSON error of a program element as an error of the same kind and number whose text
// also names the element.
[[noreturn]] void rethrowForElement(const nlohmann::json::exception& error, std::size_t position,
                                    std::string_view listName)
{
    const std::string text =
        jsonMessage(error) + " (contour operator " + std::to_string(position) + " of " + std::string(listName) + ")";
    // The concrete class is tested so that handlers catching one kind of JSON error still match.
    // The kinds are siblings, so the order of the tests does not matter.
    if (dynamic_cast<const nlohmann::json::type_error*>(&error))
        throw nlohmann::json::type_error::create(error.id, text, nullptr);
    if (dynamic_cast<const nlohmann::json::invalid_iterator*>(&error))
        throw nlohmann::json::invalid_iterator::create(error.id, text, nullptr);
    if (dynamic_cast<const nlohmann::json::out_of_range*>(&error))
        throw nlohmann::json::out_of_range::create(error.id, text, nullptr);
    // A parse error also carries the byte offset of the failure, which has to be passed on
    // separately.
    if (const auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&error))
        throw nlohmann::json::parse_error::create(error.id, parse->byte, text, nullptr);
    throw nlohmann::json::other_error::create(error.id, text, nullptr);
}

// Elements that assignOperators kept instead of copying, on this thread (see keptOperatorCount).
thread_local std::uint64_t keptElements = 0;

} // namespace

// The count is a running total that is not reset, so a caller compares two readings: 4 before a
// copy and 6 after it means two elements were kept.
std::uint64_t keptOperatorCount()
{
    return keptElements;
}

template <typename T>
ContourOperatorList<T> cloneOperators(const ContourOperatorList<T>& program)
{
    ContourOperatorList<T> copies;
    // Reserving up front keeps push_back from having to grow the array while a fresh clone has no
    // owner yet.
    copies.reserve(program.size());
    try {
        for (const ContourOperator<T>* op : program)
            copies.push_back(op ? op->clone() : nullptr);
    } catch (...) {
        // The array would drop its pointers without deleting them, so the clones made before the
        // failure are freed here.
        destroyOperators(copies);
        throw;
    }
    return copies;
}

template <typename T>
void destroyOperators(ContourOperatorList<T>& program)
{
    for (ContourOperator<T>* op : program)
        delete op;
    // Clearing removes the dangling pointers, so destroying the same program again does nothing.
    // Null entries need no test because deleting null has no effect.
    program.clear();
}

template <typename T>
void assignOperators(ContourOperatorList<T>& target, const ContourOperatorList<T>& source)
{
    // Besides saving work, this keeps null entries of a program assigned to itself from being
    // counted as kept.
    if (&target == &source)
        return;
    if (target.size() != source.size()) {
        // Cloning comes first: if a clone throws, target still has its old operators. Target must
        // then be emptied through destroyOperators, because the move assignment deletes no
        // operators.
        ContourOperatorList<T> copies = cloneOperators(source);
        destroyOperators(target);
        target = std::move(copies);
        return;
    }
    for (std::size_t i = 0; i < target.size(); ++i) {
        // The common case first: both of one registered class, assigned in place. It needs no walk
        // of the inheritance table (a dynamic cast per class), which the parameters' copy on every
        // slicer event would otherwise pay for each operator.
        if (target[i] != nullptr && source[i] != nullptr && source[i] != target[i]
            && assignRegisteredOperator(*target[i], *source[i]))
            continue;
        // Reached when the quick path does not apply, for example for two different classes, a
        // null on either side or a shared pointer. The callback runs only for a target element
        // whose class the table knows.
        const bool copied = on_inherited<ContourOperator<T>>(target[i], [&](const InheritanceEntry<ContourOperator<T>>&,
                                                                            ContourOperator<T>& element) {
            const ContourOperator<T>* from = source[i];
            // When both programs hold the same pointer, returning here keeps the shared operator
            // from being deleted.
            if (from == &element || (from != nullptr && assignRegisteredOperator(element, *from)))
                return;
            // The clone is made before the delete, so a throwing clone leaves the slot valid. A
            // null source entry empties the slot. The element reference dangles after the delete
            // and must not be used again.
            ContourOperator<T>* copy = from ? from->clone() : nullptr;
            delete target[i];
            target[i] = copy;
        });
        if (!copied)
            ++keptElements;
    }
}

template <typename T>
heterogenous_value getOperatorListProperty(const ContourOperatorList<T>& program, std::string_view path)
{
    const tarn::detail::PathComponent component = tarn::detail::splitComponent(path);
    if (!component.hasSubscript) {
        if (!component.rest.empty())
            tarn::detail::throwLeafRead(component.rest, typeid(ContourOperatorList<T>).name());
        return heterogenous_value(program);
    }
    ContourOperator<T>* const* element = elementAt(program, component.subscript, path);
    if (element == nullptr)
        return {};
    // Stays empty when the slot holds null or an operator of no registered class, the same answer
    // as for an index past the end.
    heterogenous_value result;
    on_inherited<ContourOperator<T>>(*element, [&](const InheritanceEntry<ContourOperator<T>>& entry,
                                                   const ContourOperator<T>& op) {
        result = entry.get(op, component.rest);
    });
    return result;
}

template <typename T>
bool setOperatorListProperty(ContourOperatorList<T>& program, std::string_view path, const heterogenous_value& value)
{
    const tarn::detail::PathComponent component = tarn::detail::splitComponent(path);
    if (!component.hasSubscript) {
        if (component.hasDot)
            tarn::detail::throwNoFurtherProperties(path);
        const ContourOperatorList<T>& incoming = value.ref<ContourOperatorList<T>>();
        // Handing back the view obtained by reading the property ends here. Going on would replace
        // every operator and leave the pointers in that view dangling.
        if (samePointers(program, incoming))
            return false;
        // The incoming list may share some pointers with the program, so it is cloned while those
        // operators are still alive.
        ContourOperatorList<T> copies = cloneOperators(incoming);
        destroyOperators(program);
        program = std::move(copies);
        return false;
    }
    ContourOperator<T>* const* found = elementAt(program, component.subscript, path);
    if (found == nullptr) {
        tarn::detail::logPropertyNotFound(path);
        return false;
    }
    // The cast only restores write access: elementAt takes the program as const, but the program
    // passed in here is not.
    ContourOperator<T>*& element = const_cast<ContourOperator<T>*&>(*found);
    // The dot decides between two writes: "operators[1]" replaces the pointer in the slot, while
    // "operators[1]." continues below with an empty rest and keeps the existing object.
    if (component.rest.empty() && !component.hasDot) {
        ContourOperator<T>* incoming = value.as<ContourOperator<T>*>();
        if (incoming == element)
            return true;
        // Cloning before deleting also covers an incoming operator that is owned by the element
        // being replaced.
        ContourOperator<T>* copy = incoming ? incoming->clone() : nullptr;
        delete element;
        element = copy;
        return false;
    }
    // Remains false when the slot is null or its class is unregistered, since no setter runs then.
    bool unchanged = false;
    on_inherited<ContourOperator<T>>(element, [&](const InheritanceEntry<ContourOperator<T>>& entry,
                                                  ContourOperator<T>& op) {
        unchanged = entry.set(op, component.rest, value);
    });
    return unchanged;
}

template <typename T>
bool operatorListPropertyEqual(const ContourOperatorList<T>& program, std::string_view path,
                               const heterogenous_value& value)
{
    const tarn::detail::PathComponent component = tarn::detail::splitComponent(path);
    if (!component.hasSubscript) {
        if (component.hasDot)
            tarn::detail::throwNoFurtherPropertiesForEqual(path);
        return false;
    }
    ContourOperator<T>* const* element = elementAt(program, component.subscript, path);
    if (element == nullptr) {
        tarn::detail::logPropertyNotFound(path);
        return false;
    }
    return propertyEqual(*element, component.rest, value);
}

template <typename T>
void readOperatorList(ContourOperatorList<T>& program, const nlohmann::json& json, std::string_view listName)
{
    ContourOperatorList<T> fresh;
    std::size_t position = 0;
    const auto readOne = [&](const nlohmann::json& element) {
        if (!element.is_object())
            tarn::detail::throwJsonKeyOfNonObject(element);
        if (element.empty()) {
            log::error("Contour operator {} of {} is an empty object and names no class; it is skipped", position,
                       listName);
            return;
        }
        // Only the first key is read as the class tag; further keys in the same object are
        // ignored.
        const auto first = element.begin();
        std::unique_ptr<ContourOperator<T>> op =
            tarn::detail::createTagged<ContourOperator<T>>(first.key(), first.value());
        if (op) {
            // Ownership is released only after push_back has succeeded. If it throws, the
            // unique_ptr still frees the operator, and fresh does not hold it.
            fresh.push_back(op.get());
            op.release();
        }
    };
    try {
        tarn::detail::forEachJsonElement(json, [&](const nlohmann::json& element) {
            readOne(element);
            // Advances after the read, so a failure reports the zero-based index of the element
            // being read: the third one is "contour operator 2". Skipped elements count too, which
            // keeps the number in step with the stored array.
            ++position;
        });
    } catch (const nlohmann::json::exception& error) {
        destroyOperators(fresh);
        rethrowForElement(error, position, listName);
    } catch (...) {
        destroyOperators(fresh);
        throw;
    }
    // From here on no element can fail to read, so the old program can go.
    destroyOperators(program);
    program = std::move(fresh);
}

// The template bodies are visible only in this source file, so another number type needs its own
// instantiations here and matching extern declarations in the header.
template ContourOperatorList<float> cloneOperators(const ContourOperatorList<float>&);
template void destroyOperators(ContourOperatorList<float>&);
template void assignOperators(ContourOperatorList<float>&, const ContourOperatorList<float>&);
template heterogenous_value getOperatorListProperty(const ContourOperatorList<float>&, std::string_view);
template bool setOperatorListProperty(ContourOperatorList<float>&, std::string_view, const heterogenous_value&);
template bool operatorListPropertyEqual(const ContourOperatorList<float>&, std::string_view, const heterogenous_value&);
template void readOperatorList(ContourOperatorList<float>&, const nlohmann::json&, std::string_view);

} // namespace tarn::slicer
