#pragma once

#include <algorithm>
#include <atomic>
#include <cstring>
#include <list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/log.h"
#include "reflection/Inheritance.h"

namespace tarn::slicer {

// The inheritance table of a polymorphic base whose registered classes are known by tag and place
// in advance but come from several libraries: each class is added under its tag, and the table
// always lists the classes added so far in the order of their tags. Lookups take the current table
// without a lock; every addition publishes a new complete table and keeps the earlier ones alive
// for readers that still hold them. Classes are meant to be added at start-up, before objects of
// the base are read, written or copied.
//
// Beside the reflection's entry, each class brings its copy assignment, for assigning one object
// to another of exactly the same class through the base.
template <typename Base>
class RankedInheritance {
public:
    using Assign = void (*)(Base& target, const Base& source);

    // The tags in dispatch order: subclasses before the classes they derive from.
    explicit RankedInheritance(std::vector<const char*> tags) : mTags(std::move(tags)) {}
    RankedInheritance(const RankedInheritance&) = delete;
    RankedInheritance& operator=(const RankedInheritance&) = delete;

    // Adds the class of the entry under its tag. A tag outside the list throws
    // std::invalid_argument; a tag added before keeps its first class (logged).
    void add(const InheritanceEntry<Base>& entry, const std::type_info& type, Assign assign)
    {
        const std::size_t rank = rankOf(entry.tag);
        std::lock_guard lock(mMutex);
        auto position = mClasses.begin();
        for (; position != mClasses.end() && position->rank <= rank; ++position) {
            if (position->rank == rank) {
                log::error("Class tag {} is registered already; the first class keeps it", entry.tag);
                return;
            }
        }
        mClasses.insert(position, Class{rank, entry, &type, assign});
        std::vector<InheritanceEntry<Base>> entries;
        for (const Class& added : mClasses)
            entries.push_back(added.entry);
        mPublished.emplace_back(Snapshot{InheritanceTable<Base>(std::move(entries)), mClasses});
        mCurrent.store(&mPublished.back(), std::memory_order_release);
    }

    const InheritanceTable<Base>& table() const { return current().table; }

    // Assigns source to target when both are exactly of one added class; false otherwise.
    bool assign(Base& target, const Base& source) const
    {
        const std::type_info& type = typeid(target);
        if (type != typeid(source))
            return false;
        const std::vector<Class>& classes = current().classes;
        // The class's own type_info object is found by address; comparing type_infos of other
        // classes compares their names, which costs a string comparison per class.
        for (const Class& added : classes) {
            if (added.type == &type && added.assign != nullptr) {
                added.assign(target, source);
                return true;
            }
        }
        for (const Class& added : classes) {
            if (*added.type == type && added.assign != nullptr) {
                added.assign(target, source);
                return true;
            }
        }
        return false;
    }

private:
    struct Class {
        std::size_t rank = 0;
        InheritanceEntry<Base> entry;
        const std::type_info* type = nullptr;
        Assign assign = nullptr;
    };
    struct Snapshot {
        InheritanceTable<Base> table;
        std::vector<Class> classes;
    };

    std::size_t rankOf(const char* tag) const
    {
        for (std::size_t rank = 0; rank < mTags.size(); ++rank) {
            if (tag != nullptr && std::strcmp(tag, mTags[rank]) == 0)
                return rank;
        }
        throw std::invalid_argument(std::string("Unknown class tag: ") + (tag ? tag : "(null)"));
    }

    const Snapshot& current() const { return *mCurrent.load(std::memory_order_acquire); }

    const std::vector<const char*> mTags;
    std::mutex mMutex;
    std::vector<Class> mClasses;
    std::list<Snapshot> mPublished{Snapshot{}};
    std::atomic<const Snapshot*> mCurrent{&mPublished.front()};
};

// The copy assignment of Derived for RankedInheritance::add.
template <typename Base, typename Derived>
void assignAsDerived(Base& target, const Base& source)
{
    static_cast<Derived&>(target) = static_cast<const Derived&>(source);
}

} // namespace tarn::slicer
