#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/DynamicArray.h"
#include "core/Version.h"

namespace tarn::app {

class VersionConverterBase;

// The registry of version steps of a converter class: a version text to the member function that
// builds the step of that version (the caller owns the step it returns).
template <typename Converter>
class VersionsContainer {
public:
    using StepBuilder = VersionConverterBase* (Converter::*)() const;

    // Registers the step of the version; a version registered before keeps its first step.
    void addVersion(const std::string& version, StepBuilder builder) { mVersions.emplace(version, builder); }

    // The versions whose steps lie after stored and up to target (stored excluded, target included),
    // in the order to run them: ordered by their numbers, so that "1.10.0.0" comes after "1.9.0.0".
    // Nothing when stored is not lower than target: an entry of a newer program is never converted
    // back.
    DynamicArray<std::string> versionsBetween(const Version& stored, const Version& target) const
    {
        DynamicArray<std::string> selected;
        if (!(stored < target))
            return selected;
        std::vector<std::pair<Version, std::string>> steps;
        for (const auto& registered : mVersions) {
            const Version version = parse(registered.first);
            if (version.isValid() && stored < version && version <= target)
                steps.emplace_back(version, registered.first);
        }
        std::stable_sort(steps.begin(), steps.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& step : steps)
            selected.push_back(std::move(step.second));
        return selected;
    }

    // The builders of those steps, in the same order.
    DynamicArray<StepBuilder> convertersBetween(const Version& stored, const Version& target) const
    {
        DynamicArray<StepBuilder> builders;
        for (const std::string& version : versionsBetween(stored, target))
            builders.push_back(mVersions.at(version));
        return builders;
    }

    // The step of one version, null when none is registered.
    StepBuilder builder(const std::string& version) const
    {
        const auto found = mVersions.find(version);
        return found == mVersions.end() ? nullptr : found->second;
    }

protected:
    std::map<std::string, StepBuilder> mVersions;

private:
    static Version parse(const std::string& text)
    {
        Version version;
        version.fromString(text);
        return version;
    }
};

} // namespace tarn::app
