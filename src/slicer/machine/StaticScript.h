#pragma once

#include <string>
#include <utility>

#include "reflection/Property.h"

namespace tarn::slicer {

// One user G-code script: text that may hold placeholders, property paths between "<" and ">",
// which are replaced by values of the slice when the script is applied. Only the script text is
// stored and reachable by path; the pattern, the processed text and the miss counter are working
// state of the expansion.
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
