#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"

namespace tarn::slicer {

class PrinterCommands;

// One user G-code script: text that may hold placeholders, property paths between "<" and ">",
// which are replaced by values of the slice when the script is applied. Only the script text is
// stored and reachable by path; the pattern, the processed text and the miss counter are working
// state of the expansion.
//
// Expansion: reset(), then process() with each object whose properties the placeholders may name,
// in order of precedence (a placeholder resolved by one pass is text for the next), then parse(),
// which finalises (every placeholder still left turns its line into a ";GCode script error found: "
// comment) and reads the text as G-code. A placeholder is a property path only: nothing in it is
// run, and a value without a text form (a whole object, a structure, a list) leaves it unresolved.
// One script is expanded by one thread at a time.
class StaticScript {
public:
    static constexpr const char* placeholderPattern = "<(.*?)>";

    StaticScript() = default;
    explicit StaticScript(std::string script) : mScript(std::move(script)), mProcessed(mScript) {}

    const std::string& script() const { return mScript; }
    // Replaces the script text and starts the expansion afresh.
    void setScript(const std::string& script)
    {
        mScript = script;
        reset();
    }
    // The processed text becomes the script text again; nothing is finalised.
    void reset()
    {
        mProcessed = mScript;
        mMisses = -1;
    }
    bool empty() const { return mScript.empty(); }

    // One pass over the processed text: every placeholder whose path names a value of the object
    // with a text form is replaced by that text, kept on its line (control characters, line breaks
    // among them, become blanks). A lookup that fails with std::invalid_argument
    // leaves the placeholder for the next pass; other errors of the lookup reach the caller.
    template <typename Object>
    void process(const Object& object)
    {
        processWith([&object](std::string_view path) { return getProperty(object, path); });
    }
    // The same pass with any lookup of a path.
    void processWith(const std::function<heterogenous_value(std::string_view)>& lookup);
    // Marks the placeholders left, once per reset: each line holding one becomes a comment.
    void finalize();
    // Finalises and reads the text as G-code in this program's own dialect: a ScriptNode with the
    // commands; an empty node for an empty script. Defined with the G-code reader (link
    // tarn_slicer_gcode).
    PrinterCommands parse();

    const std::string& pattern() const { return mPattern; }
    const std::string& processed() const { return mProcessed; }
    void setProcessed(std::string processed) { mProcessed = std::move(processed); }
    // Placeholders left unresolved by the last finalisation; -1 while the script is not finalised.
    int misses() const { return mMisses; }
    void setMisses(int misses) { mMisses = misses; }

private:
    int mMisses = -1;
    std::string mScript;
    std::string mPattern = placeholderPattern;
    std::string mProcessed;

public:
    TARN_PROPERTIES(StaticScript,
        TARN_PROP_NAMED("script", mScript))
};

} // namespace tarn::slicer
