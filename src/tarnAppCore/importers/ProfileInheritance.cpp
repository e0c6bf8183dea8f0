// Flattening of inherited profiles: a profile's parents, named in its "inherits" text, lend it
// every key it does not set itself.
#include <algorithm>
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

void resolveInto(const std::string& name, json& output, DataImporter::ProfileMap& profiles,
                 std::vector<std::string>& chain)
{
    const json& profile = profiles.at(name);
    if (!profile.is_object() && !profile.is_null())
        throw importers::ImportRefusal("the profile \"" + name + "\" is no set of keys");
    chain.push_back(name);
    if (profile.is_object() && profile.contains("inherits")) {
        const json& inherits = profile["inherits"];
        if (!inherits.is_string())
            throw importers::ImportRefusal("the \"inherits\" of the profile \"" + name + "\" is no text");
        const std::string text = inherits.get<std::string>();
        if (!text.empty()) {
            log::info("{} inherits from {}", name, text);
            json parents;
            std::string::size_type start = 0;
            for (;;) {
                const auto end = text.find(';', start);
                const std::string parent = trimmed(text.substr(start, end == std::string::npos ? end : end - start));
                if (std::find(chain.begin(), chain.end(), parent) != chain.end())
                    throw importers::ImportRefusal("the profile \"" + chain.front() +
                                                   "\" inherits from itself: " + chainText(chain, parent));
                if (profiles.count(parent) == 0) {
                    // Reported once, by the profile that names the parent.
                    if (chain.size() == 1)
                        log::error("The parent \"{}\" of the profile \"{}\" does not exist; it is skipped", parent,
                                   name);
                } else if (static_cast<int>(chain.size()) >= DataImporter::maxInheritanceDepth) {
                    throw importers::ImportRefusal("the parents of the profile \"" + chain.front() +
                                                   "\" go deeper than " +
                                                   std::to_string(DataImporter::maxInheritanceDepth) + " levels");
                } else {
                    resolveInto(parent, parents, profiles, chain);
                }
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
            if (parents.is_object()) {
                for (auto item = parents.begin(); item != parents.end(); ++item)
                    mergeValues(output[item.key()], *item);
            }
        }
    }
    if (profile.is_object()) {
        for (auto item = profile.begin(); item != profile.end(); ++item)
            mergeValues(output[item.key()], *item);
    }
    chain.pop_back();
}

} // namespace

void DataImporter::resolveInheritance(const std::string& name, json& output, ProfileMap& profiles)
{
    std::vector<std::string> chain;
    resolveInto(name, output, profiles, chain);
}

void DataImporter::resolveInheritance(ProfileMap& profiles, Refusals* refusals)
{
    ProfileMap result;
    for (const auto& [name, profile] : profiles) {
        json resolved;
        try {
            resolveInheritance(name, resolved, profiles);
        } catch (const std::exception& error) {
            log::error("The profile \"{}\" is refused: {}", name, error.what());
            if (refusals != nullptr)
                (*refusals)[name] = error.what();
            continue;
        }
        result.emplace(name, std::move(resolved));
    }
    profiles = std::move(result);
}

} // namespace tarn::app
