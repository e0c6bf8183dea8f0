#include "slicer/machine/StaticScript.h"

#include <any>
#include <stdexcept>

#include "core/OneLineText.h"

namespace tarn::slicer {

namespace {

// The next placeholder of the line at or after from: the shortest text between a '<' and the next
// '>' with no carriage return in between, as the pattern "<(.*?)>" finds it (its '.' stops at a
// carriage return). A scan by hand: a regular-expression engine that recurses per character runs
// out of stack on long placeholders. Returns false when there is none.
bool nextPlaceholder(std::string_view line, std::size_t from, std::size_t& open, std::size_t& close)
{
    while (true) {
        open = line.find('<', from);
        if (open == std::string_view::npos)
            return false;
        const std::size_t stop = line.find_first_of(">\r", open + 1);
        if (stop == std::string_view::npos)
            return false;
        if (line[stop] == '>') {
            close = stop;
            return true;
        }
        // A carriage return inside: the match can only start at a later '<'.
        from = open + 1;
    }
}

// Calls f(line) for each line of the text split at "\n"; a final "\n" makes no extra line.
template <typename F>
void forEachLine(std::string_view text, F&& f)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            f(text.substr(start));
            return;
        }
        f(text.substr(start, end - start));
        start = end + 1;
    }
}

// The text of a looked-up value, or false when it has none (no value, or a kind without a text).
bool valueText(const heterogenous_value& value, std::string& text)
{
    if (!value.has_value())
        return false;
    try {
        text = std::to_string(value);
        return true;
    } catch (const std::bad_any_cast&) {
        return false;
    }
}

} // namespace

void StaticScript::processWith(const std::function<heterogenous_value(std::string_view)>& lookup)
{
    std::string result;
    result.reserve(mProcessed.size());
    std::string text;
    forEachLine(mProcessed, [&](std::string_view line) {
        std::size_t done = 0;
        std::size_t open = 0;
        std::size_t close = 0;
        while (nextPlaceholder(line, done, open, close)) {
            result.append(line.substr(done, open - done));
            const std::string_view path = line.substr(open + 1, close - open - 1);
            bool resolved = false;
            try {
                resolved = valueText(lookup(path), text);
            } catch (const std::invalid_argument&) {
                resolved = false;
            }
            // A value's text (a name, say) stays on the script's line: a line break inside would
            // make the rest of it G-code of its own.
            if (resolved)
                result.append(oneLineText(text));
            else
                result.append(line.substr(open, close - open + 1));
            done = close + 1;
        }
        result.append(line.substr(done));
        result.push_back('\n');
    });
    mProcessed = std::move(result);
}

void StaticScript::finalize()
{
    if (mMisses >= 0)
        return;
    mMisses = 0;
    std::string result;
    result.reserve(mProcessed.size());
    forEachLine(mProcessed, [&](std::string_view line) {
        std::size_t open = 0;
        std::size_t close = 0;
        if (!nextPlaceholder(line, 0, open, close)) {
            result.append(line);
            result.push_back('\n');
            return;
        }
        result.append(";GCode script error found: ");
        std::size_t done = 0;
        while (nextPlaceholder(line, done, open, close)) {
            result.append(line.substr(done, open - done));
            result.append("_!_");
            result.append(line.substr(open + 1, close - open - 1));
            result.append("_!_");
            ++mMisses;
            done = close + 1;
        }
        result.append(line.substr(done));
        result.push_back('\n');
    });
    mProcessed = std::move(result);
}

} // namespace tarn::slicer
