#pragma once

#include <map>
#include <string>

namespace tarn::tools {

// Reads the command line's "--name value" pairs into the strings the names map to. False for a name
// that is not in the map and for a name without a value after it; a later pair of one name wins.
inline bool readValueOptions(int argc, char** argv, const std::map<std::string, std::string*>& options)
{
    for (int index = 1; index < argc; ++index) {
        const auto found = options.find(argv[index]);
        if (found == options.end() || index + 1 >= argc)
            return false;
        *found->second = argv[++index];
    }
    return true;
}

} // namespace tarn::tools
