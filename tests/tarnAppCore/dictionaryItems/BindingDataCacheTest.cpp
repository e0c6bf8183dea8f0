// The binding trees of the overrides editor, built from the packed dictionary.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "mesh/io/AssetLoader.h"
#include "reflection/TarnValue.h"
#include "reflection/TypeName.h"
#include "slicer/parameters/SlicerParameters.h"
#include "support/MemberNames.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/EnumBindingPresentationData.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/qmlModels/BindingDataCache.h"
#include "tarnAppCore/qmlModels/BindingTreeDataObject.h"
#include "tarnAppCore/qmlModels/ComboTreeViewModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/bindings/TarnBinding.h"
#include "tarnAppCore/strategies/SlicerParameterCategory.h"

namespace tarn::test {
namespace {

using app::BindingTreeDataObject;

// Everything logged while it lives.
class LogText {
public:
    // The former default logger is saved in the initializer, before the body puts another in its
    // place. Without that there would be nothing to restore.
    LogText() : mPrevious(spdlog::default_logger())
    {
        // The sink writes into mText by reference, so this object has to outlive its use as the
        // default logger.
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(mText);
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("text", sink));
    }
    // Runs before the members are destroyed, so the default logger has stopped writing to mText by
    // the time the stream goes away.
    ~LogText() { spdlog::set_default_logger(mPrevious); }
    std::string text() const { return mText.str(); }

private:
    std::ostringstream mText;
    std::shared_ptr<spdlog::logger> mPrevious;
};

// Gives each test a strategy with the default setup and a dictionary filled from it. The fixture
// has the same name as the class it tests, which is why the tests spell out app::BindingDataCache.
class BindingDataCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        app::SlicerDefaultSetup setup;
        // The defaults go in first, because the dictionary is then initialised from these same
        // base parameters.
        setup.apply(mStrategy.paramsHandler);
        mDictionary.init(mStrategy.paramsHandler.baseParameters());
    }

    app::SlicerParameterDictionary mDictionary;
    app::AppSettings mSettings;
    app::SlicerSettingParams mStrategy;
};

// Looks among the direct children only, not deeper, and returns the first with that name. The
// result is null when there is none, or when the node found is not a BindingTreeDataObject.
const BindingTreeDataObject* child(const app::TreeDataObjectBase& node, const std::string& name)
{
    for (const app::TreeDataObjectBase* each : node.children())
        if (each->name() == name)
            return qobject_cast<const BindingTreeDataObject*>(each);
    return nullptr;
}

TEST_F(BindingDataCache, WithoutAnActivePrinterTheTreesAreBuiltForADefaultOne)
{
    // The settings are untouched defaults, so no active printer has been chosen.
    app::BindingDataCache cache(mDictionary, mSettings, mStrategy);
    {
        // The inner block limits the capture to init; at its end the former logger is back.
        const LogText log;
        EXPECT_NO_THROW(cache.init());
        // Falling back to a default printer is reported, yet every node must still find its entry
        // in the dictionary.
        EXPECT_NE(log.text().find("is not among the printers"), std::string::npos) << log.text();
        EXPECT_EQ(log.text().find("BindingPresentationData not found"), std::string::npos) << log.text();
    }
    const auto& names = cache.bindingTargetPathNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "CutAreaProcessor");
    EXPECT_EQ(names[names.size() - 1], "areaGenerationParams.fill.baseOffset");
    for (const std::string& name : names) {
        // The offset is offered as one target: neither its x component nor any name with an index
        // in brackets may be in the list.
        EXPECT_NE(name, "areaGenerationParams.fill.baseOffset.x");
        EXPECT_EQ(name.find('['), std::string::npos) << name;
    }

    const BindingTreeDataObject* sources = cache.sourceMasterPlan();
    ASSERT_NE(sources, nullptr);
    // The root itself is not a row. With -1 for both numbers its children start at row 0 and
    // indentation 0.
    EXPECT_EQ(sources->index(), -1);
    EXPECT_EQ(sources->indentation(), -1);
    std::vector<std::string> branches;
    for (const app::TreeDataObjectBase* branch : sources->children())
        branches.push_back(branch->name());
    EXPECT_EQ(branches, (std::vector<std::string>{"Base Parameters", "Computed", "Printer", "Printer State", "Slicer State"}));
    EXPECT_EQ(sources->children()[0]->index(), 0);
    EXPECT_EQ(sources->children()[0]->indentation(), 0);
    const BindingTreeDataObject* computed = child(*sources, "Computed");
    ASSERT_NE(computed, nullptr);
    ASSERT_FALSE(computed->children().empty());

    // The targets show the entries' view names; branches come before leaves.
    const BindingTreeDataObject* targets = cache.targetMasterPlan();
    ASSERT_NE(targets, nullptr);
    const auto layers = mDictionary.find("layerParams");
    // The node is looked up by the view name of its dictionary entry and not by its path, which
    // proves that the tree took its labels from there.
    const BindingTreeDataObject* layerNode = child(*targets, layers->viewName);
    ASSERT_NE(layerNode, nullptr);
    const BindingTreeDataObject* minimumTime = child(*layerNode, mDictionary.find("layerParams.minimumTime")->viewName);
    ASSERT_NE(minimumTime, nullptr);
    // Turns true at the first leaf, after which any branch is an error: branch, branch, leaf
    // passes, and branch, leaf, branch fails.
    bool leafSeen = false;
    for (const app::TreeDataObjectBase* node : targets->children()) {
        if (!node->hasChild())
            leafSeen = true;
        else
            EXPECT_FALSE(leafSeen) << node->name();
    }

    // A second init builds nothing anew.
    const BindingTreeDataObject* before = cache.targetMasterPlan();
    cache.init();
    // Compares the pointers: an equal but rebuilt tree would leave earlier holders with a stale
    // one.
    EXPECT_EQ(cache.targetMasterPlan(), before);
}

TEST_F(BindingDataCache, ACategorysCopyMarksItsBoundTargets)
{
    app::BindingDataCache cache(mDictionary, mSettings, mStrategy);
    cache.init();
    // The category below is given the address of this local binding, so the binding is declared
    // first and outlives it.
    TarnBinding binding = TarnBinding::createValued<slicer::SlicerParameters<float>>(5.0f, "layerParams.minimumTime");
    app::SlicerParameterCategory category;
    category.bindings.push_back(&binding);
    // The caller owns the tree it gets, hence the unique_ptr.
    std::unique_ptr<BindingTreeDataObject> copy(cache.createBindingTargetTreeDataObject(&category));
    const BindingTreeDataObject* found = nullptr;
    const BindingTreeDataObject* drawingGroups = nullptr;
    // Visits the whole tree, since the targets sit below the top level. The binding inside the
    // callback is the node and hides the one declared above.
    copy->for_each([&](app::TreeDataObjectBase& node, int) {
        auto* binding = qobject_cast<BindingTreeDataObject*>(&node);
        if (binding->path() == "layerParams.minimumTime")
            found = binding;
        if (binding->path() == "layerParams.areaDrawingGroups")
            drawingGroups = binding;
    });
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->checkable());
    EXPECT_TRUE(found->active());
    // The node may be absent from the tree, in which case there is nothing to check.
    if (drawingGroups != nullptr)
        EXPECT_FALSE(drawingGroups->checkable()) << "a tree entry is no target";
    // The marks belong to the copy made for one category. An active node in the master tree would
    // show up in the copies for other categories as well.
    EXPECT_FALSE(cache.targetMasterPlan()->findItemBy([](const app::TreeDataObjectBase& node) {
        return qobject_cast<const BindingTreeDataObject*>(&node)->active();
    }));
    std::unique_ptr<BindingTreeDataObject> sources(cache.createBindingSourceTreeDataObject());
    // The same five top branches as in the master tree of sources.
    EXPECT_EQ(sources->children().size(), 5u);
}

// Every node's path, type and row, in row order.
std::vector<std::string> layout(const app::TreeDataObjectBase& root)
{
    std::vector<std::string> lines;
    // for_each is called on a tree that is not const, so the const is cast away; the callback only
    // reads.
    const_cast<app::TreeDataObjectBase&>(root).for_each([&](app::TreeDataObjectBase& node, int depth) {
        const auto* binding = qobject_cast<const BindingTreeDataObject*>(&node);
        // One line holds depth, row number, path and type, so two layouts are equal only if
        // structure, order and numbering agree.
        lines.push_back(std::to_string(depth) + " " + std::to_string(node.index()) + " " + binding->path() + " : " +
                        binding->valueTypeName());
    });
    return lines;
}

TEST_F(BindingDataCache, TheSourceTreeOfATypeIsTheMasterCopyWithoutTheOtherTypes)
{
    app::BindingDataCache cache(mDictionary, mSettings, mStrategy);
    cache.init();
    // The types are named by their demangled names, so the same helper has to supply the text to
    // look for.
    const std::string floatType = demangle(typeid(float).name());
    // What a combo of a float value showed when it pruned its own copy of the whole tree.
    app::ComboTreeViewModel pruned;
    pruned.initModel(cache.createBindingSourceTreeDataObject());
    pruned.removeIncompatible(floatType);
    // The layout includes the row numbers, so the rows are numbered again after the removal and
    // before the layout is taken.
    pruned.reIndexItems();
    const std::vector<std::string> expected = layout(*pruned.rootTreeNode());

    const std::shared_ptr<const BindingTreeDataObject> floats = cache.sourceTreeFor(floatType);
    ASSERT_NE(floats, nullptr);
    app::ComboTreeViewModel shown;
    // The model gets a copy of its own, because it edits its tree and the one from the cache is
    // shared.
    shown.initModel(new BindingTreeDataObject(*floats));
    EXPECT_EQ(layout(*shown.rootTreeNode()), expected);
    // Guards against a filter that does nothing: if neither way removed anything, the two layouts
    // would still agree.
    EXPECT_LT(expected.size(), layout(*cache.sourceMasterPlan()).size()) << "the other types are left out";
    // The same pointer has to come back, not merely an equal tree.
    EXPECT_EQ(cache.sourceTreeFor(floatType), floats) << "made once per type";
    // Without a type: the whole tree.
    EXPECT_EQ(layout(*cache.sourceTreeFor("")), layout(*cache.sourceMasterPlan()));
    // A combo's edits of its copy never reach the shared tree.
    shown.removeIncompatible("no such type");
    EXPECT_EQ(layout(*floats), expected);
}


// Pins the helper that the label tests below rely on; if it took member names for labels, those
// tests would pass without checking anything.
TEST(BindingRowNames, TheTestTellsMemberNamesFromLabels)
{
    // A member name followed by an axis letter still counts as a member name, as "baseOffset Y"
    // does, and so does an empty name. A single capitalised word such as "Perimeter" passes as a
    // label although it equals the last part of its path.
    const struct {
        const char* name;
        const char* path;
        bool member;
    } cases[] = {
        {"areaGenerationParams", "areaGenerationParams", true},
        {"chamberTemperature", "segmentParams.chamberTemperature", true},
        {"x", "areaGenerationParams.fill.baseOffset.x", true},
        {"baseOffset Y", "areaGenerationParams.fill.baseOffset.y", true},
        {"Offset Y", "areaGenerationParams.processors[FunctionAreaProcessor].Offset.y", true},
        {"distance[1]", "contourCreationRules.Raft.distance[1]", true},
        {"", "layerParams", true},
        {"Chamber temperature", "segmentParams.chamberTemperature", false},
        {"Fill offset Y", "areaGenerationParams.fill.baseOffset.y", false},
        {"Perimeter", "contourCreationRules.Perimeter", false},
        {"Cut: back length", "areaGenerationParams.processors[CutAreaProcessor].backCutPosition", false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(readsAsMemberName(each.name, each.path), each.member) << each.name;
}

// The rows of the tree whose names read as member names, one line each, and the count of its rows.
int unlabelledRows(const BindingTreeDataObject& tree, std::vector<std::string>& unnamed)
{
    int rows = 0;
    const_cast<BindingTreeDataObject&>(tree).for_each([&](app::TreeDataObjectBase& node, int) {
        const auto* binding = qobject_cast<const BindingTreeDataObject*>(&node);
        // Counts every row, named well or not, so that callers can tell a clean tree from one that
        // is nearly empty.
        ++rows;
        if (readsAsMemberName(node.name(), binding->path()))
            unnamed.push_back(binding->path() + " shows \"" + node.name() + "\"");
    });
    return rows;
}

// The lines without repeats, each on a line of its own.
std::string listedOnce(std::vector<std::string> lines)
{
    // unique drops only neighbouring repeats, so the lines are sorted first: b, a, b becomes a, b.
    // The list is taken by value, which leaves the caller's own unchanged.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::string listed;
    for (const std::string& line : lines)
        listed += "\n  " + line;
    return listed;
}

// Every row the binding manager can show, and every parameter of the strategy that an override
// row can show (the area processors' fields among them), reads with a label of the dictionary.
TEST_F(BindingDataCache, EveryRowOfTheBindingManagerShowsALabel)
{
    app::BindingDataCache cache(mDictionary, mSettings, mStrategy);
    cache.init();
    std::vector<std::string> unnamed;
    const BindingTreeDataObject* targets = cache.targetMasterPlan();
    ASSERT_NE(targets, nullptr);
    // A lower bound on the rows, without which an empty tree would pass.
    EXPECT_GT(unlabelledRows(*targets, unnamed), 100);
    for (const auto& [key, entry] : mDictionary.container()) {
        // An entry without an object gives a null pointer here, the cast of which is null again,
        // so it does not count as a strategy parameter.
        const bool strategyParameter =
            dynamic_cast<const TarnValue<slicer::SlicerParameters<float>>*>(entry->object.get()) != nullptr;
        // Hidden entries may keep a member name, since no row shows them.
        if (entry->visible && strategyParameter && readsAsMemberName(entry->viewName, key))
            unnamed.push_back(key + " is labelled \"" + entry->viewName + "\"");
    }
    // The number counts repeats, while the list shows each line once, so it can be larger than the
    // number of lines printed.
    EXPECT_TRUE(unnamed.empty()) << unnamed.size() << " rows without a label:" << listedOnce(unnamed);
}

// Every row of the linked values' source tree (the slicer state, the printer with its bed, heads,
// extruder and filament, the computed values) and every area type choice of the dictionary reads
// with a label.
TEST_F(BindingDataCache, EveryLinkedValueSourceAndAreaTypeShowsALabel)
{
    app::BindingDataCache cache(mDictionary, mSettings, mStrategy);
    cache.init();
    std::vector<std::string> unnamed;
    const BindingTreeDataObject* sources = cache.sourceMasterPlan();
    ASSERT_NE(sources, nullptr);
    EXPECT_GT(unlabelledRows(*sources, unnamed), 500) << "the sources hold the state, the printer and its parts";
    int areaTypeLists = 0;
    for (const auto& [key, entry] : mDictionary.container()) {
        const auto* choices = dynamic_cast<const app::EnumBindingPresentationData*>(entry.get());
        // Entries that are no choice at all are skipped, and so are choices of something other
        // than an area type.
        if (choices == nullptr || choices->type != slicer::SlicerParameterType::AreaType)
            continue;
        ++areaTypeLists;
        // In a pair the key is the type's stored name and the value is the text shown, so the text
        // is tested against the name.
        for (const app::StringPair& pair : choices->stringPairs)
            if (readsAsMemberName(pair.value, pair.key))
                unnamed.push_back(key + " offers \"" + pair.value + "\"");
    }
    // Without at least one such list the loop above would have checked nothing.
    EXPECT_GT(areaTypeLists, 0);
    EXPECT_TRUE(unnamed.empty()) << unnamed.size() << " without a label:" << listedOnce(unnamed);
    // The area types read as the dictionary's labels wherever the window names one.
    EXPECT_EQ(mDictionary.areaTypeLabel("SupportPerimeter"), "Support perimeter");
    EXPECT_EQ(mDictionary.areaTypeLabel("Loop"), "Loops");
    EXPECT_EQ(mDictionary.areaTypeLabel("NoSuchArea"), "NoSuchArea") << "an unknown type keeps its name";
}

// A length, width, distance, height, thickness or diameter the window edits shows its unit, a
// number steps by at least what it shows, and every number of the strategy has a range whose ends
// hold its default value.
TEST_F(BindingDataCache, EveryLengthShowsItsUnitAndEveryNumberHasItsRange)
{
    using slicer::SlicerParameterType;
    // Faults are collected instead of asserted one by one, so a single run names all the entries
    // to mend.
    std::vector<std::string> faults;
    for (const auto& [key, entry] : mDictionary.container()) {
        const auto* numeric = dynamic_cast<const app::NumericBindingPresentationData*>(entry.get());
        if (numeric == nullptr || !entry->visible)
            continue;
        switch (entry->type) {
        case SlicerParameterType::Length:
        case SlicerParameterType::Width:
        case SlicerParameterType::Distance:
        case SlicerParameterType::Height:
        case SlicerParameterType::Thickness:
        case SlicerParameterType::Diameter:
            // The unit is required of all visible numbers of these kinds, including those outside
            // the strategy.
            if (numeric->parameterUnit == slicer::SlicerParameterUnit::None)
                faults.push_back(key + " shows no unit");
            break;
        default:
            break;
        }
        // Steps are in shown units: a number shown without decimals steps by whole ones.
        if (numeric->decimalPlaces == 0 && numeric->stepSmall < 1.0f)
            faults.push_back(key + " steps by less than it shows");
        // The range checks from here on concern the strategy's own parameters alone.
        if (dynamic_cast<const TarnValue<slicer::SlicerParameters<float>>*>(entry->object.get()) == nullptr)
            continue;
        // A limit that is not set becomes an empty value, and the null checks below then report it
        // as a missing range. A limit held in another type than the default is caught in the same
        // way. An entry without a default is not checked.
        const heterogenous_value low = numeric->minValue ? numeric->minValue->value() : heterogenous_value();
        const heterogenous_value high = numeric->maxValue ? numeric->maxValue->value() : heterogenous_value();
        const heterogenous_value start = numeric->defaultValue ? numeric->defaultValue->value() : heterogenous_value();
        if (const int* value = start.get<int>()) {
            const int* lo = low.get<int>();
            const int* hi = high.get<int>();
            // For whole numbers one open end is already a fault: a default of 3 between 0 and the
            // largest int is reported, whereas the float branch accepts its counterpart. A default
            // equal to an end lies inside the range.
            if (lo == nullptr || hi == nullptr || *lo == std::numeric_limits<int>::lowest() ||
                *hi == std::numeric_limits<int>::max())
                faults.push_back(key + " has no range");
            else if (*value < *lo || *value > *hi)
                faults.push_back(key + "'s default lies outside its range");
        } else if (const float* value = start.get<float>()) {
            // The open lower end of a float is lowest(), the most negative value; min() would be
            // the smallest positive one.
            const float* lo = low.get<float>();
            const float* hi = high.get<float>();
            // One open end is a range ("no back cut" is the largest length).
            if (lo == nullptr || hi == nullptr ||
                (*lo == std::numeric_limits<float>::lowest() && *hi == std::numeric_limits<float>::max()))
                faults.push_back(key + " has no range");
            else if (*value < *lo || *value > *hi)
                faults.push_back(key + "'s default lies outside its range");
        }
    }
    std::string listed;
    for (const std::string& line : faults)
        listed += "\n  " + line;
    EXPECT_TRUE(faults.empty()) << faults.size() << " entries:" << listed;
}

} // namespace
} // namespace tarn::test
