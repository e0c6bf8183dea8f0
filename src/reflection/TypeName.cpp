/*
 * Turns run-time type names into readable and short ones, using the C++ ABI demangler.
 */
#include "reflection/TypeName.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

#include "core/StringUtils.h"

namespace tarn {

std::string demangle(const char* mangledName)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free, not
    // delete.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangledName, nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangledName);
}

std::string shortTypeName(const std::string& demangledName)
{
    std::string name = demangledName;
    for (;;) {
        const auto [open, close] = find_brackets(name, '<', '>');
        if (open == std::string::npos || close == std::string::npos)
            break;
        // Template arguments go before the colon search, since they may contain colons:
        // "tarn::A<tarn::B>" becomes "tarn::A", then "A".
        name.erase(open, close - open + 1);
    }
    const auto colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

} // namespace tarn
