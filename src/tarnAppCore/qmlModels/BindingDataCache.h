#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

#include <QStringList>

#include "core/DynamicArray.h"

namespace tarn::app {

class AppSettings;
class BindingTreeDataObject;
struct SlicerParameterCategory;
class SlicerParameterDictionary;
class SlicerSettingParams;

// The two trees from which the overrides editor picks the ends of a binding: the binding targets
// (the strategy parameters an override can set, and the area processor groups) and the binding
// sources (base parameters, slicer state, printer, printer state and computed values). A path is in
// a tree only where the dictionary has visible presentation data for it and presentation data for
// each of its parents; nodes show the entries' view names. The master trees are built once, at the
// first init; callers get deep copies that they own.
class BindingDataCache {
public:
    // The dictionary, the settings (their active printer) and the working strategy are not owned
    // and outlive the cache.
    BindingDataCache(const SlicerParameterDictionary& dictionary, const AppSettings& settings,
                     const SlicerSettingParams& strategy);
    ~BindingDataCache();
    BindingDataCache(const BindingDataCache&) = delete;
    BindingDataCache& operator=(const BindingDataCache&) = delete;

    // Builds the master trees when they are not there yet, reading the type of every source value
    // from a slicer configured with the active printer (a default one-head printer, with a
    // warning, when there is none) and the working strategy. Safe to call again.
    void init();

    // A copy of the target tree in which every node of a binding target is checkable and the nodes
    // whose paths are among the bound names are active.
    BindingTreeDataObject* createBindingTargetTreeDataObject(const QStringList& boundNames) const;
    // The same for an overrides category: the targets its bindings set are active.
    BindingTreeDataObject* createBindingTargetTreeDataObject(const SlicerParameterCategory* category) const;
    // The target tree with every node of a binding target checkable and none active, made once and
    // shared. Only once the master tree is built.
    std::shared_ptr<const BindingTreeDataObject> checkableTargetTree() const;
    // A copy of a tree whose checkable nodes are active exactly when their paths are bound names.
    static BindingTreeDataObject* activeCopy(const BindingTreeDataObject& tree, const QStringList& boundNames);
    // The target paths a category's bindings and items set.
    static QStringList boundNamesOf(const SlicerParameterCategory* category);
    BindingTreeDataObject* createBindingSourceTreeDataObject() const;
    // The source tree without the typed leaves of value types other than the given one and the
    // branches that leaves empty (the whole tree for an empty type name), made once per type and
    // shared: the combos of a type copy it. Only once the master tree is built.
    std::shared_ptr<const BindingTreeDataObject> sourceTreeFor(const std::string& valueTypeName) const;

    const DynamicArray<std::string>& bindingTargetPathNames() const { return mBindingTargetPathNames; }
    const BindingTreeDataObject* targetMasterPlan() const { return mBindingTargetMasterPlan.get(); }
    const BindingTreeDataObject* sourceMasterPlan() const { return mBindingSourceMasterPlan.get(); }

    // Removes the branch path and every path below it.
    static void removeBranch(std::list<std::string>& paths, const std::string& branch);

private:
    void extractBindingTargetPathNames();
    std::unique_ptr<BindingTreeDataObject> buildTargetTree() const;
    template <typename Slicer>
    std::unique_ptr<BindingTreeDataObject> buildSourceTree(const Slicer& slicer) const;
    BindingTreeDataObject* createTreeDataObject(const std::list<std::string>& paths, const std::string& name,
                                                const std::string& prefix, const std::string& objectType) const;

    const SlicerParameterDictionary& mDictionary;
    const AppSettings& mSettings;
    const SlicerSettingParams& mStrategy;
    DynamicArray<std::string> mBindingTargetPathNames;
    std::unique_ptr<BindingTreeDataObject> mBindingSourceMasterPlan;
    std::unique_ptr<BindingTreeDataObject> mBindingTargetMasterPlan;
    // The master source tree is built once, so the trees made of it by type never go stale.
    mutable std::map<std::string, std::shared_ptr<const BindingTreeDataObject>> mSourceTreesByType;
    mutable std::shared_ptr<const BindingTreeDataObject> mCheckableTargetTree;
};

} // namespace tarn::app
