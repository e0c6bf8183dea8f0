#include "tarnAppCore/settings/EntryNameIndex.h"

#include <algorithm>

#include "core/StringUtils.h"
#include "tarnAppCore/settings/SettingsLoaderSupport.h"

namespace tarn::app {

namespace {

// The key of a name: its normal form ("a//b.json" and "a/./b.json" are "a/b.json"), lower case.
std::string indexKey(const std::string& name)
{
    return to_lower(loader::normalPath(name));
}

} // namespace

void EntryNameIndex::build(const DynamicArray<std::string>& names)
{
    clear();
    mBuilt = true;
    for (const std::string& name : names)
        add(name);
}

void EntryNameIndex::add(const std::string& name)
{
    if (!mBuilt)
        return;
    std::vector<std::string>& same = mByLowerName[indexKey(name)];
    if (std::find(same.begin(), same.end(), name) == same.end())
        same.push_back(name);
}

void EntryNameIndex::remove(const std::string& name)
{
    if (!mBuilt)
        return;
    const auto found = mByLowerName.find(indexKey(name));
    if (found == mByLowerName.end())
        return;
    std::erase(found->second, name);
    if (found->second.empty())
        mByLowerName.erase(found);
}

std::optional<std::string> EntryNameIndex::find(const std::string& name) const
{
    const auto found = mByLowerName.find(indexKey(name));
    if (found == mByLowerName.end() || found->second.empty())
        return std::nullopt;
    return found->second.front();
}

} // namespace tarn::app
