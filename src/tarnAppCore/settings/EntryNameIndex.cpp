#include "tarnAppCore/settings/EntryNameIndex.h"

#include <algorithm>

#include "tarnAppCore/settings/SettingsPathKey.h"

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
    std::vector<std::string>& same = mByKey[loader::pathKey(name)];
    if (std::find(same.begin(), same.end(), name) == same.end())
        same.push_back(name);
}

void EntryNameIndex::remove(const std::string& name)
{
    if (!mBuilt)
        return;
    const auto found = mByKey.find(loader::pathKey(name));
    if (found == mByKey.end())
        return;
    std::erase(found->second, name);
    if (found->second.empty())
        mByKey.erase(found);
}

std::optional<std::string> EntryNameIndex::find(const std::string& name) const
{
    const auto found = mByKey.find(loader::pathKey(name));
    if (found == mByKey.end() || found->second.empty())
        return std::nullopt;
    const std::vector<std::string>& same = found->second;
    const auto before = [](const std::string& a, const std::string& b) {
        const bool aNormal = loader::normalPath(a) == a;
        const bool bNormal = loader::normalPath(b) == b;
        return aNormal != bNormal ? aNormal : a < b;
    };
    return *std::min_element(same.begin(), same.end(), before);
}

} // namespace tarn::app
