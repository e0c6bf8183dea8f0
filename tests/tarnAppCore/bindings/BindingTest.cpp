/*
 * Checks how a TarnBinding moves a value between a source and a target value object, and how a
 * BindingList looks up, copies and applies bindings. Data runs from source to target through
 * updateTarget and updateCustomTarget, and back through updateSource; these return true when there
 * was nothing to change and false when they wrote. A binding owns its two value objects, while the
 * Variable or Parameters they point at stays with the test, so copying a binding clones the value
 * objects but shares the object behind them. FragileValue makes clone() fail on demand to show
 * what a failed copy or assignment leaves behind.
 */
#include "../../slicer/overrides/OverridesTestSupport.h"

#include <utility>

#include "slicer/parameters/AreaProcessor.h"

namespace tarn::test {
namespace {

struct Variable {
    float number = 3.0f;
    TARN_PROPERTIES(Variable, TARN_PROP(number))
};

TEST(Binding, EmptyBinding)
{
    const TarnBinding empty;
    EXPECT_TRUE(empty.updateTarget());
    EXPECT_TRUE(empty.updateSource());
    EXPECT_FALSE(empty.isValid());
    // On a binding without value objects the setters do nothing, while the getters below throw.
    empty.setSourceValue(heterogenous_value(1));
    empty.setTargetValue(heterogenous_value(1));
    empty.setSourcePath("x");
    Parameters parameters;
    EXPECT_TRUE(empty.updateCustomTarget(parameters));
    EXPECT_EQ(thrownWhat([&] { empty.sourceValue(); }), "Source value queried without value object.");
    // The untyped and the typed read give the same text but different exception classes.
    // std::invalid_argument does not derive from std::runtime_error, so a handler for one misses
    // the other.
    EXPECT_THROW(empty.sourceValue(), std::runtime_error);
    EXPECT_THROW(empty.sourceValue<bool>(), std::invalid_argument);
    EXPECT_EQ(thrownWhat([&] { empty.sourceValue<bool>(); }), "Source value queried without value object.");
    EXPECT_EQ(thrownWhat([&] { empty.targetValue(); }), "Target value queried without value object.");
    EXPECT_EQ(thrownWhat([&] { empty.sourcePath(); }), "Source path queried without value object.");
    EXPECT_EQ(thrownWhat([&] { empty.targetPath(); }), "Target path queried without value object.");
    EXPECT_EQ(createPropertiesJson(empty), Json());
}

TEST(Binding, ValuedBindingsWriteIntoAnyParameterSet)
{
    // The target names a path but has no object yet. That makes the binding invalid for direct
    // updates, yet usable with updateCustomTarget, which supplies the object.
    const TarnBinding binding = TarnBinding::createValued<Parameters, float>(0.5f, "segmentParams.fan");
    EXPECT_EQ(dynamic_cast<TarnValue<Parameters>*>(binding.target())->objectType(), "SlicerParameters");
    EXPECT_FALSE(binding.isValid());
    EXPECT_TRUE(binding.updateTarget());
    EXPECT_THROW(binding.updateSource(), std::bad_any_cast);
    Parameters parameters;
    parameters.segmentParams.fan = 0.1f;
    // 0.1 is replaced by 0.5, so the result is false; the repeated call below finds 0.5 already
    // there and returns true.
    EXPECT_FALSE(binding.updateCustomTarget(parameters));
    EXPECT_EQ(parameters.segmentParams.fan, 0.5f);
    EXPECT_TRUE(binding.updateCustomTarget(parameters));
    // The parameter set is lent to the target for the duration of the call. A pointer left behind
    // would dangle once the caller's set is gone.
    EXPECT_EQ(dynamic_cast<TarnValue<Parameters>*>(binding.target())->object(), nullptr);
    EXPECT_EQ(binding.sourceValue<float>(), 0.5f);
    // Typed reads demand the exact stored type: a float is not converted to int. The int constant
    // written to the float parameter further down fails for the same reason.
    EXPECT_THROW(binding.sourceValue<int>(), std::bad_any_cast);
    EXPECT_EQ(binding.targetPath(), "segmentParams.fan");

    // A source that gives nothing writes nothing.
    const TarnBinding unbound(new TarnValue<Parameters>(nullptr, "segmentParams.ew", "ActualParameters"),
                              new TarnValue<Parameters>(nullptr, "segmentParams.fan"));
    EXPECT_TRUE(unbound.updateCustomTarget(parameters));
    EXPECT_EQ(parameters.segmentParams.fan, 0.5f);

    // The target is put back also when the write fails.
    const TarnBinding wrongType = TarnBinding::createValued<Parameters, int>(1, "segmentParams.fan");
    EXPECT_THROW(wrongType.updateCustomTarget(parameters), std::bad_any_cast);
    EXPECT_EQ(dynamic_cast<TarnValue<Parameters>*>(wrongType.target())->object(), nullptr);

    Variable variable;
    // This target works on a Variable, so handing it a Parameters object is refused instead of
    // being reinterpreted.
    TarnBinding other(new TarnConstValue<float>(1.0f), new TarnValue<Variable>(&variable, "number"));
    try {
        other.updateCustomTarget(parameters);
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        // rfind with position 0 is a starts-with test; the text after the prefix is left open.
        EXPECT_EQ(std::string(error.what()).rfind("not acceptable targetObject: ", 0), 0u);
    }
}

TEST(Binding, UpdatesInBothDirections)
{
    Variable variable;
    TarnBinding binding(new TarnConstValue<float>(1.0f), new TarnValue<Variable>(&variable, "number"));
    EXPECT_TRUE(binding.isValid());
    EXPECT_FALSE(binding.updateTarget());
    EXPECT_EQ(variable.number, 1.0f);
    EXPECT_TRUE(binding.updateTarget());
    // The setters pass the new value on at once: no updateTarget call is needed before
    // variable.number reads 4. setTargetValue does the same in the other direction, from target to
    // source.
    binding.setSourceValue(heterogenous_value(4.0f));
    EXPECT_EQ(variable.number, 4.0f);
    EXPECT_TRUE(binding.updateSource());
    binding.setTargetValue(heterogenous_value(5.0f));
    EXPECT_EQ(binding.sourceValue<float>(), 5.0f);
    binding.setSourceValue<float>(6.0f);
    EXPECT_EQ(variable.number, 6.0f);
    // A constant has no path to change, so this throws, unlike the empty binding, which ignores
    // the call. Reading the path of a constant is allowed and gives an empty string.
    EXPECT_THROW(binding.setSourcePath("x"), std::domain_error);
    binding.setTargetPath("number");
    EXPECT_EQ(binding.sourcePath(), "");

    // An editor's binding onto a plain member and a whole object.
    TarnBinding editor;
    editor.setTarget<Variable>(&variable, "number");
    editor.setSource<int>(nullptr, "");
    EXPECT_EQ(dynamic_cast<TarnValue<Variable>*>(editor.target())->objectType(), "Variable");
    // The overrides editor binds its controls to the properties of a condition.
    slicer::AreaEventCondition area({"Wall"});
    // setTarget replaces the value object, so one binding can move from a Variable to a condition
    // of another class. The path may index into a container; here it reaches the first area type,
    // "Wall".
    editor.setTarget<slicer::AreaEventCondition>(&area, "areaTypes[0]");
    editor.setSource(TarnConstValue<std::string>("Infill"));
    EXPECT_FALSE(editor.updateTarget());
    EXPECT_EQ(area.areaTypes[0], "Infill");
    EXPECT_EQ(dynamic_cast<TarnValue<slicer::AreaEventCondition>*>(editor.target())->objectType(), "AreaEventCondition");
    EXPECT_EQ(propTypeString<TarnBinding>(), "TarnBinding");
    EXPECT_EQ(propTypeString<TypeKeyedList<slicer::AreaProcessor<float>>>(), "TypeKeyedList");
}

TEST(Binding, CopiesMovesAndReplacements)
{
    Variable variable;
    auto first = std::make_unique<TarnBinding>(new TarnConstValue<float>(1.0f), new TarnValue<Variable>(&variable, "number"));
    // The copy gets its own source and target objects, but both targets point at the same
    // variable. Setting 7 through the copy therefore changes the variable, while the source of the
    // first binding still holds 1.
    TarnBinding copy = *first;
    EXPECT_NE(copy.source(), first->source());
    EXPECT_EQ(dynamic_cast<TarnValue<Variable>*>(copy.target())->object(), &variable);
    copy.setSourceValue(heterogenous_value(7.0f));
    EXPECT_EQ(first->sourceValue<float>(), 1.0f);
    // Assigning an empty binding drops the values the copy held; the first binding must not lose
    // its own with them.
    copy = TarnBinding();
    EXPECT_EQ(first->sourceValue<float>(), 1.0f);
    // The argument is the very object being replaced, so it has to be cloned before the old source
    // is released.
    first->setSource(*first->source());
    EXPECT_EQ(first->sourceValue<float>(), 1.0f);

    TarnBinding assigned(new TarnConstValue<int>(9), nullptr);
    TarnValueBase* previous = assigned.source();
    // Move construction takes over the pointers and leaves both sides of the source binding null,
    // which is also the state of a default-constructed binding.
    TarnBinding moved = std::move(*first);
    EXPECT_EQ(first->source(), nullptr);
    EXPECT_EQ(first->target(), nullptr);
    first = std::make_unique<TarnBinding>(std::move(moved));
    TarnBinding other(new TarnConstValue<float>(2.0f), nullptr);
    // Move assignment exchanges the contents. The int 9 arrives in other under its old address,
    // and the float 2 ends up in assigned.
    other = std::move(assigned);
    EXPECT_EQ(assigned.source()->value().as<float>(), 2.0f); // the values it held go to the moved-from side
    EXPECT_EQ(other.source(), previous);

    // A placeholder value is copied as a placeholder.
    const TarnBinding placeholder(new TarnValueInheritance(), new TarnValue<Parameters>(nullptr, "p"));
    const TarnBinding placeholderCopy = placeholder;
    // typeid gives the dynamic class only for an expression of polymorphic class type, hence the
    // reference; applied to the pointer it would give the static pointer type.
    const TarnValueBase& held = *placeholderCopy.source();
    EXPECT_EQ(typeid(held), typeid(TarnValueInheritance));
    EXPECT_THROW(placeholderCopy.setSourceValue(heterogenous_value(1)), std::domain_error);
    EXPECT_FALSE(placeholderCopy.isValid());
}

// A value whose copies fail once the budget of successful ones is spent.
class FragileValue : public TarnConstValue<int> {
public:
    explicit FragileValue(int value) : TarnConstValue<int>(value) {}
    TarnValueBase* clone() const override
    {
        // The budget is static, so all instances share it, including clones of clones. It starts
        // at 0, and a test has to set it before each copy that should succeed.
        if (clonesLeft <= 0)
            throw std::runtime_error("no copy");
        --clonesLeft;
        // The copy constructor itself is not counted; only calls through clone() spend the budget.
        return new FragileValue(*this);
    }
    static inline int clonesLeft = 0;
};

TEST(Binding, FailedCopiesChangeNothing)
{
    // The constructor takes over the raw pointers without cloning, so this works with no budget
    // left.
    const TarnBinding fragile(new TarnConstValue<float>(1.0f), new FragileValue(5));
    TarnBinding assigned(new TarnConstValue<float>(2.0f), new TarnConstValue<int>(3));
    // The addresses are kept to prove that the same objects survive a failed assignment, not
    // merely equal values.
    TarnValueBase* const oldSource = assigned.source();
    TarnValueBase* const oldTarget = assigned.target();

    // The source copies, the target does not: the assigned binding keeps both old values.
    FragileValue::clonesLeft = 0;
    EXPECT_THROW(assigned = fragile, std::runtime_error);
    EXPECT_EQ(assigned.source(), oldSource);
    EXPECT_EQ(assigned.target(), oldTarget);
    EXPECT_EQ(assigned.sourceValue<float>(), 2.0f);
    EXPECT_THROW(TarnBinding{fragile}, std::runtime_error);
    // Passing a value by reference clones it. The old target may be released only after the clone
    // has succeeded.
    EXPECT_THROW(assigned.setTarget(*fragile.target()), std::runtime_error);
    EXPECT_EQ(assigned.target(), oldTarget);

    // In a list: copying stops with nothing made; assigning keeps the leading part it assigned.
    BindingList fragileList;
    fragileList.items.push_back(constantBinding("a", 1.0f));
    // push_back copies the binding, which spends this one clone.
    FragileValue::clonesLeft = 1;
    fragileList.items.push_back(fragile);
    FragileValue::clonesLeft = 0;
    EXPECT_THROW(BindingList{fragileList}, std::runtime_error);
    // Element by element, "a" is assigned over "z", then adding the fragile second binding throws.
    // The list keeps its single element, now with the path "a"; the old "z" is not restored.
    BindingList shorter;
    shorter.items.push_back(constantBinding("z", 9.0f));
    EXPECT_THROW(shorter = fragileList, std::runtime_error);
    ASSERT_EQ(shorter.items.size(), 1u);
    EXPECT_EQ(shorter.items.front().targetPath(), "a");

    FragileValue::clonesLeft = 1;
    assigned = fragile;
    EXPECT_NE(assigned.target(), fragile.target());
    EXPECT_EQ(assigned.targetValue().as<int>(), 5);
    // The budget is spent again at this point, so a self-assignment that cloned its values would
    // throw. Keeping the address shows that nothing was replaced.
    const TarnBinding& same = assigned;
    TarnValueBase* const kept = assigned.target();
    assigned = same;
    EXPECT_EQ(assigned.target(), kept);
    TarnBinding& alias = assigned;
    assigned = std::move(alias);
    EXPECT_EQ(assigned.target(), kept);
}

TEST(Binding, StoredForm)
{
    // In the stored form each side is an object with one key, the tag of the value's class, and
    // the properties of that class below it. The tag decides which class is created on reading.
    const TarnBinding binding = TarnBinding::createValued<Parameters, std::string>("G28", "scripts.printerStart.script");
    const Json json = createPropertiesJson(binding);
    EXPECT_EQ(json, Json::parse(R"({"source": {"string_ConstValue": {"value": "G28"}},
                                    "target": {"SlicerParameters_Value": {"objectType": "SlicerParameters",
                                                                          "path": "scripts.printerStart.script"}}})"));
    TarnBinding read;
    fillPropertiesFromJson(read, json);
    EXPECT_EQ(createPropertiesJson(read), json);
    // A side without a value object is left out of the JSON, not written as null.
    EXPECT_EQ(createPropertiesJson(TarnBinding(new TarnConstValue<bool>(true), nullptr)),
              Json::parse(R"({"source": {"bool_ConstValue": {"value": true}}})"));
    EXPECT_EQ(getProperty(binding, "target.path").as<std::string>(), "scripts.printerStart.script");
    EXPECT_EQ(flatten(binding), (Paths{"source", "source.value", "target", "target.path", "target.objectType"}));
}

TEST(BindingList, LookupsByTargetPath)
{
    BindingList list;
    EXPECT_EQ(list.find("a"), list.items.end());
    list.items.push_back(constantBinding("layerParams.minimumTime", 1.0f));
    list.items.push_back(constantBinding("p.q[2].r", 2.0f));
    list.items.push_back(constantBinding("layerParams.minimumTime", 3.0f));
    // A path may occur more than once; lookups return the first binding, here 1 and not 3.
    EXPECT_EQ(list["layerParams.minimumTime"].sourceValue<float>(), 1.0f);
    EXPECT_EQ(std::as_const(list)["p.q[2].r"].sourceValue<float>(), 2.0f);
    // Paths are compared exactly: letter case and a trailing space both matter.
    EXPECT_EQ(list.find("layerParams.MinimumTime"), list.items.end());
    EXPECT_EQ(list.find("layerParams.minimumTime "), list.items.end());
    // Unlike std::map, operator[] adds no entry for an unknown path; it throws.
    EXPECT_THROW(list["missing"], std::out_of_range);

    // Applied in order, the later binding of a path leaves its value.
    LogCapture log; // the second path names no parameter
    Parameters parameters;
    for (const TarnBinding& binding : list)
        binding.updateCustomTarget(parameters);
    EXPECT_EQ(parameters.layerParams.minimumTime, 3.0f);

    // A binding without a target stops the lookups that reach it.
    list.items.insert(std::next(list.items.begin()), TarnBinding(new TarnConstValue<float>(0.0f), nullptr));
    EXPECT_EQ(list.find("layerParams.minimumTime"), list.items.begin());
    EXPECT_THROW(list.find("p.q[2].r"), std::runtime_error);
}

TEST(BindingList, CopiesAndAssignments)
{
    // Builds the paths b0, b1 and so on with values counting up from base: listOf(2, 10.0f) gives
    // b0 = 10 and b1 = 11.
    const auto listOf = [](int count, float base) {
        BindingList list;
        for (int i = 0; i < count; ++i)
            list.items.push_back(constantBinding("b" + std::to_string(i), base + i));
        return list;
    };
    BindingList five = listOf(5, 0.0f);
    const BindingList two = listOf(2, 10.0f);
    // Covers assignment to a longer list, which must drop the surplus three elements, and below to
    // a shorter one, which must gain three.
    BindingList shorter = five;
    shorter = two;
    ASSERT_EQ(shorter.items.size(), 2u);
    EXPECT_EQ(shorter["b1"].sourceValue<float>(), 11.0f);
    EXPECT_NE(shorter.items.front().source(), two.items.front().source());
    BindingList longer = two;
    longer = five;
    ASSERT_EQ(longer.items.size(), 5u);
    EXPECT_EQ(longer["b4"].sourceValue<float>(), 4.0f);
    const BindingList& same = longer;
    longer = same;
    EXPECT_EQ(longer.items.size(), 5u);
    EXPECT_TRUE(BindingList(BindingList()).items.empty());
}

} // namespace
} // namespace tarn::test
