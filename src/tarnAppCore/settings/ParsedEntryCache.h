#pragma once

#include <string>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

namespace tarn::app {

// Parsed archive entries, each kept with the text it was parsed from: a document read again while
// its entry still holds the same text is not parsed again. A changed entry reads as new.
class ParsedEntryCache {
public:
    // The document parsed from this text of the entry, or null.
    const nlohmann::json* find(const std::string& name, const std::string& text) const
    {
        const auto found = mEntries.find(name);
        return found != mEntries.end() && found->second.first == text ? &found->second.second : nullptr;
    }
    void keep(const std::string& name, std::string text, nlohmann::json document)
    {
        mEntries[name] = {std::move(text), std::move(document)};
    }

private:
    std::unordered_map<std::string, std::pair<std::string, nlohmann::json>> mEntries;
};

} // namespace tarn::app
