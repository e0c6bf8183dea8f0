#include "tarnAppCore/settings/EntryNameIndex.h"

#include <algorithm>

#include "core/StringUtils.h"

namespace tarn::app {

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
    std::vector<std::string>& same = mByLowerName[to_lower(name)];
    if (std::find(same.begin(), same.end(), name) == same.end())
        same.push_back(name);
}

void EntryNameIndex::remove(const std::string& name)
{
    if (!mBuilt)
        return;
    const auto found = mByLowerName.find(to_lower(name));
    if (found == mByLowerName.end())
        return;
    std::erase(found->second, name);
    if (found->second.empty())
        mByLowerName.erase(found);
}

std::optional<std::string> EntryNameIndex::find(const std::string& name) const
{
    const auto found = mByLowerName.find(to_lower(name));
    if (found == mByLowerName.end() || found->second.empty())
        return std::nullopt;
    return found->second.front();
}

} // namespace tarn::app
