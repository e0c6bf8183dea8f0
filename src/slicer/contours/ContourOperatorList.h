#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "reflection/HeterogenousValue.h"
#include "slicer/contours/ContourOperator.h"

// Ownership, property paths and stored form of operator programs (the `operators` of a contour
// rule, the `iterativeOperation` of an iterative operator). The holder of a program calls these
// from its copy, assignment and destruction, and from its own path access and JSON reading for the
// program's property, whose path begins with the property's name.
namespace tarn::slicer {

// New copies of the operators (null entries stay null); the caller owns them.
template <typename T>
ContourOperatorList<T> cloneOperators(const ContourOperatorList<T>& program);

// Deletes every operator and empties the program.
template <typename T>
void destroyOperators(ContourOperatorList<T>& program);

// Makes target a copy of source. With equal lengths element by element: an operator of the same
// registered class as the source's is assigned in place; any other is deleted and replaced by a
// clone of the source's. A null or unregistered target element is logged and kept. With different
// lengths the target's operators are deleted and replaced by clones of all of the source's.
template <typename T>
void assignOperators(ContourOperatorList<T>& target, const ContourOperatorList<T>& source);

// How many target elements assignOperators has kept (null or of no registered class) instead of
// copying, on the calling thread, at every depth of nested programs. A copy of a program during
// which this count did not change made the target equal to the source.
std::uint64_t keptOperatorCount();

// Path access on the program property; `path` starts with the property's name. Only a plain
// decimal index subscripts a program (no counting from the end); an index with no element reads
// empty, and logs an error and gives false on write and comparison.
//
// Read: the name alone gives a ContourOperatorList holding the live pointers (a view: the
// operators stay the program's); "name[i]" a copy of the operator as its own class; a longer path
// is read on the operator as its own class.
template <typename T>
heterogenous_value getOperatorListProperty(const ContourOperatorList<T>& program, std::string_view path);

// Write: the name alone takes a ContourOperatorList and replaces the program by copies of its
// operators (false; handing back the program's own pointers changes nothing); "name[i]" takes a
// ContourOperator<T>* and replaces the element by a copy of the given operator (true when it is
// the pointer already held); "name[i]." assigns the whole element from a value of its own class;
// a longer path is written on the operator as its own class.
template <typename T>
bool setOperatorListProperty(ContourOperatorList<T>& program, std::string_view path, const heterogenous_value& value);

// Comparison: the name alone is never equal; "name[i]" compares the element pointer with the
// value's ContourOperator<T>*; a path behind an element throws "This object has no properties".
template <typename T>
bool operatorListPropertyEqual(const ContourOperatorList<T>& program, std::string_view path,
                               const heterogenous_value& value);

// Reads a stored program (an array of single-key objects tagged by class; null gives none, an
// object gives its values in key order). All or nothing: the program is replaced only when every
// element has been read, and a failure names the failing element's position and the list's name in
// the JSON error it rethrows. An element whose tag names no registered class is skipped; an empty
// object is skipped with an error.
template <typename T>
void readOperatorList(ContourOperatorList<T>& program, const nlohmann::json& json, std::string_view listName);

extern template ContourOperatorList<float> cloneOperators(const ContourOperatorList<float>&);
extern template void destroyOperators(ContourOperatorList<float>&);
extern template void assignOperators(ContourOperatorList<float>&, const ContourOperatorList<float>&);
extern template heterogenous_value getOperatorListProperty(const ContourOperatorList<float>&, std::string_view);
extern template bool setOperatorListProperty(ContourOperatorList<float>&, std::string_view, const heterogenous_value&);
extern template bool operatorListPropertyEqual(const ContourOperatorList<float>&, std::string_view,
                                               const heterogenous_value&);
extern template void readOperatorList(ContourOperatorList<float>&, const nlohmann::json&, std::string_view);

} // namespace tarn::slicer
