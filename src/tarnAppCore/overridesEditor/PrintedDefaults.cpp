/*
 * Finds the values printed for paths of an override and caches them under keys made from what each
 * value depends on. A pass fingerprints the printer and the strategy once, and keyOf adds the
 * path, the override's condition and the other overrides that can matter. values() looks up each
 * key and probes only for the missing ones, in a single call. The pass keeps pointers to the
 * setting's overrides, so these must stay in place while it is in use.
 */
#include "tarnAppCore/overridesEditor/PrintedDefaults.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <nlohmann/json.hpp>

#include "reflection/Reflection.h"
#include "reflection/TarnConstValue.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/strategies/PrintedValueProbe.h"

namespace tarn::app {

namespace {

// Separates the parts of a key (no stored form holds it).
constexpr char Separator = '\x1f';

// Whether two parameter paths name the same value or one names a part of the other.
bool overlaps(const std::string& a, const std::string& b)
{
    // The character after the shared start decides: "a.b" overlaps "a.b.x" and "a.b[0]", but not
    // "a.bc". Equal paths overlap too.
    const std::string& shorter = a.size() <= b.size() ? a : b;
    const std::string& longer = a.size() <= b.size() ? b : a;
    if (longer.compare(0, shorter.size(), shorter) != 0)
        return false;
    return longer.size() == shorter.size() || longer[shorter.size()] == '.' || longer[shorter.size()] == '[';
}

// Keeps keys short by using a number in place of the full text. std::hash is only sure to repeat
// within one run, so such keys suit a cache in memory.
std::string hashed(const nlohmann::json& json)
{
    return std::to_string(std::hash<std::string>{}(json.dump()));
}

} // namespace

PrintedDefaults::Pass::Pass(PrintedDefaults& cache, const slicer::FdmPrinter<float>& printer,
                            const SlicerSettingParams& setting)
    : mCache(cache), mPrinter(printer), mSetting(setting)
{
    // Everything of the strategy but its overrides, and the printer.
    mFingerprint = hashed(createPropertiesJson(printer)) + Separator
                   + hashed(createPropertiesJson(setting.paramsHandler.baseParameters()));
    // The name goes in beside the hash, so the same parameters under another name give another
    // fingerprint.
    for (const auto& [name, easy] : setting.easyParamsMap)
        mFingerprint += Separator + name + Separator + hashed(createPropertiesJson(easy));
    for (const auto& [name, smart] : setting.smartParamsMap)
        mFingerprint += Separator + name + Separator + hashed(createPropertiesJson(smart));
    for (const slicer::SlicerParamsOverride& override : setting.paramsHandler.overrides())
        mOverrides.push_back(&override);
    // One empty slot per override, filled by storedForm on first use. The size must not change
    // afterwards, since storedForm returns references into it.
    mStoredForms.resize(mOverrides.size());
}

const std::string& PrintedDefaults::Pass::storedForm(std::size_t at)
{
    if (!mStoredForms[at])
        mStoredForms[at] = createPropertiesJson(*mOverrides[at]).dump();
    return *mStoredForms[at];
}

std::string PrintedDefaults::Pass::keyOf(const slicer::SlicerParamsOverride& override, std::size_t at,
                                         const std::string& path)
{
    // The paths the value follows: its own, and those that a binding of another override links
    // a path of them to, until no new one comes. A computed source may read anything.
    std::vector<std::string> followed{path};
    // Suppose "a" is asked for, override 1 sets "b" and override 2 links "a" to "b". The first
    // round passes over 1, marks 2 and adds "b"; the second round then marks 1.
    std::vector<bool> relevant(mOverrides.size(), false);
    bool everything = false;
    for (bool grew = true; grew && !everything;) {
        grew = false;
        for (std::size_t i = 0; i < mOverrides.size() && !everything; ++i) {
            if (i == at)
                continue;
            for (const TarnBinding& binding : mOverrides[i]->bindings().items) {
                const TarnValueBase* target = binding.target();
                if (target == nullptr)
                    continue;
                const std::string targetPath = target->path();
                if (std::none_of(followed.begin(), followed.end(),
                                 [&targetPath](const std::string& each) { return overlaps(each, targetPath); }))
                    continue;
                relevant[i] = true;
                const TarnValueBase* source = binding.source();
                // The override matters, but a constant leads to no further path.
                if (source == nullptr || dynamic_cast<const TarnConstValueBase*>(source) != nullptr)
                    continue;
                const std::string from = source->path();
                if (from.empty() || from.rfind("computed", 0) == 0) {
                    everything = true;
                    break;
                }
                // Only a path not yet followed asks for another round, so links that form a circle
                // still come to an end.
                if (std::find(followed.begin(), followed.end(), from) == followed.end()) {
                    followed.push_back(from);
                    grew = true;
                }
            }
        }
    }
    // Only the condition of the override itself enters the key. Editing one of its values
    // therefore keeps the cached result, while a new condition gives a new key.
    nlohmann::json own = createPropertiesJson(override);
    std::string key = mFingerprint + Separator + path + Separator + own["Condition"].dump();
    // Forms are added in list order, so moving the relevant overrides among themselves changes the
    // key.
    for (std::size_t i = 0; i < mOverrides.size(); ++i)
        if (i != at && (everything || relevant[i]))
            key += Separator + storedForm(i);
    return key;
}

std::vector<std::optional<heterogenous_value>> PrintedDefaults::Pass::values(const slicer::SlicerParamsOverride& override,
                                                                             const std::vector<std::string>& paths)
{
    // Stays one past the end if the override is not in the setting; keyOf then leaves none out.
    std::size_t at = mOverrides.size();
    for (std::size_t i = 0; i < mOverrides.size(); ++i)
        if (mOverrides[i]->uid() == override.uid())
            at = i;
    std::vector<std::optional<heterogenous_value>> values(paths.size());
    std::vector<std::string> keys;
    std::vector<std::string> missing;
    std::vector<std::size_t> missingAt;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        keys.push_back(keyOf(override, at, paths[i]));
        const auto found = mCache.mValues.find(keys.back());
        if (found != mCache.mValues.end()) {
            values[i] = found->second;
        } else {
            missing.push_back(paths[i]);
            missingAt.push_back(i);
        }
    }
    if (missing.empty())
        return values;
    ++mCache.mProbes;
    std::vector<std::optional<heterogenous_value>> read =
        PrintedValueProbe::printedValues(mPrinter, mSetting, override, missing);
    // Empties the whole cache when the new values would exceed the limit. Hits were already copied
    // into values, so they survive this.
    if (mCache.mValues.size() + read.size() > MaxValues)
        mCache.mValues.clear();
    for (std::size_t j = 0; j < read.size(); ++j) {
        // missingAt leads back to the caller's order: with three paths and the middle one cached
        // it is {0, 2}, so read[1] lands in values[2]. The cache takes its copy before the value
        // is moved out.
        mCache.mValues[keys[missingAt[j]]] = read[j];
        values[missingAt[j]] = std::move(read[j]);
    }
    return values;
}

} // namespace tarn::app
