/*
 * Builds and keeps the trees of binding targets and binding sources. init() collects the target
 * paths, sets up a temporary slicer, ties the dictionary's value objects to it and builds one
 * master tree of each kind. Later requests do not need the slicer: they copy a master tree or a
 * variant derived from it, namely the target tree with check marks or a source tree pruned for one
 * value type. The variants are made on first use and then kept, so init() has to run before the
 * first request.
 */
#include "tarnAppCore/qmlModels/BindingDataCache.h"

#include <QString>

#include "core/Assert.h"
#include "core/log.h"
#include "tarnAppCore/dictionary/DictionaryLog.h"
#include "reflection/PropertyFlatten.h"
#include "reflection/TypeName.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/SlicerState.h"
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/dictionary/AreaProcessorKinds.h"
#include "tarnAppCore/dictionary/BindingPresentationDataGroup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionary/TargetBindingPresentationData.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/qmlModels/BindingTreeDataObject.h"
#include "tarnAppCore/qmlModels/ComboTreeViewModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/bindings/TarnBinding.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"
#include "tarnAppCore/strategies/SlicerParameterCategory.h"

namespace tarn::app {

namespace {

using Printer = slicer::FdmPrinter<float>;
using Slicer = slicer::SlicerImpl<Printer>;
using Parameters = slicer::SlicerParameters<float>;
using State = slicer::SlicerState<Printer>;
using Handler = slicer::SlicerParamsHandler<Printer>;

// Whether the entry's object reads from a slicer: a path value into the parameters, the state or
// the handler (the computed values among them).
bool readsFromSlicer(const TarnValueBase* value)
{
    // A dynamic_cast of a null pointer yields null, so a null value counts as not reading from a
    // slicer.
    return dynamic_cast<const TarnValue<Parameters>*>(value) != nullptr ||
           dynamic_cast<const TarnValue<State>*>(value) != nullptr ||
           dynamic_cast<const TarnValue<Handler>*>(value) != nullptr;
}

// Connects the dictionary's value objects to the slicer for as long as it lives.
class SlicerConnection {
public:
    SlicerConnection(const SlicerParameterDictionary& dictionary, Slicer& slicer) : mDictionary(dictionary)
    {
        connect(&slicer);
    }
    // The dictionary outlives the slicer of init(), so its value objects must let go of the slicer
    // before that is destroyed.
    ~SlicerConnection() { connect(nullptr); }
    // A copy would disconnect the shared dictionary when it dies, while the first object still
    // counts on the connection.
    SlicerConnection(const SlicerConnection&) = delete;
    SlicerConnection& operator=(const SlicerConnection&) = delete;

private:
    void connect(Slicer* slicer)
    {
        // The filter does not depend on the slicer, so with an unchanged dictionary the
        // disconnecting pass reaches the same entries as the connecting one.
        for (const auto& [key, entry] : mDictionary.container())
            if (entry->object && readsFromSlicer(entry->object.get()))
                Slicer::connectTarnValue(slicer, *entry->object);
    }

    const SlicerParameterDictionary& mDictionary;
};

// Numbers the tree: the root -1, then every node before its children from 0, each child list
// sorted first.
void numberTree(BindingTreeDataObject& root)
{
    root.sortChildren();
    root.setIndex(-1);
    root.setIndentation(-1);
    // With A and B under the root and A1 under A, A gets 0, A1 gets 1 and B gets 2. A node's
    // children are sorted in the callback, before the walk reaches them, so the numbers follow the
    // sorted order.
    int counter = -1;
    root.for_each([&counter](TreeDataObjectBase& node, int depth) {
        node.sortChildren();
        node.setIndex(++counter);
        node.setIndentation(depth - 1);
    });
}

std::list<std::string> leafPaths(const auto& object)
{
    return flattenProperties(object, std::string(), true);
}

} // namespace

BindingDataCache::BindingDataCache(const SlicerParameterDictionary& dictionary, const AppSettings& settings,
                                   const SlicerSettingParams& strategy)
    : mDictionary(dictionary), mSettings(settings), mStrategy(strategy)
{
    qRegisterMetaType<QList<PropertyItem*>>("QList<PropertyItem*>");
}

BindingDataCache::~BindingDataCache()
{
    mSourceTreesByType.clear();
    mCheckableTargetTree.reset();
    mBindingTargetMasterPlan.reset();
    mBindingSourceMasterPlan.reset();
}

void BindingDataCache::removeBranch(std::list<std::string>& paths, const std::string& branch)
{
    // The added dot keeps the match on whole path segments: the branch "printer" takes out
    // "printer" and "printer.x" but leaves "printerState.x". rfind with position 0 tests for a
    // prefix only.
    const std::string below = branch + ".";
    paths.remove_if([&](const std::string& path) { return path == branch || path.rfind(below, 0) == 0; });
}

void BindingDataCache::extractBindingTargetPathNames()
{
    // A filled list marks the work as done, so a repeated init() adds no duplicates.
    if (!mBindingTargetPathNames.empty())
        return;
    auto& names = mBindingTargetPathNames.container();
    for (const char* group : AreaProcessorKinds)
        names.emplace_back(group);
    // Paths with '[' address single elements of a container and are no targets. The two components
    // of the fill offset are left out as well, because the whole offset is added as one target
    // after the loop. The paths can be moved from, since the list is a temporary.
    for (std::string& path : leafPaths(mStrategy.paramsHandler.baseParameters()))
        if (path.find('[') == std::string::npos && path != "areaGenerationParams.processors" &&
            path != "areaGenerationParams.fill.baseOffset.x" && path != "areaGenerationParams.fill.baseOffset.y")
            names.push_back(std::move(path));
    names.emplace_back("areaGenerationParams.fill.baseOffset");
}

void BindingDataCache::init()
{
    extractBindingTargetPathNames();
    const Printer* printer = nullptr;
    // Declared outside the branch because the printer pointer may refer to it until both trees are
    // built.
    const Printer fallback(1);
    if (mSettings.printers.hasActSetting()) {
        printer = &mSettings.printers.getActSetting();
    } else {
        log::error("The active printer \"{}\" is not among the printers: the binding trees are built for a default "
                   "one-head printer",
                   mSettings.printers.getActSettingName());
        printer = &fallback;
    }
    Slicer slicer;
    SlicerConfigurator::setupSlicer(slicer, *printer, mStrategy, {{"Default", {}}});
    // Index 0 is the "Default" strategy passed just above, and head 0 exists even in the one-head
    // fallback.
    slicer.emitChangeStrategy(0);
    slicer.emitChangeHead(0);
    // Declared after the slicer, so it is destroyed, and the dictionary disconnected, before the
    // slicer is. It has to be alive while buildSourceTree runs, which reads the type of each
    // connected value.
    const SlicerConnection connection(mDictionary, slicer);
    // Existing trees are kept, so calling init() again after the active printer has changed does
    // not rebuild them.
    if (!mBindingTargetMasterPlan)
        mBindingTargetMasterPlan = buildTargetTree();
    if (!mBindingSourceMasterPlan)
        mBindingSourceMasterPlan = buildSourceTree(slicer);
}

std::unique_ptr<BindingTreeDataObject> BindingDataCache::buildTargetTree() const
{
    auto root = std::make_unique<BindingTreeDataObject>("Available binding targets", std::string(), std::string(),
                                                        QString(), &mDictionary);
    for (const std::string& path : mBindingTargetPathNames) {
        // A path the dictionary does not know, or marks as not visible, is dropped silently; a new
        // parameter needs a visible entry to show up as a target.
        const SlicerParameterDictionary::Entry data = mDictionary.find(path);
        if (data && data->visible)
            root->addChild(mDictionary, path, std::string(), QString());
    }
    numberTree(*root);
    return root;
}

// Defined in this source file, where init() instantiates it with the local Slicer type.
template <typename SlicerType>
std::unique_ptr<BindingTreeDataObject> BindingDataCache::buildSourceTree(const SlicerType& slicer) const
{
    auto root = std::make_unique<BindingTreeDataObject>("Available binding sources", std::string(), std::string(),
                                                        QString(), &mDictionary);
    std::list<std::string> base = leafPaths(mStrategy.paramsHandler.baseParameters());
    removeBranch(base, "areaGenerationParams.processors");
    // The qualified call picks the base class function that takes a finished node, rather than the
    // one that takes a dictionary and a path, as used in buildTargetTree.
    root->TreeDataObjectBase::addChild(createTreeDataObject(base, "Base Parameters", "", "BaseParameters"));
    std::list<std::string> state = leafPaths(slicer.state());
    // The printer and its state get nodes of their own below, so they would otherwise appear
    // twice. Each needs its own call, since removing "printer" does not touch "printerState".
    removeBranch(state, "printer");
    removeBranch(state, "printerState");
    root->TreeDataObjectBase::addChild(createTreeDataObject(state, "Slicer State", "", "State"));
    root->TreeDataObjectBase::addChild(
        createTreeDataObject(leafPaths(slicer.state().printer), "Printer", "printer", "State"));
    root->TreeDataObjectBase::addChild(
        createTreeDataObject(leafPaths(slicer.state().printerState), "Printer State", "printerState", "State"));
    // The computed values are listed by hand and not found by flattening; another one appears only
    // when it is added here and has a visible dictionary entry.
    root->TreeDataObjectBase::addChild(createTreeDataObject(
        {"computed.drawSpeed", "computed.maxSpeed", "computed.loopCount"}, "Computed", "", "Handler"));
    numberTree(*root);
    return root;
}

BindingTreeDataObject* BindingDataCache::createTreeDataObject(const std::list<std::string>& paths,
                                                              const std::string& name, const std::string& prefix,
                                                              const std::string& objectType) const
{
    auto* node = new BindingTreeDataObject(name, prefix, std::string(), QString(), &mDictionary);
    const QString type = QString::fromStdString(objectType);
    for (const std::string& path : paths) {
        if (path.find('[') != std::string::npos)
            continue;
        // The dictionary is keyed by the full path: prefix "printer" and path "a.b" give
        // "printer.a.b", and an empty prefix leaves the path unchanged.
        const std::string full = prefix.empty() ? path : prefix + "." + path;
        const SlicerParameterDictionary::Entry data = mDictionary.find(full);
        if (!data || !data->visible)
            continue;
        // Stays in place when the entry has no object or its value is empty. Otherwise the
        // readable type name is stored, so a float gives "float"; sourceTreeFor later prunes by a
        // type name.
        std::string typeName = "no value";
        if (data->object) {
            const heterogenous_value value = data->object->value();
            if (value.has_value())
                typeName = demangle(value.type().name());
        }
        node->addChild(mDictionary, full, typeName, type);
    }
    return node;
}

BindingTreeDataObject* BindingDataCache::createBindingTargetTreeDataObject(const QStringList& boundNames) const
{
    if (mBindingTargetPathNames.empty())
        reportAssertion("mBindingTargetPathNames.size()",
                        "mBindingTargetPathNames is empty, call extractBindingTargetPathNames in the init stage!");
    // Without init() the caller still gets a tree, one with a root and no children, and never
    // null.
    if (!mBindingTargetMasterPlan)
        return new BindingTreeDataObject("Available binding targets", std::string(), std::string(), QString(),
                                         &mDictionary);
    return activeCopy(*checkableTargetTree(), boundNames);
}

std::shared_ptr<const BindingTreeDataObject> BindingDataCache::checkableTargetTree() const
{
    // Null is returned only while there is no master tree; createBindingTargetTreeDataObject rules
    // that out before it dereferences the result.
    if (mCheckableTargetTree || !mBindingTargetMasterPlan)
        return mCheckableTargetTree;
    // Works on a copy, so the master tree keeps its nodes without check marks.
    auto tree = std::make_shared<BindingTreeDataObject>(*mBindingTargetMasterPlan);
    tree->for_each([&](TreeDataObjectBase& node, int) {
        auto* binding = qobject_cast<BindingTreeDataObject*>(&node);
        if (binding == nullptr || binding->path().empty())
            return;
        const SlicerParameterDictionary::Entry data = mDictionary.find(binding->path());
        // Only entries of these two kinds can be ticked; other nodes, such as those without a path
        // or a dictionary entry, stay uncheckable.
        if (!data || (dynamic_cast<const TargetBindingPresentationData*>(data.get()) == nullptr &&
                      dynamic_cast<const BindingPresentationDataGroup*>(data.get()) == nullptr))
            return;
        binding->setCheckable(true);
        binding->setActive(false);
    });
    mCheckableTargetTree = std::move(tree);
    return mCheckableTargetTree;
}

BindingTreeDataObject* BindingDataCache::activeCopy(const BindingTreeDataObject& tree, const QStringList& boundNames)
{
    // The marks are set on a fresh copy, so one shared checkable tree serves every list of bound
    // names.
    auto* copy = new BindingTreeDataObject(tree);
    copy->for_each([&](TreeDataObjectBase& node, int) {
        auto* binding = qobject_cast<BindingTreeDataObject*>(&node);
        // The name must equal the node's full path. Nodes not in the list are set to inactive
        // explicitly, and bound names without a node are ignored.
        if (binding != nullptr && binding->checkable())
            binding->setActive(boundNames.contains(QString::fromStdString(binding->path())));
    });
    return copy;
}

QStringList BindingDataCache::boundNamesOf(const SlicerParameterCategory* category)
{
    // Merges the target paths of the bindings with the names of the property items. A null
    // category gives an empty list; a name may occur twice, which does not matter to activeCopy,
    // as it only asks whether the list contains it.
    QStringList bound;
    if (category != nullptr)
        for (const TarnBinding* binding : category->bindings)
            if (binding != nullptr && binding->target() != nullptr)
                bound.push_back(QString::fromStdString(binding->target()->path()));
    if (category != nullptr)
        for (const PropertyItemWithBinding& entry : category->items)
            if (entry.item != nullptr)
                bound.push_back(entry.item->name());
    return bound;
}

BindingTreeDataObject* BindingDataCache::createBindingTargetTreeDataObject(const SlicerParameterCategory* category) const
{
    return createBindingTargetTreeDataObject(boundNamesOf(category));
}

BindingTreeDataObject* BindingDataCache::createBindingSourceTreeDataObject() const
{
    // Reports a missing tree and a childless one alike, but only the missing one needs the
    // substitute below; a childless tree is simply copied.
    if (!mBindingSourceMasterPlan || mBindingSourceMasterPlan->children().empty())
        reportAssertion("mBindingSourceMasterPlan->children().size()", "mBindingSourceMasterPlan is empty, call init!");
    if (!mBindingSourceMasterPlan)
        return new BindingTreeDataObject("Available binding sources", std::string(), std::string(), QString(),
                                         &mDictionary);
    return new BindingTreeDataObject(*mBindingSourceMasterPlan);
}

std::shared_ptr<const BindingTreeDataObject> BindingDataCache::sourceTreeFor(const std::string& valueTypeName) const
{
    // Results are kept per type name for the life of the cache, including a tree made before
    // init(), so init() must come first. The map is filled without a lock, so calls must not
    // overlap.
    const auto found = mSourceTreesByType.find(valueTypeName);
    if (found != mSourceTreesByType.end())
        return found->second;
    // The model is used just for its pruning: it receives a full copy of the source tree and
    // removes what does not fit the type.
    ComboTreeViewModel pruned;
    pruned.initModel(createBindingSourceTreeDataObject());
    pruned.removeIncompatible(valueTypeName);
    // Copied out because the model is local and ends with this call, while the cache and its
    // callers share the result.
    std::shared_ptr<const BindingTreeDataObject> tree(new BindingTreeDataObject(*pruned.rootTreeNode()));
    mSourceTreesByType.emplace(valueTypeName, tree);
    return tree;
}

} // namespace tarn::app
