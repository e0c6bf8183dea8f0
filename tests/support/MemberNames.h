#pragma once

#include <cctype>
#include <string>

namespace tarn::test {

// Whether a row's name is a member name rather than a person's label: empty, with brackets or an
// underscore, starting with a small letter ("speed", "x"), with a hump inside a word
// ("chamberTemperature", "baseOffset Y") or a path component followed by a component letter
// ("Offset Y").
inline bool readsAsMemberName(const std::string& name, const std::string& path)
{
    if (name.empty() || name.find_first_of("[]_") != std::string::npos ||
        std::islower(static_cast<unsigned char>(name[0])))
        return true;
    for (std::size_t i = 1; i < name.size(); ++i)
        if (std::islower(static_cast<unsigned char>(name[i - 1])) && std::isupper(static_cast<unsigned char>(name[i])))
            return true;
    for (const char* letter : {" X", " Y", " Z"}) {
        const std::size_t at = name.size() - 2;
        if (name.size() > 2 && name.compare(at, 2, letter) == 0 &&
            ("." + path + ".").find("." + name.substr(0, at) + ".") != std::string::npos)
            return true;
    }
    return false;
}

} // namespace tarn::test
