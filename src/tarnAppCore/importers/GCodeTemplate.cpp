// Conversion of other slicers' start and end G-code templates into this program's printer
// scripts, whose only placeholders are property paths between "<" and ">".
#include <iostream>

#include <spdlog/spdlog.h>

#include "core/Assert.h"
#include "core/log.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/importers/DataImporter.h"

namespace tarn::app {

namespace {

// One bracketed name or braced expression of a line: the position of its opening bracket and its
// length up to and including the closing one (or to the end of the line when it is not closed).
struct Expr {
    // An offset into the line as it was when searched; changing text further left makes it
    // invalid.
    std::size_t start = 0;
    std::size_t length = 0;
};

// text is rewritten during the conversion while exprs keeps the positions found at the start, so
// replacements have to run from right to left.
struct Line {
    std::string text;
    std::vector<Expr> exprs;
    // The text as it came from the file, for the log.
    std::string original;
};

// Returns the expressions in order and without overlap. "M104 S{a} T[b" gives start 6 with length
// 3 and, for the unclosed one, start 11 with length 2.
std::vector<Expr> findExpressions(const std::string& line)
{
    std::vector<Expr> exprs;
    std::size_t position = 0;
    while (position < line.size()) {
        const char c = line[position];
        if (c != '{' && c != '[') {
            ++position;
            continue;
        }
        const char close = c == '{' ? '}' : ']';
        // The first matching bracket ends the expression. Other brackets inside belong to it,
        // since the search resumes after its end.
        const auto end = line.find(close, position + 1);
        const std::size_t last = end == std::string::npos ? line.size() : end + 1;
        exprs.push_back({position, last - position});
        position = last;
    }
    return exprs;
}

} // namespace

// Works in passes that build on each other: unescape, split into lines and find expressions,
// remove conditional blocks, then check and replace line by line. Blocks go first so that the
// expressions inside them are not reported as unknown.
std::string DataImporter::renderGCodeTemplate(const std::string& text, const Replacements& table)
{
    std::string unescaped;
    unescaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a backslash followed by "n" is converted, and the length test keeps a backslash at
        // the very end from reading past the text. Other escapes stay as written.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            unescaped.push_back('\n');
            ++i;
        } else {
            unescaped.push_back(text[i]);
        }
    }

    std::vector<Line> lines;
    std::string::size_type start = 0;
    // A line feed at the end of the text adds no empty line after it, but empty lines in between
    // are kept.
    while (start < unescaped.size()) {
        const auto end = unescaped.find('\n', start);
        std::string line = unescaped.substr(start, end == std::string::npos ? std::string::npos : end - start);
        lines.push_back({line, findExpressions(line), line});
        if (end == std::string::npos)
            break;
        start = end + 1;
    }

    const auto dropped = [&](const Line& line, const std::string& why) {
        mReport.droppedScriptLines.push_back(mFile + ": " + mProfile + ": " + line.original);
        spdlog::warn("G-code line dropped ({}) in {}, printer {}: {}", why, mFile, mProfile, line.original);
    };

    // Conditions are never evaluated: every closed block goes whole.
    std::size_t blockStart = lines.size();
    // blockStart equal to lines.size() means that no block is open. The index moves only at the
    // end of the loop, because removing a block shifts the lines after it.
    for (std::size_t index = 0; index < lines.size();) {
        const Line& line = lines[index];
        bool opens = false;
        bool closes = false;
        for (const Expr& expr : line.exprs) {
            const std::string expression = line.text.substr(expr.start, expr.length);
            opens = opens || expression.rfind("{if", 0) == 0;
            closes = closes || expression == "{endif}";
        }
        if (opens) {
            if (blockStart != lines.size())
                reportAssertion("ifExprIt == lines.end()");
            blockStart = index;
        }
        // Opening and closing are handled in this order so that a block written on one line is
        // removed too. An "{endif}" without an open block, or an "{if" never closed, stays and is
        // looked up in the table like other expressions.
        if (blockStart != lines.size() && closes) {
            for (std::size_t removed = blockStart; removed <= index; ++removed)
                dropped(lines[removed], "conditional block");
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(blockStart),
                        lines.begin() + static_cast<std::ptrdiff_t>(index) + 1);
            index = blockStart;
            blockStart = lines.size();
            continue;
        }
        ++index;
    }

    std::string result;
    for (Line& line : lines) {
        bool keep = true;
        // A "<" or ">" of the source would be read as a placeholder of this program: only the
        // table's placeholders may enter the script.
        std::string outside = line.text;
        // Cuts the expressions out from the right, so the offsets of those further left still fit.
        // What remains is the source's own text.
        for (auto expr = line.exprs.rbegin(); expr != line.exprs.rend(); ++expr)
            outside.erase(expr->start, expr->length);
        if (outside.find_first_of("<>") != std::string::npos) {
            log::error("unknown expression found in g-code template: {} ({}, printer {})", line.original, mFile,
                       mProfile);
            dropped(line, "angle bracket");
            continue;
        }
        // Also from the right: a path is seldom as long as the expression it replaces and would
        // shift the offsets after it. The inserted text is not searched again, so the brackets of
        // "heads[0]" are not taken for an expression.
        for (auto expr = line.exprs.rbegin(); expr != line.exprs.rend(); ++expr) {
            const std::string expression = line.text.substr(expr->start, expr->length);
            const auto found = table.find(expression);
            if (found == table.end()) {
                log::error("unknown expression found in g-code template: {} ({}, printer {})", expression, mFile,
                           mProfile);
                // The line may already be partly replaced here; the log and the report show its
                // original text.
                dropped(line, "unknown expression " + expression);
                keep = false;
                break;
            }
            line.text.replace(expr->start, expr->length, found->second);
        }
        // Each kept line ends in a line feed, the last one too, even if the source had none there.
        if (keep)
            result += line.text + "\n";
    }
    return result;
}

// The old text is read first and bound again together with the new one: "G28" already bound and
// "G1 Z5" added give "G28", a line feed, then "G1 Z5".
void DataImporter::addGCodeScript(PrinterTemplate& printer, const std::string& targetPath, std::string script)
{
    if (script.empty())
        return;
    const slicer::PrintingModeEventCondition condition(defaultMode);
    std::string text;
    for (const slicer::SlicerParamsOverride& override : printer.overrides()) {
        // Overrides without a condition are passed over before the comparison, which would
        // otherwise dereference null.
        if (override.condition() == nullptr || !(*override.condition() == condition))
            continue;
        const auto found = override.bindings().find(targetPath);
        if (found != override.bindings().items.end())
            text = found->sourceValue<std::string>() + "\n";
        // Only the first override for the mode is consulted, whether or not it binds the path.
        break;
    }
    text += script;
    DynamicArray<TarnBinding> bindings;
    bindings.push_back(TarnBinding::createValued<slicer::SlicerParameters<float>, std::string>(text, targetPath));
    printer.addPrintingModeOverride(defaultMode, bindings);
}

// Stores the text between the brackets without the brackets themselves, each item once. Unlike
// findExpressions it searches the whole text for one kind of bracket, so an unclosed one takes
// everything to the end of the text.
void DataImporter::scanGCode(const std::string& text, char open, char close, std::set<std::string>& found)
{
    std::size_t position = 0;
    while ((position = text.find(open, position)) != std::string::npos) {
        const auto end = text.find(close, position + 1);
        found.insert(text.substr(position + 1, end == std::string::npos ? std::string::npos : end - position - 1));
        if (end == std::string::npos)
            break;
        position = end + 1;
    }
}

// Both maps get an entry for the printer even if nothing is found, and scanning more text under
// the same name adds to its sets.
void DataImporter::scanGCode(const std::string& text, const std::string& printerName)
{
    scanGCode(text, '[', ']', mGCodeVariables[printerName]);
    scanGCode(text, '{', '}', mGCodeExpressions[printerName]);
}

void DataImporter::reportGCode() const
{
    const auto print = [](const std::map<std::string, std::set<std::string>>& sets, const char* printers,
                          const char* all) {
        std::cout << printers << "\n";
        // Merges the printers' sets, so an item used by several printers is printed once, in
        // sorted order. Printers with empty sets are not listed.
        std::set<std::string> every;
        for (const auto& [printer, found] : sets) {
            if (found.empty())
                continue;
            std::cout << printer << "\n";
            every.insert(found.begin(), found.end());
        }
        std::cout << all;
        for (const std::string& item : every)
            std::cout << item << "\n";
        std::cout << "\n";
    };
    print(mGCodeVariables, "Printers with variables in their gcode:", "All variables:\n");
    print(mGCodeExpressions, "Printers with expressions in their gcode:", "All expressions: ");
}

} // namespace tarn::app
