#pragma once

#include <stdexcept>
#include <string>

#include "core/DynamicArray.h"
#include "tarnAppCore/profiles/ProfileGenerator.h"

namespace tarn::app {

// The maker entries of one kind in their order of construction: each made by copying an earlier
// entry whole as it stands, naming it and converting it into a maker entry. Used only while one set
// is being built.
template <typename T>
class MakerEntryChain {
public:
    // Starts the chain with the hidden root of the maker's entries: a copy of the entry under a new
    // name, converted, then invisible and not editable.
    SetEntry<T>& hiddenRoot(const SetEntry<T>& entry, const std::string& name)
    {
        SetEntry<T>& root = append(entry, name);
        root.visible = false;
        root.editable = false;
        return root;
    }
    // A converted copy of the earlier entry of that name, under the new name. The reference stays
    // valid until the next entry is added.
    SetEntry<T>& derive(const std::string& source, const std::string& name) { return append(find(source), name); }

    const SetEntry<T>& find(const std::string& name) const
    {
        for (const SetEntry<T>& entry : mEntries) {
            if (entry.name == name)
                return entry;
        }
        throw std::logic_error("No maker entry \"" + name + "\" to copy from");
    }
    // The entries filed by name.
    SettingSet<T> set() const { return SettingSet<T>(mEntries); }

private:
    SetEntry<T>& append(const SetEntry<T>& source, const std::string& name)
    {
        SetEntry<T> entry = source; // a copy first: source may be an element of the chain
        entry.name = name;
        ProfileGenerator::makeItTarnSetting(entry);
        mEntries.push_back(std::move(entry));
        return mEntries.back();
    }

    DynamicArray<SetEntry<T>> mEntries;
};

} // namespace tarn::app
