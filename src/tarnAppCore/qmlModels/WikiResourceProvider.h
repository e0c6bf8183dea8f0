#pragma once

#include <string>
#include <unordered_map>

namespace tarn::app {

// The longer help texts of the program, read once from the tooltips data file "tooltips.json" in
// the installed data folder (the program's folder followed by "/../share/data/"): one JSON object
// from "mlptooltip." + tooltip id to an HTML text. A text's "$APPDATAPATH$" becomes the data
// folder's file URL and "$WIKIURL$" the help wiki's page link. A missing or broken file is logged
// and leaves the texts found before it; lookups then give the not-found results.
class WikiResourceProvider {
public:
    static constexpr const char* TooltipPrefix = "mlptooltip.";
    // The place of a future style sheet, put in front of texts for rich-text views.
    static const std::string EmptyStyle;

    // The one provider, reading the installed file on first use.
    static WikiResourceProvider& instance();
    // A provider of the given file (the installed one is read by instance()).
    explicit WikiResourceProvider(const std::string& filePath);

    // The program's folder followed by "/../share/data/".
    static std::string resourcePath();
    // The help wiki's page link: a page name appended opens that page.
    static std::string wikiUrl();

    // The text of the id with its placeholders replaced; empty with found false (and a warning)
    // for an id the file does not hold.
    std::string getTooltipById(const std::string& id, bool& found) const;
    // The prefix and the text, or the prefix and "Error: Tooltip not found for: " and the id.
    std::string getTooltipById(const std::string& id, const std::string& prefix) const;
    std::string getTooltipByIdWithPreText(const std::string& id, const std::string& preText,
                                          const std::string& prefix) const;

    std::size_t size() const { return mTexts.size(); }

private:
    std::unordered_map<std::string, std::string> mTexts;
};

} // namespace tarn::app
