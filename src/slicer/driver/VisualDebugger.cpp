/*
 * Keeps one process-wide JSON document and turns it into a file on request. No method here fills
 * j: callers assign it between start, which discards the previous document, and dump, which
 * serialises what j holds at that moment and leaves it in place for further dumps. Stopping only
 * closes the gate that dump checks, so the document survives until the next start or reset.
 */
#include "slicer/driver/VisualDebugger.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/log.h"

namespace tarn::slicer {

namespace {

std::string temporaryFolder()
{
    // The error_code overload does not throw; this runs during static initialisation, where an
    // escaping exception would end the program.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return error ? std::string(".") : folder.string();
}

// The line of the template that the data replaces.
constexpr const char* dataMarker = "C:/dl/visualDebugger.js";

} // namespace

nlohmann::json VisualDebugger::j;
bool VisualDebugger::isStarted = false;
bool VisualDebugger::isHTML = true;
int VisualDebugger::areaIndex = -1;
int VisualDebugger::generationIndex = -1;
int VisualDebugger::toolPathOffsetIndex = -1;
std::string VisualDebugger::outputFolder = temporaryFolder();
std::string VisualDebugger::templatePath = "visualDebugger.html";

void VisualDebugger::start(bool html)
{
    j = nlohmann::json();
    isStarted = true;
    isHTML = html;
}

void VisualDebugger::reset()
{
    j = nlohmann::json();
}

void VisualDebugger::stop()
{
    isStarted = false;
}

bool VisualDebugger::empty()
{
    return j.is_null() || ((j.is_object() || j.is_array()) && j.empty());
}

void VisualDebugger::dump(const std::string& name)
{
    if (!isStarted)
        return;
    const std::filesystem::path output = std::filesystem::path(outputFolder) / (name + (isHTML ? ".html" : ".js"));
    // Opening truncates an earlier dump of the same name, even if the template then proves
    // unreadable.
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    if (!out) {
        log::error("The visual debugger cannot write {}", output.string());
        return;
    }
    // A null document becomes the text null, giving "var data=null;".
    const std::string data = j.dump();
    if (isHTML) {
        std::ifstream page(templatePath, std::ios::binary);
        if (!page) {
            log::error("The visual debugger's page template {} cannot be read; {} stays empty", templatePath,
                       output.string());
            return;
        }
        std::string line;
        while (std::getline(page, line)) {
            // Binary reading keeps the '\r' of a CRLF template; left in, the line would end in
            // "\r\r\n".
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.find(dataMarker) != std::string::npos)
                out << "<script type='text/javascript'>var data=" << data << ";</script>\r\n";
            else
                out << line << "\r\n";
        }
    } else {
        out << "var data=" << data << ";" << '\n';
    }
    // Flushing first lets the check below see errors of buffered writes, which the destructor
    // would swallow.
    out.flush();
    if (!out)
        log::error("The visual debugger could not write all of {}", output.string());
}

} // namespace tarn::slicer
