#pragma once

#include <string>
#include <typeinfo>

namespace tarn {

// The readable form of a run-time type name from the platform's ABI demangler.
std::string demangle(const char* mangledName);

// A demangled name reduced to its last component without template arguments:
// "tarn::slicer::Bed<float>::BedForm" gives "BedForm".
std::string shortTypeName(const std::string& demangledName);

// The short name of a type: "basic_string" for std::string, "vec" for the glm vectors,
// "TarnValueBase*" for a pointer to TarnValueBase. Stored with bindable values.
template <typename T>
std::string propTypeString()
{
    return shortTypeName(demangle(typeid(T).name()));
}

// The short name of the most-derived class of a polymorphic object.
template <typename T>
std::string propTypeString(const T& object)
{
    return shortTypeName(demangle(typeid(object).name()));
}

} // namespace tarn
