#include "tarnAppCore/settings/versioning/EntryTree.h"

#include <vector>

#include "tarnAppCore/files/JsonUtils.h"

namespace tarn::app {

using nlohmann::json;

bool EntryTree::holds(const json* value)
{
    if (value == &mRoot)
        return true;
    // Nothing changed since the targets were found: every one of them is still there.
    if (!mStale)
        return true;
    rebuild();
    return mParents.count(value) != 0;
}

json* EntryTree::container(const json& value)
{
    if (!mBuilt || mStale)
        rebuild();
    auto found = mParents.find(&value);
    json* parent = found == mParents.end() ? nullptr : found->second;
    while (parent != nullptr && JsonUtils::hasKeyValue(*parent)) {
        found = mParents.find(parent);
        parent = found == mParents.end() ? nullptr : found->second;
    }
    return parent;
}

void EntryTree::rebuild()
{
    mParents.clear();
    // Depth first without recursion: however deep a stored document nests, the stack stays flat.
    std::vector<json*> open{&mRoot};
    while (!open.empty()) {
        json* node = open.back();
        open.pop_back();
        if (!node->is_structured())
            continue;
        for (json& child : *node) {
            mParents.emplace(&child, node);
            open.push_back(&child);
        }
    }
    mBuilt = true;
    mStale = false;
}

} // namespace tarn::app
