#pragma once

#include <string>
#include <vector>

namespace tarn::app {

// What one import run did, for the summary of the import tool: the templates it filed, the colour
// variants it added to existing templates, the profiles it left out (each with its reason) and the
// script lines its G-code conversion dropped. Filled by the importers; read by whoever ran them.
struct ImportReport {
    // "kind: name" of every template filed.
    std::vector<std::string> imported;
    // "template: colour" of every colour variant added to a template.
    std::vector<std::string> variants;
    // "file: profile: reason" of every profile, row or document that was not imported: refused by
    // a rule (block list, missing data, bad value) or failed while it was read.
    std::vector<std::string> skipped;
    // "file: printer: line" of every script line that the conversion dropped.
    std::vector<std::string> droppedScriptLines;
};

} // namespace tarn::app
