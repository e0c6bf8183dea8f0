#pragma once

#include <atomic>
#include <string>
#include <typeinfo>

#include "core/Assert.h"
#include "reflection/Inheritance.h"

namespace tarn::slicer {

// The inheritance table of a polymorphic base whose classes are defined by subsystems that build on
// this library, so that this library cannot name them. The subsystem that owns the classes builds
// the table once from its ordered list (buildInheritanceTable of reflection/InheritanceBuilder.h,
// subclasses before their bases) and installs it at start-up, before any list of the base is read,
// written, copied or looked up by tag. Until then the table is empty: stored elements are skipped
// on reading and no element resolves to a class; the first lookup without a table logs a failed
// check.
template <typename Base>
class InstalledInheritance {
public:
    static const InheritanceTable<Base>& table()
    {
        static const InheritanceTable<Base> none;
        const InheritanceTable<Base>* installed = sInstalled.load(std::memory_order_acquire);
        if (installed != nullptr)
            return *installed;
        if (!sReported.exchange(true))
            reportAssertion("installed", std::string("No classes are installed for ") + typeid(Base).name()
                                             + ": stored elements are skipped");
        return none;
    }

    // The table must live until the end of the program (a static object). Installing is meant for
    // start-up; a later call replaces the table for every following lookup.
    static void install(const InheritanceTable<Base>* table) noexcept
    {
        sInstalled.store(table, std::memory_order_release);
    }

private:
    static inline std::atomic<const InheritanceTable<Base>*> sInstalled{nullptr};
    static inline std::atomic<bool> sReported{false};
};

} // namespace tarn::slicer
