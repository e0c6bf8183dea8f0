// Flattening of inherited profiles: a profile's parents, named in its "inherits" text, lend it
// every key it does not set itself.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/Assert.h"
#include "core/log.h"
#include "tarnAppCore/importers/DataImporter.h"
#include "tarnAppCore/importers/ImportNumbers.h"

namespace tarn::app {

namespace {

using json = nlohmann::json;

// Objects merge key by key at every depth; anything else is replaced whole.
void mergeValues(json& target, const json& source)
{
    if (target.is_object() && source.is_object()) {
        for (auto item = source.begin(); item != source.end(); ++item) {
            auto found = target.find(item.key());
            if (found != target.end() && found->is_object())
                mergeValues(*found, *item);
            else
                target[item.key()] = *item;
        }
        return;
    }
    if (!(target.is_null() || (!target.is_object() && !source.is_object())))
        reportAssertion("target.is_null() || (!target.is_object() && !source.is_object())");
    target = source;
}

std::string trimmed(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t\r\n\f\v");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(begin, end - begin + 1);
}

std::string chainText(const std::vector<std::string>& chain, const std::string& last)
{
    std::string text;
    for (const std::string& name : chain)
        text += name + " -> ";
    return text + last;
}

// The parents named in an "inherits" text, in the order written, trimmed; empty names stay (they
// are reported as missing).
std::vector<std::string> parentNames(const std::string& text)
{
    std::vector<std::string> names;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(';', start);
        names.push_back(trimmed(text.substr(start, end == std::string::npos ? end : end - start)));
        if (end == std::string::npos)
            return names;
        start = end + 1;
    }
}

void mergeKeys(json& output, const json& source)
{
    if (!source.is_object())
        return;
    for (auto item = source.begin(); item != source.end(); ++item)
        mergeValues(output[item.key()], *item);
}

// Resolves every profile once: a profile that several others inherit from (or one that names the
// same parent twice) is flattened the first time and taken from the memo afterwards, so the work
// grows with the number of profiles and parent links, not with the number of paths through them.
class Resolver {
public:
    explicit Resolver(DataImporter::ProfileMap& profiles) : mProfiles(profiles) {}

    struct Resolved {
        json keys;
        // The longest chain of profiles from this one up to a profile without parents, itself
        // included.
        int height = 1;
    };

    // The flattened profile; throws ImportRefusal for a cycle, a chain too deep or a profile that
    // is no object.
    const Resolved& resolve(const std::string& name)
    {
        if (const auto done = mDone.find(name); done != mDone.end())
            return done->second;
        const json& profile = mProfiles.at(name);
        if (!profile.is_object() && !profile.is_null())
            throw importers::ImportRefusal("the profile \"" + name + "\" is no set of keys");
        mChain.push_back(name);
        Resolved resolved;
        if (profile.is_object() && profile.contains("inherits")) {
            const json& inherits = profile["inherits"];
            if (!inherits.is_string())
                throw importers::ImportRefusal("the \"inherits\" of the profile \"" + name + "\" is no text");
            const std::string text = inherits.get<std::string>();
            if (!text.empty()) {
                log::info("{} inherits from {}", name, text);
                json parents;
                for (const std::string& parent : parentNames(text)) {
                    if (std::find(mChain.begin(), mChain.end(), parent) != mChain.end())
                        throw importers::ImportRefusal("the profile \"" + mChain.front() +
                                                       "\" inherits from itself: " + chainText(mChain, parent));
                    if (mProfiles.count(parent) == 0) {
                        log::error("The parent \"{}\" of the profile \"{}\" does not exist; it is skipped", parent,
                                   name);
                        continue;
                    }
                    const auto known = mDone.find(parent);
                    const int below = known == mDone.end() ? 1 : known->second.height;
                    if (static_cast<int>(mChain.size()) + below > DataImporter::maxInheritanceDepth)
                        throw importers::ImportRefusal("the parents of the profile \"" + mChain.front() +
                                                       "\" go deeper than " +
                                                       std::to_string(DataImporter::maxInheritanceDepth) + " levels");
                    const Resolved& inherited = resolve(parent);
                    resolved.height = std::max(resolved.height, inherited.height + 1);
                    mergeKeys(parents, inherited.keys);
                }
                mergeKeys(resolved.keys, parents);
            }
        }
        mergeKeys(resolved.keys, profile);
        mChain.pop_back();
        return mDone.emplace(name, std::move(resolved)).first->second;
    }

    // Starts over after a refusal: the chain of the refused profile is dropped, the profiles
    // resolved so far stay.
    void abandonChain() { mChain.clear(); }

    // The flattened profile, moved out of the memo.
    json take(const std::string& name) { return std::move(mDone.at(name).keys); }

private:
    DataImporter::ProfileMap& mProfiles;
    std::map<std::string, Resolved> mDone;
    std::vector<std::string> mChain;
};

} // namespace

void DataImporter::resolveInheritance(const std::string& name, json& output, ProfileMap& profiles)
{
    Resolver resolver(profiles);
    mergeKeys(output, resolver.resolve(name).keys);
}

void DataImporter::resolveInheritance(ProfileMap& profiles, Refusals* refusals)
{
    Resolver resolver(profiles);
    std::vector<std::string> resolved;
    for (const auto& entry : profiles) {
        const std::string& name = entry.first;
        try {
            resolver.resolve(name);
        } catch (const std::exception& error) {
            resolver.abandonChain();
            log::error("The profile \"{}\" is refused: {}", name, error.what());
            if (refusals != nullptr)
                (*refusals)[name] = error.what();
            continue;
        }
        resolved.push_back(name);
    }
    ProfileMap result;
    for (const std::string& name : resolved)
        result.emplace(name, resolver.take(name));
    profiles = std::move(result);
}

} // namespace tarn::app
