#pragma once

// The one form in which the settings compare, index and look up the paths of their documents.

#include <string>
#include <vector>

#include "core/StringUtils.h"

namespace tarn::app::loader {

// The parts of a path between its slashes, the empty ones left out.
inline std::vector<std::string> pathParts(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The path a document's path names within its folder: no empty and no "." parts, so that
// "slicer//X.json", "slicer/./X.json" and "slicer/X.json" read alike. Letter case is kept: this is
// the spelling the archive writes, not the key by which paths are compared.
inline std::string normalPath(const std::string& path)
{
    std::string normal;
    for (const std::string& part : pathParts(path)) {
        if (part == ".")
            continue;
        if (!normal.empty())
            normal += '/';
        normal += part;
    }
    return normal;
}

// The key of a settings path: its normal path with its ASCII letters in lower case. Two paths name
// one document exactly when their keys are equal: base paths were written on file systems that do
// not tell letter case apart, so "Base.json", "BASE.json" and "./base.json" all name one document.
// Every comparison, index and look-up of document paths in the settings goes through it.
inline std::string pathKey(const std::string& path)
{
    return to_lower(normalPath(path));
}

} // namespace tarn::app::loader
