#pragma once

// Small helpers shared by the sources of the settings loader.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/settings/SettingsPathKey.h"

namespace tarn::app {

// The names made active in the template sets after every load.
namespace settings {
inline constexpr const char* DefaultPrinterTemplateName = "Kestrel Rill";
inline constexpr const char* DefaultBedTemplateName = "Kestrel Rill Bed";
inline constexpr const char* DefaultExtruderTemplateName = "Kestrel Rill Extruder";
inline constexpr const char* DefaultFilamentTemplateName = "Tarn_PLA";
} // namespace settings

namespace loader {

// Closes the loader's zip handle when an operation leaves early or throws.
class ZipCloser {
public:
    explicit ZipCloser(TarnZipFile& zip) : mZip(zip) {}
    ~ZipCloser()
    {
        if (mZip.state() != TarnZipFile::State::None)
            mZip.close();
    }
    ZipCloser(const ZipCloser&) = delete;
    ZipCloser& operator=(const ZipCloser&) = delete;

private:
    TarnZipFile& mZip;
};

inline std::string withoutLeadingSlashes(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && text[start] == '/')
        ++start;
    return text.substr(start);
}

inline std::string withTrailingSlash(const std::string& folder)
{
    if (!folder.empty() && folder.back() == '/')
        return folder;
    return folder + "/";
}

// The archive entry of a document: sub-folder and path without leading slashes.
inline std::string entryName(const std::string& subFolder, const std::string& path)
{
    return withoutLeadingSlashes(subFolder + path);
}

// The string member, empty when absent or of another kind.
inline std::string stringMember(const nlohmann::json& document, const char* key)
{
    if (!document.is_object())
        return {};
    const auto found = document.find(key);
    if (found == document.end() || !found->is_string())
        return {};
    return found->get<std::string>();
}

// "visible" of an entry document: true unless it is a false boolean.
inline bool documentVisible(const nlohmann::json& document)
{
    if (!document.is_object())
        return true;
    const auto found = document.find("visible");
    return found == document.end() || !found->is_boolean() || found->get<bool>();
}

// The text of a stored document: two-blank indents, sorted keys, UTF-8 (invalid bytes replaced).
inline std::string documentText(const nlohmann::json& document)
{
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Pass phrases never enter a stored document: every "PassPhrase" text is emptied.
inline bool scrubSecrets(nlohmann::json& document)
{
    bool scrubbed = false;
    if (document.is_object()) {
        for (auto item = document.begin(); item != document.end(); ++item) {
            if (item.key() == "PassPhrase" && item->is_string() && !item->get_ref<const std::string&>().empty()) {
                *item = "";
                scrubbed = true;
            } else {
                scrubbed = scrubSecrets(*item) || scrubbed;
            }
        }
    } else if (document.is_array()) {
        for (auto& element : document)
            scrubbed = scrubSecrets(element) || scrubbed;
    }
    return scrubbed;
}

// Writes the bytes beside the file and renames them into place: a failed write leaves the file as
// it was.
bool writeFileAtomically(const std::string& path, const std::string& bytes);
// The whole file; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& bytes);

} // namespace loader

} // namespace tarn::app
