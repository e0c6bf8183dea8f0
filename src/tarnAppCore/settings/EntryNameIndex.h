#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/DynamicArray.h"

namespace tarn::app {

// The entry names of an open archive by their key (loader::pathKey: the normal path, ASCII case
// folded), so that base paths written in another letter case, or with empty or "." parts, find
// their document without a scan of the whole archive per look-up. Built on first use from the
// archive's entries and kept in step by the loader's own writes; cleared whenever the archive is
// opened, closed or changed in other ways, and built again when next asked.
class EntryNameIndex {
public:
    bool built() const { return mBuilt; }
    void clear()
    {
        mBuilt = false;
        mByKey.clear();
    }
    void build(const DynamicArray<std::string>& names);
    void add(const std::string& name);
    void remove(const std::string& name);
    // The indexed name of the name's key. Where several names have it (an archive written by hand
    // or by another program), always the same one whatever the order of the entries: the first in
    // byte order of those written in their normal path, else the first in byte order.
    std::optional<std::string> find(const std::string& name) const;

private:
    bool mBuilt = false;
    std::unordered_map<std::string, std::vector<std::string>> mByKey;
};

} // namespace tarn::app
