#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tarn::slicer {

// A diagnostic facility: collects one JSON document (normally a layer tree's debugging JSON, see
// LayerTreeJson.h) and writes it to disk, either into a copy of the HTML page template, which
// draws it in a browser, or as a script that assigns it to the variable `data`. Nothing in the
// slicing pipeline calls it; the joint graph's PathRefDump does.
//
// All members are static and unguarded: the debugger is used from one thread at a time.
class VisualDebugger {
public:
    // The document; null until set.
    static nlohmann::json j;
    // Collects and dumps only while started.
    static bool isStarted;
    // Dumps into the HTML template (true) or as a script file (false).
    static bool isHTML;
    // Positions the page's viewer starts at; -1: none.
    static int areaIndex;
    static int generationIndex;
    static int toolPathOffsetIndex;
    // Where dumps go (default: the system's temporary folder) and the page template they fill
    // (default: "visualDebugger.html" in the current directory; the program ships it in assets/).
    static std::string outputFolder;
    static std::string templatePath;

    // Clears the document, starts, chooses the form.
    static void start(bool html);
    // Clears the document.
    static void reset();
    static void stop();
    // The document is null, an empty object or an empty array.
    static bool empty();
    // Writes the document, compact, under the name (".html" or ".js" appended) into the output
    // folder; nothing while stopped. The HTML form copies the template line by line with "\r\n"
    // line ends, writing in place of the line that holds "C:/dl/visualDebugger.js" a script that
    // sets `data`; without a template the page stays empty. File errors are logged with the path.
    static void dump(const std::string& name);
};

} // namespace tarn::slicer
