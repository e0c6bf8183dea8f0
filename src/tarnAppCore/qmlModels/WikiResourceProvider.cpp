/*
 * Fills a map from the tooltips file once, in the constructor, and answers lookups from that map
 * without reading the file again. The lookup with the found flag does the work: it adds the key
 * prefix, copies the text and fills in the placeholders. The other two build on it and turn a miss
 * into a visible error text.
 */
#include "tarnAppCore/qmlModels/WikiResourceProvider.h"

#include <fstream>

#include <QDir>
#include <QUrl>

#include <nlohmann/json.hpp>

#include "core/StringUtils.h"
#include "core/log.h"
#include "tarnAppCore/files/AppFileUtils.h"

#ifndef TARN_MAKER_WIKI_ADDRESS
#define TARN_MAKER_WIKI_ADDRESS "https://docs.marlowpro.example/wiki/index.php?title="
#endif

namespace tarn::app {

const std::string WikiResourceProvider::EmptyStyle = "\n<style>\n\t/* insert css style here */\n</style>\n\t\t";

WikiResourceProvider& WikiResourceProvider::instance()
{
    static WikiResourceProvider provider(resourcePath() + "tooltips.json");
    return provider;
}

std::string WikiResourceProvider::resourcePath()
{
    return AppFileUtils::appPath() + "/../share/data/";
}

std::string WikiResourceProvider::wikiUrl()
{
    return TARN_MAKER_WIKI_ADDRESS;
}

WikiResourceProvider::WikiResourceProvider(const std::string& filePath)
{
    try {
        std::ifstream file(filePath, std::ios::binary);
        if (!file)
            throw std::runtime_error("cannot open " + filePath);
        const nlohmann::json document = nlohmann::json::parse(file);
        if (document.is_array()) {
            for (std::size_t i = 0; i < document.size(); ++i)
                mTexts[std::to_string(i)] = document[i].get<std::string>();
        } else {
            // A value that is not a string throws and ends the loading. Members come in key order,
            // so with strings under a and c and a number under b, a is kept and c is not reached.
            for (auto member = document.begin(); member != document.end(); ++member)
                mTexts[member.key()] = member.value().get<std::string>();
        }
        log::info("Tooltips loaded: {}", filePath);
    } catch (const std::exception& error) {
        log::error("Failed to load tooltips file: {}", error.what());
    }
}

std::string WikiResourceProvider::getTooltipById(const std::string& id, bool& found) const
{
    const auto text = mTexts.find(TooltipPrefix + id);
    if (text == mTexts.end()) {
        spdlog::warn("Missing tooltip: {}", id);
        found = false;
        return {};
    }
    std::string result = text->second;
    // A file URL made from the path, so that "file:///" is never doubled onto an absolute path.
    const QString folder = QDir::cleanPath(QString::fromStdString(resourcePath())) + QLatin1Char('/');
    replace_all(result, "$APPDATAPATH$", QUrl::fromLocalFile(folder).toString().toStdString());
    replace_all(result, "$WIKIURL$", wikiUrl());
    found = true;
    return result;
}

std::string WikiResourceProvider::getTooltipById(const std::string& id, const std::string& prefix) const
{
    return getTooltipByIdWithPreText(id, std::string(), prefix);
}

std::string WikiResourceProvider::getTooltipByIdWithPreText(const std::string& id, const std::string& preText,
                                                            const std::string& prefix) const
{
    // The flag marks a miss, not the text: an entry with an empty text still gives the prefix and
    // the pre-text, while a miss leaves the pre-text out.
    bool found = false;
    const std::string text = getTooltipById(id, found);
    if (!found) {
        spdlog::warn("Missing tooltip: {}", id);
        return prefix + "Error: Tooltip not found for: " + id;
    }
    return prefix + preText + text;
}

} // namespace tarn::app
