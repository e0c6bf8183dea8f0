/*
 * Checks the presentation data classes from three sides: the order and names of their listed
 * properties, the values they report to a visitor, and who owns those values after cloning,
 * copying and destruction. The list and visitor tests compare collected names with expected
 * vectors. The clone test runs one set of checks over factories for ten classes, comparing both
 * serialised content and value addresses. The last test counts destructor calls through file-level
 * counters while entries move between dictionaries, so its result depends on the exact order of
 * its steps.
 */
#include "DictionaryTestSupport.h"

#include <functional>
#include <typeinfo>
#include <vector>

namespace tarn::test {
namespace {

using Names = std::vector<std::string>;

// Works on the type alone, without an instance, and keeps order and duplicates, so a name listed
// twice appears twice in the result.
template <typename T>
Names propertyNames()
{
    Names names;
    for_all_property<T>([&](const auto& property) { names.emplace_back(property.name); });
    return names;
}

const Names baseNames{"object", "type", "viewName", "category", "toolTip", "visible"};

// Takes the left side by value, so the copy grows and the named constants stay unchanged when used
// as operands.
Names operator+(Names first, const Names& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Must stay below baseNames: namespace-scope objects of one source file are initialised in order
// of definition, and this one reads the other.
const Names targetNames = baseNames + Names{"defaultValue", "bindable", "editable"};

TEST(PresentationData, PropertyListsInStoredOrder)
{
    EXPECT_EQ(propertyNames<BindingPresentationData>(), baseNames);
    EXPECT_EQ(propertyNames<app::TargetBindingPresentationData>(), targetNames);
    EXPECT_EQ(propertyNames<app::BoolBindingPresentationData>(), targetNames);
    // The extra parentheses keep the commas inside the braces from being read as separators of
    // macro arguments.
    EXPECT_EQ(propertyNames<app::NumericBindingPresentationData>(),
              (targetNames + Names{"parameterUnit", "stepSmall", "stepLarge", "minValue", "maxValue", "minWarningValue",
                                   "maxWarningValue", "decimalPlaces", "inverted"}));
    EXPECT_EQ(propertyNames<app::StringBindingPresentationData>(), (targetNames + Names{"multiLine"}));
    EXPECT_EQ(propertyNames<app::EnumBindingPresentationData>(), (targetNames + Names{"typeId", "stringPairs"}));
    // The group extends the base list directly, so defaultValue, bindable and editable are absent
    // here.
    EXPECT_EQ(propertyNames<app::BindingPresentationDataGroup>(), (baseNames + Names{"paths"}));
    // The tree's own list names the root's properties again.
    EXPECT_EQ(propertyNames<app::TreeBindingPresentationData>(), baseNames + baseNames);
    EXPECT_EQ(propertyNames<app::TableBindingPresentationData>(), baseNames);
    EXPECT_EQ(propertyNames<app::NodeBindingPresentationData>(), baseNames);
}

TEST(PresentationData, ValuePropertiesAreVisitedOncePerClass)
{
    // Takes the base type, so the differing results below show that the visit follows the object's
    // real class.
    const auto visited = [](const BindingPresentationData& entry) {
        Names names;
        // emplace_back is needed because a string_view does not convert to std::string implicitly.
        entry.forEachValueProperty([&](std::string_view name, const PresentationValue&) { names.emplace_back(name); });
        return names;
    };
    // The property list of this class holds "object" twice, yet the visit must report it a single
    // time.
    EXPECT_EQ(visited(app::TreeBindingPresentationData()), Names{"object"});
    EXPECT_EQ(visited(app::EnumBindingPresentationData()), (Names{"object", "defaultValue"}));
    EXPECT_EQ(visited(app::NumericBindingPresentationData()),
              (Names{"object", "defaultValue", "minValue", "maxValue", "minWarningValue", "maxWarningValue"}));
}

// Every class with each of its fields set away from its default.
std::vector<std::function<std::shared_ptr<BindingPresentationData>()>> filledEntries()
{
    const auto base = [](BindingPresentationData& entry) {
        // The clone test compares this path literally, so both places have to change together.
        entry.object = std::make_shared<TarnValue<float>>(nullptr, "layerParams.height");
        entry.type = SlicerParameterType::Height;
        entry.viewName = "Height";
        entry.category = "Layers";
        entry.toolTip = "The layer height";
        entry.visible = false;
    };
    const auto target = [&](app::TargetBindingPresentationData& entry) {
        base(entry);
        entry.defaultValue = floatValue(0.2f);
        entry.bindable = false;
        entry.editable = false;
    };
    return {
        [=] { auto e = std::make_shared<BindingPresentationData>(); base(*e); return e; },
        [=] { auto e = std::make_shared<app::TreeBindingPresentationData>(); base(*e); return e; },
        [=] { auto e = std::make_shared<app::TableBindingPresentationData>(); base(*e); return e; },
        [=] { auto e = std::make_shared<app::NodeBindingPresentationData>(); base(*e); return e; },
        [=] { auto e = std::make_shared<app::TargetBindingPresentationData>(); target(*e); return e; },
        [=] { auto e = std::make_shared<app::BoolBindingPresentationData>(); target(*e); return e; },
        [=] {
            auto e = std::make_shared<app::StringBindingPresentationData>();
            target(*e);
            e->multiLine = true;
            return e;
        },
        [=] {
            auto e = std::make_shared<app::EnumBindingPresentationData>();
            target(*e);
            e->typeId = "FillType";
            e->stringPairs.push_back({"Lines", "1"});
            return e;
        },
        [=] {
            auto e = std::make_shared<app::NumericBindingPresentationData>();
            target(*e);
            // The four limits all differ, so a copy that mixed up two of them would show in the
            // serialised comparison.
            e->minValue = floatValue(0.05f);
            e->maxValue = floatValue(1.0f);
            e->minWarningValue = floatValue(0.1f);
            e->maxWarningValue = floatValue(0.8f);
            e->stepSmall = 0.01f;
            e->stepLarge = 0.1f;
            e->parameterUnit = slicer::SlicerParameterUnit::mm;
            e->inverted = true;
            e->decimalPlaces = 3;
            return e;
        },
        [=] {
            auto e = std::make_shared<app::BindingPresentationDataGroup>();
            base(*e);
            e->paths.push_back("layerParams.height");
            return e;
        },
    };
}

// Returns addresses in visiting order, so comparing two results tests whether the very same value
// objects are shared, not whether their numbers match. The pointers own nothing and are valid only
// while some entry keeps the values alive; an unset value gives a null element.
std::vector<const TarnValueBase*> valueTargets(const BindingPresentationData& entry)
{
    std::vector<const TarnValueBase*> targets;
    entry.forEachValueProperty([&](std::string_view, const PresentationValue& value) { targets.push_back(value.get()); });
    return targets;
}

TEST(PresentationData, ClonesAndCopiesKeepTheClassAndFieldsAndShareTheValues)
{
    for (const auto& make : filledEntries()) {
        const auto original = make();
        // typeid applied to a reference to a polymorphic class yields the dynamic type, so the
        // trace names the derived class even though the factory returns a base pointer.
        const BindingPresentationData& originalObject = *original;
        SCOPED_TRACE(typeid(originalObject).name());
        // clone() hands back a raw owning pointer, which the shared_ptr takes over at once.
        std::shared_ptr<BindingPresentationData> clone(original->clone());
        const BindingPresentationData& cloneObject = *clone;
        EXPECT_EQ(typeid(cloneObject), typeid(originalObject));
        EXPECT_EQ(classObject(clone), classObject(original));
        // Equal JSON alone would also accept deep copies of the values; equal addresses rule them
        // out.
        EXPECT_EQ(valueTargets(*clone), valueTargets(*original));

        // The clone's end leaves the shared values to the original.
        const std::weak_ptr<TarnValueBase> object = original->object;
        // Taken while the clone still exists, so the comparison after its end reveals any change
        // to the original.
        const Json before = classObject(original);
        clone.reset();
        EXPECT_FALSE(object.expired());
        EXPECT_EQ(original->object->path(), "layerParams.height");
        EXPECT_EQ(classObject(original), before);
    }

    // A copy made by the copy constructor shares too; assignment takes the other's values.
    app::NumericBindingPresentationData numeric;
    numeric.maxValue = floatValue(5.0f);
    app::NumericBindingPresentationData copy(numeric);
    // Compares the pointers, so a separate value that also holds 5.0 would fail.
    EXPECT_EQ(copy.maxValue, numeric.maxValue);
    app::NumericBindingPresentationData assigned;
    assigned.minValue = floatValue(1.0f);
    // A weak pointer does not keep the value alive, so it can show that the assignment below
    // released the old minimum, whose only owner was this entry.
    const std::weak_ptr<TarnValueBase> dropped = assigned.minValue;
    assigned = numeric;
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(assigned.maxValue, numeric.maxValue);
}

// Counts the objects of the presentation data and value classes that are destroyed.
int valuesDestroyed = 0;
// Both counters are shared by the whole file and only grow in destructors, so a test that reads
// them has to reset them first.
int entriesDestroyed = 0;

struct CountedValue : TarnConstValue<float> {
    explicit CountedValue(float value) : TarnConstValue<float>(value) {}
    ~CountedValue() override { ++valuesDestroyed; }
};

// Declaring the copy constructor suppresses the implicit default constructor, hence the explicit
// default.
struct CountedEntry : app::NumericBindingPresentationData {
    CountedEntry() = default;
    CountedEntry(const CountedEntry&) = default;
    ~CountedEntry() override { ++entriesDestroyed; }
    // Without this override a clone would be of an uncounted class, and the final total of entries
    // would be 3 instead of 4.
    BindingPresentationData* clone() const override { return new CountedEntry(*this); }
};

TEST(PresentationData, SharedEntriesAndValuesAreFreedOnceByTheirLastHolder)
{
    valuesDestroyed = 0;
    entriesDestroyed = 0;
    {
        auto first = std::make_shared<CountedEntry>();
        first->object = std::make_shared<CountedValue>(1.0f);
        first->defaultValue = std::make_shared<CountedValue>(2.0f);
        first->maxValue = first->defaultValue; // one value under two properties
        // The clone is a second counted entry but creates no new values: the value 2.0 now has
        // four holders, two in each entry.
        auto second = std::shared_ptr<BindingPresentationData>(first->clone());

        SlicerParameterDictionary dictionary;
        dictionary.set("a", first);
        dictionary.set("b", first);
        dictionary.set("c", second);
        // From here the dictionary alone keeps both entries alive: the first under "a" and "b",
        // the second under "c".
        first.reset();
        second.reset();
        {
            SlicerParameterDictionary copy = dictionary;
            SlicerParameterDictionary assigned;
            // This third entry has no other holder, so the assignment that follows destroys it and
            // brings the count to 1.
            assigned.set("x", std::make_shared<CountedEntry>());
            assigned = copy;
            EXPECT_EQ(entriesDestroyed, 1) << "only the entry that the assignment dropped is gone";
            // Replaces only this dictionary's hold on the first entry, which the other two
            // dictionaries still share. The new entry is the fourth and last one created.
            copy.set("a", std::make_shared<CountedEntry>());
            copy.erase("b");
            // After this the first entry lives only through "a" and "b" of the assigned
            // dictionary, and the second only through its "c".
            dictionary.clear();
            EXPECT_EQ(entriesDestroyed, 1) << "the assigned dictionary still holds both entries";
            EXPECT_EQ(valuesDestroyed, 0);
        }
        // The copies are gone and the original was emptied: every entry and value with them.
        EXPECT_EQ(entriesDestroyed, 4);
        // Four entries: the original, its clone, the one dropped by assignment and the one set
        // into the copy. Two values: 1.0 and 2.0, each counted once however many properties held
        // it.
        EXPECT_EQ(valuesDestroyed, 2);
    }
    // Repeated after the emptied dictionary itself has ended, to catch a second release at that
    // point.
    EXPECT_EQ(entriesDestroyed, 4);
    EXPECT_EQ(valuesDestroyed, 2);
}

} // namespace
} // namespace tarn::test
