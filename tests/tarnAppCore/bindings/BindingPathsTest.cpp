/*
 * Checks how the fields of a TarnBinding, of lists of bindings and of computed values are named by
 * textual paths, and what happens when such a path is read, written or compared. The BindingPaths
 * tests compare the output of flatten, with and without its last argument, against exact ordered
 * lists and read some of those paths back. The BindingAccess tests run getProperty, setProperty
 * and propertyEqual on the same kinds of object, first through tables of failing calls and then
 * through successful ones. A false from setProperty can mean a changed value as well as a failure,
 * so the tests also check the stored value or the log.
 */
#include "../../slicer/overrides/OverridesTestSupport.h"

#include <functional>

#include "slicer/machine/Extruder.h"
#include "slicer/parameters/AdhesionType.h"
#include "slicer/printer/CommandProcessors.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "tarnAppCore/bindings/AppTarnValues.h"

namespace tarn::test {
namespace {

using app::ComputedDrawSpeedValue;
using app::ComputedLoopCount;
using app::ComputedMaxSpeedValue;

// Keeps the paths that start with the binding list of the first override, in their original order,
// so that the expectations do not depend on the extruder's other members.
Paths overridePaths(const Paths& all)
{
    Paths found;
    for (const std::string& path : all) {
        // Calling rfind with position 0 can match only at the start of the string, which makes
        // this a prefix test. The path "overrides[0].Bindings" itself passes too.
        if (path.rfind("overrides[0].Bindings", 0) == 0)
            found.push_back(path);
    }
    return found;
}

// The full listing names the container, the element and everything below. With the last argument
// true, the container and the element drop out, but ".source" and ".target" stay although they
// have paths below them.
TEST(BindingPaths, ThroughAnExtrudersOverride)
{
    slicer::Extruder<float> extruder;
    SlicerOverrides overrides;
    BindingList bindings;
    bindings.items.push_back(constantBinding("segmentParams.speed", 30.0f));
    overrides.push_back(SlicerParamsOverride(slicer::TrueCondition(), bindings));
    extruder.setOverrides(overrides);

    const std::string element = "overrides[0].Bindings[segmentParams.speed]";
    EXPECT_EQ(overridePaths(flatten(extruder)),
              (Paths{"overrides[0].Bindings", element, element + ".source", element + ".source.value", element + ".target",
                     element + ".target.path", element + ".target.objectType"}));
    EXPECT_EQ(overridePaths(flatten(extruder, {}, true)),
              (Paths{element + ".source", element + ".source.value", element + ".target", element + ".target.path",
                     element + ".target.objectType"}));
    // Each listed path reads back.
    EXPECT_EQ(getProperty(extruder, element + ".source.value").as<float>(), 30.0f);
    EXPECT_EQ(getProperty(extruder, element + ".target.path").as<std::string>(), "segmentParams.speed");
}

TEST(BindingPaths, MembersByTheirClasses)
{
    LogCapture quiet; // the bindings with one side only report the other
    // Each call hands freshly allocated sides to a temporary binding, and nothing here deletes
    // them, so the binding is relied on to own them. That is why the helpers below are factories
    // and not shared objects.
    const auto paths = [](TarnValueBase* source, TarnValueBase* target, const std::string& prefix, bool leaves) {
        return flatten(TarnBinding(source, target), prefix, leaves);
    };
    const auto parameters = [] { return new TarnValue<Parameters>(nullptr, "p"); };
    const auto constant = [] { return new TarnConstValue<float>(1.0f); };
    // For these classes both modes must give the same list: a side is listed even with leaves set,
    // and its members are plain values with nothing below them.
    for (const bool leaves : {false, true}) {
        SCOPED_TRACE(leaves);
        EXPECT_EQ(paths(parameters(), constant(), "", leaves),
                  (Paths{"source", "source.path", "source.objectType", "target", "target.value"}));
        EXPECT_EQ(paths(new ComputedLoopCount(), nullptr, "", leaves),
                  (Paths{"source", "source.path", "source.objectType", "source.wallThickness"}));
        EXPECT_EQ(paths(new ComputedMaxSpeedValue(), nullptr, "", leaves),
                  (Paths{"source", "source.path", "source.objectType", "source.factor", "source.offset"}));
        EXPECT_EQ(paths(new TarnLinearValue<float, float>(), nullptr, "", leaves),
                  (Paths{"source", "source.path", "source.objectType", "source.factor", "source.offset"}));
        EXPECT_EQ(paths(new TarnValueInheritance(), nullptr, "", leaves), (Paths{"source"}));
    }
    // A prefix gets a dot, also when it ends in one already.
    EXPECT_EQ(paths(parameters(), nullptr, "B", false), (Paths{"B.source", "B.source.path", "B.source.objectType"}));
    // The prefix is not normalised: "B." plus the added dot gives "B..source". Callers should pass
    // the prefix without a trailing dot.
    EXPECT_EQ(paths(constant(), nullptr, "B.", false), (Paths{"B..source", "B..source.value"}));
    // A vector constant lists its value itself only with the paths inside it.
    const auto vector = [] { return new TarnConstValue<glm::vec2>(); };
    EXPECT_EQ(paths(vector(), nullptr, "", false), (Paths{"source", "source.value", "source.value.x", "source.value.y"}));
    EXPECT_EQ(paths(vector(), nullptr, "", true), (Paths{"source", "source.value.x", "source.value.y"}));
    // A parameter-set constant lists every parameter path.
    const Paths whole = paths(new TarnConstValue<Parameters>(), nullptr, "", true);
    // The same parameters listed on their own, under the prefix they have inside the binding. The
    // binding's list then has exactly one more entry, the leading "source".
    const Paths inside = flatten(Parameters(), "source.value", true);
    // This has to stop the test on a mismatch, because the three-iterator std::equal below reads
    // as many entries from whole as inside has.
    ASSERT_EQ(whole.size(), inside.size() + 1);
    EXPECT_TRUE(std::equal(inside.begin(), inside.end(), std::next(whole.begin())));

    // A constant list of processors lists its elements by position below "items", the form in which
    // they are read back (a constant's value takes no subscript of its own).
    slicer::installPrinterModelTypes();
    TypeKeyedList<slicer::PrinterCommandProcessor> processors;
    processors.items.push_back(new slicer::CleanUpCommandProcessor());
    const TarnBinding listed(new TarnConstValue<TypeKeyedList<slicer::PrinterCommandProcessor>>(processors), parameters());
    const Paths processorPaths = flatten(listed, "", true);
    EXPECT_EQ(processorPaths, (Paths{"source", "source.value.items[0].scope", "target", "target.path", "target.objectType"}));
    // Reading every listed path back ties the two directions together: a path that flatten writes
    // in a form getProperty cannot parse would fail here.
    for (const std::string& path : processorPaths)
        EXPECT_TRUE(getProperty(listed, path).has_value()) << path;

    LogCapture log;
    // An unregistered class derived from a registered one is listed as that one, silently.
    EXPECT_EQ(paths(new TarnTypedValue<int, slicer::AdhesionType>(), parameters(), "", false),
              (Paths{"source", "source.value", "target", "target.path", "target.objectType"}));
    EXPECT_EQ(log.size(), 0u);
    // Null members and classes of no registered kind: one error each, nothing listed.
    EXPECT_EQ(paths(nullptr, nullptr, "", false), Paths{});
    // One error for the source and one for the target. The log was still empty just before, so
    // both come from this single call.
    EXPECT_EQ(log.count("[error] inheritance can't be resolved on nullptr tarn::TarnValueBase"), 2);
    // A source that cannot be resolved does not stop the listing; the target after it is still
    // listed.
    EXPECT_EQ(paths(new TarnValue<slicer::Head<float>>(), constant(), "", false), (Paths{"target", "target.value"}));
    EXPECT_EQ(log.count("[error] Base class has inheritance tuple but no cast suceeded on container ptr tarn::TarnValueBase "
                        "to tarn::TarnValue<tarn::slicer::Head<float> >"),
              1);
}

// Elements are keyed by the text of their target path, put between brackets without escaping. The
// path "a.b[2]" therefore gives "L[a.b[2]]", with nested brackets.
TEST(BindingPaths, ListElementsByTargetPath)
{
    BindingList list;
    // An empty list yields nothing at all, and the list's own prefix "L" is not listed for a
    // filled one either.
    EXPECT_EQ(flatten(list, "L"), Paths{});
    list.items.push_back(constantBinding("a.b[2]", 1.0f));
    // The target is a constant and has no path, so the key is empty and the element appears as
    // "L[]". This differs from a null target, which throws.
    list.items.push_back(TarnBinding(new TarnValue<Parameters>(nullptr, "x"), new TarnConstValue<int>(1)));
    EXPECT_EQ(flatten(list, "L"),
              (Paths{"L[a.b[2]]", "L[a.b[2]].source", "L[a.b[2]].source.value", "L[a.b[2]].target", "L[a.b[2]].target.path",
                     "L[a.b[2]].target.objectType", "L[]", "L[].source", "L[].source.path", "L[].source.objectType",
                     "L[].target", "L[].target.value"}));
    EXPECT_EQ(flatten(list, "L", true).front(), "L[a.b[2]].source");

    // The key is the target path: a binding without a target ends the listing with its error.
    list.items.push_back(TarnBinding(new TarnConstValue<int>(1), nullptr));
    // The text and the exception type are checked by separate calls. The two good elements before
    // the bad one do not produce a partial result, since the exception leaves flatten.
    EXPECT_EQ(thrownWhat([&] { flatten(list, "L"); }), "Target path queried without value object.");
    EXPECT_THROW(flatten(list, "L"), std::runtime_error);
}

// Each row of the failure table: the path, what is thrown or logged, and the result.
TEST(BindingAccess, FailureTable)
{
    using Check = std::function<void()>;
    BindingList list;
    list.items.push_back(constantBinding("a", 0.4f));
    list.items.push_back(constantBinding("b", 1.0f));
    // Taken after both insertions, so the reference does not depend on elements staying in place
    // while the list grows. Rows that use binding and rows that use "items[0]" work on the same
    // object.
    TarnBinding& binding = list.items.front();
    TarnBinding empty;
    TarnBinding foreign(new TarnValue<slicer::Head<float>>(nullptr, "x"), nullptr);
    ComputedMaxSpeedValue computed;
    // In most rows the value is irrelevant because the path fails first. Where the path does
    // resolve, it serves as a value of the wrong type, as in comparing a list element with a
    // float.
    const heterogenous_value f(0.5f);
    const std::string bindingType = "tarn::TarnBinding";
    const std::string listType = "tarn::KeyedList<tarn::BindingKeySelector>";
    const std::string computedType = "tarn::app::ComputedMaxSpeedValue";
    // Builds the whole warning, with the type named twice and two spaces before "Using". Log lines
    // are compared in full, so the spacing counts.
    const auto noEquality = [](const std::string& type) {
        return "[warning] No equality operator provided for this type: " + type + " and " + type
               + "  Using default change. Please implement it.";
    };

    // Rows that log: the call, its expected result and the line it logs ("" for none).
    struct Logged {
        const char* row;
        // Writes and comparisons return bool, so their rows wrap the result in a
        // heterogenous_value to share one signature with the reads.
        std::function<heterogenous_value()> call;
        std::string line;
    };
    // The rows run in order on shared objects. The successful whole writes store an object's own
    // value back, except "set: list element", which puts a copy of the first binding into position
    // 1. A new row must not rely on the second binding still targeting "b".
    const Logged logged[] = {
        {"get: no property", [&] { return getProperty(binding, "colour"); }, ""},
        {"get: a letter after the name", [&] { return getProperty(binding, "sources"); }, ""},
        {"set: no property", [&] { return heterogenous_value(setProperty(binding, "colour", f)); },
         "[error] Assertion failed [propFound] : Property not found: colour"},
        {"set: computed field of the other kind", [&] { return heterogenous_value(setProperty(computed, "wallThickness", f)); },
         "[error] Assertion failed [propFound] : Property not found: wallThickness"},
        {"equal: no property", [&] { return heterogenous_value(propertyEqual(binding, "colour", f)); },
         "[error] Assertion failed [propFound] : Property not found for propertyEqual: colour in " + bindingType},
        {"set: whole binding", [&] { return heterogenous_value(setProperty(binding, "", heterogenous_value(binding))); },
         noEquality(bindingType)},
        {"equal: whole binding", [&] { return heterogenous_value(propertyEqual(binding, "", heterogenous_value(binding))); },
         noEquality(bindingType)},
        {"set: whole list", [&] { return heterogenous_value(setProperty(list, "", heterogenous_value(list))); },
         noEquality(listType)},
        {"equal: whole list", [&] { return heterogenous_value(propertyEqual(list, "", heterogenous_value(list))); },
         noEquality(listType)},
        {"set: list element", [&] { return heterogenous_value(setProperty(list, "items[1]", heterogenous_value(binding))); },
         noEquality(bindingType)},
        {"equal: list element", [&] { return heterogenous_value(propertyEqual(list, "items[1].", heterogenous_value(binding))); },
         noEquality(bindingType)},
        {"set: whole computed value", [&] { return heterogenous_value(setProperty(computed, "", heterogenous_value(computed))); },
         noEquality(computedType)},
        {"get: below a null side", [&] { return getProperty(empty, "source.value"); },
         "[error] inheritance can't be resolved on nullptr tarn::TarnValueBase"},
        {"set: below a null side", [&] { return heterogenous_value(setProperty(empty, "target.path", heterogenous_value(std::string("p")))); },
         "[error] inheritance can't be resolved on nullptr tarn::TarnValueBase"},
        {"get: unregistered side", [&] { return getProperty(foreign, "source.path"); },
         "[error] Base class has inheritance tuple but no cast suceeded on container ptr tarn::TarnValueBase to "
         "tarn::TarnValue<tarn::slicer::Head<float> >"},
        {"set: below an unregistered side", [&] { return heterogenous_value(setProperty(foreign, "source.path", heterogenous_value(std::string("p")))); },
         "[error] Base class has inheritance tuple but no cast suceeded on container ptr tarn::TarnValueBase to "
         "tarn::TarnValue<tarn::slicer::Head<float> >"},
    };
    // A fresh LogCapture for each row makes the expected counts 0 or 1, whatever earlier rows
    // logged.
    for (const Logged& row : logged) {
        SCOPED_TRACE(row.row);
        LogCapture log;
        const heterogenous_value result = row.call();
        // Reads give nothing; writes and comparisons give false.
        EXPECT_TRUE(!result.has_value() || (result.holds<bool>() && !result.as<bool>()));
        if (row.line.empty()) {
            EXPECT_EQ(log.size(), 0u);
        } else {
            // Must stop the test on a mismatch, because the next check reads the first line of the
            // log.
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log.lines()[0], row.line + "\n");
        }
    }

    // Rows that throw plain texts: the std::string or C string and its exact words.
    struct Text {
        const char* row;
        Check call;
        std::string text;
        // Tells whether the thrown object is a C string or a std::string. The two are different
        // types to a catch clause, and neither derives from std::exception.
        bool cString;
    };
    // The exact words differ between reading, writing and comparing, including the trailing space
    // in the first row. Several messages repeat the whole remaining path, as in "source[0].value
    // has no subscripter at all. source[0].value".
    const Text texts[] = {
        {"get: subscript on a side", [&] { getProperty(binding, "source[0]"); }, "source[0] has no Subscripter ", false},
        {"set: subscript on a side", [&] { setProperty(binding, "target[0]", f); },
         "target[0] has no subscripter at all. target[0]", false},
        {"equal: subscript on a side", [&] { propertyEqual(binding, "source[0].value", f); },
         "source[0].value has no subscripter at all. source[0].value", false},
        {"set: subscript on a computed field", [&] { setProperty(computed, "factor[1]", f); },
         "factor[1] has no subscripter at all. factor[1]", false},
        {"set: below a computed field", [&] { setProperty(computed, "factor.x", f); },
         "factor.x has no further properties nor inheritance: factor.x", false},
        {"set: below items without subscript", [&] { setProperty(list, "items.size", f); },
         "items.size has no further properties nor inheritance: items.size", false},
        {"equal: below items without subscript", [&] { propertyEqual(list, "items.size", f); },
         "items.size has no further properties: items.size", false},
        {"equal: below a side", [&] { propertyEqual(binding, "source.value", f); }, "This object has no properties", true},
        {"equal: below a side, through the list", [&] { propertyEqual(list, "items[0].target.path", f); },
         "This object has no properties", true},
    };
    for (const Text& row : texts) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(row.cString ? thrownCText(row.call) : thrownText(row.call), row.text);
    }

    // Rows that throw standard exceptions.
    struct Thrown {
        const char* row;
        Check call;
        // A reference, because std::type_info cannot be copied. Objects named by typeid live until
        // the program ends, so it cannot dangle.
        const std::type_info& type;
        // An empty text means that the message is not compared, only the type.
        std::string what;
    };
    // Types must match exactly, with no numeric conversion: the double 0.5 is refused for a float
    // field, and so is the int 1. For positions, the list has two elements: 2 is one past the end,
    // -1 and -2 are the last and the first, and -3 lies before the front.
    const Thrown thrown[] = {
        {"set: wrong type of a field", [&] { setProperty(binding, "source.value", heterogenous_value(0.5)); },
         typeid(std::bad_any_cast), ""},
        {"set: wrong type of a side", [&] { setProperty(binding, "source", heterogenous_value(0.5f)); },
         typeid(std::bad_any_cast), ""},
        {"equal: wrong type of a side", [&] { propertyEqual(binding, "source", heterogenous_value(0.5f)); },
         typeid(std::bad_any_cast), ""},
        {"set: wrong type of a computed field", [&] { setProperty(computed, "factor", heterogenous_value(1)); },
         typeid(std::bad_any_cast), ""},
        {"set: a list for a binding", [&] { setProperty(list, "items[0]", heterogenous_value(list)); },
         typeid(std::bad_any_cast), ""},
        {"equal: a list element against no binding", [&] { propertyEqual(list, "items[0].", f); }, typeid(std::bad_any_cast), ""},
        {"get: below items without subscript", [&] { getProperty(list, "items.size"); }, typeid(std::invalid_argument),
         "This object has no properties:size " + std::string(typeid(SubscriptedList<TarnBinding>).name())},
        {"get: position that is no number", [&] { getProperty(list, "items[x]"); }, typeid(std::invalid_argument), ""},
        {"set: position beyond int", [&] { setProperty(list, "items[99999999999].target.path", f); },
         typeid(std::out_of_range), ""},
        {"equal: position beyond int", [&] { propertyEqual(list, "items[99999999999].source.", f); },
         typeid(std::out_of_range), ""},
        {"get: position past the end", [&] { getProperty(list, "items[2]"); }, typeid(std::out_of_range), ""},
        {"set: position before the front", [&] { setProperty(list, "items[-3].target.path", f); }, typeid(std::out_of_range), ""},
    };
    for (const Thrown& row : thrown) {
        SCOPED_TRACE(row.row);
        try {
            row.call();
            // Records the failure without leaving the function, so the remaining rows still run.
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::exception& error) {
            // The caught reference is polymorphic, so typeid gives the class actually thrown. A
            // class derived from the expected one would not pass.
            EXPECT_EQ(typeid(error), row.type) << error.what();
            if (!row.what.empty()) {
                EXPECT_EQ(error.what(), row.what);
            }
        }
    }
    // Nothing was changed by the failures.
    EXPECT_EQ(binding.sourceValue<float>(), 0.4f);
    EXPECT_EQ(list.items.size(), 2u);
}

TEST(BindingAccess, ReadingWritingAndComparingABinding)
{
    TarnBinding binding = constantBinding("segmentParams.speed", 0.4f);
    const heterogenous_value whole = getProperty(binding, "");
    ASSERT_TRUE(whole.holds<TarnBinding>());
    // Reading the whole binding gives a deep copy: the source is another object, while the stored
    // form checked next is the same.
    EXPECT_NE(whole.ref<TarnBinding>().source(), binding.source());
    EXPECT_EQ(createPropertiesJson(whole.ref<TarnBinding>()), createPropertiesJson(binding));
    EXPECT_EQ(getProperty(binding, "source.value").as<float>(), 0.4f);
    // The side comes back as its concrete class, although the binding itself holds it as a
    // TarnValueBase.
    EXPECT_EQ(getProperty(binding, "source").ref<TarnConstValue<float>>().get(), 0.4f);
    EXPECT_EQ(getProperty(binding, "target.path").as<std::string>(), "segmentParams.speed");
    // The result tells whether the value was already there. Going from 0.4 to 0.5 is a change and
    // gives false; writing 0.5 again finds it equal and gives true.
    EXPECT_FALSE(setProperty(binding, "source.value", heterogenous_value(0.5f)));
    EXPECT_TRUE(setProperty(binding, "source.value", heterogenous_value(0.5f)));
    EXPECT_EQ(binding.sourceValue<float>(), 0.5f);

    // A side written whole holds a copy of the given value; the very same object changes nothing.
    TarnConstValue<float> given(2.0f);
    // The cast makes the value hold a TarnValueBase*, the same type that binding.source() returns.
    // Since given lives on the stack, the binding must take a copy and not the pointer.
    EXPECT_FALSE(setProperty(binding, "source", heterogenous_value(static_cast<TarnValueBase*>(&given))));
    EXPECT_NE(binding.source(), &given);
    EXPECT_EQ(binding.sourceValue<float>(), 2.0f);
    TarnValueBase* held = binding.source();
    // Writing back the pointer already held must be recognised before anything is replaced.
    // Otherwise the held object could be destroyed while it is being copied, and the binding would
    // end up with a different one.
    EXPECT_TRUE(setProperty(binding, "source", heterogenous_value(held)));
    EXPECT_EQ(binding.source(), held);
    // An empty rest names the concrete value as a whole (a constant has no equality: warned).
    LogCapture log;
    // With the trailing dot the concrete value itself is assigned, so it is passed by value and
    // not as a base pointer. Lacking an equality, such a write cannot be recognised as unchanged.
    EXPECT_FALSE(setProperty(binding, "source.", heterogenous_value(TarnConstValue<float>(3.0f))));
    EXPECT_EQ(binding.sourceValue<float>(), 3.0f);
    EXPECT_TRUE(log.contains("No equality operator provided for this type: tarn::TarnConstValue<float>"));

    // Comparison is by identity of the side, never by content.
    EXPECT_TRUE(propertyEqual(binding, "source", heterogenous_value(binding.source())));
    // The clone has equal content at another address, which is what the next check needs. It is
    // not handed to the binding, so it is owned here.
    const std::unique_ptr<TarnValueBase> copy(binding.source()->clone());
    EXPECT_FALSE(propertyEqual(binding, "source", heterogenous_value(copy.get())));
    // Unlike in writing, the trailing dot does not lead to the concrete value here: the comparison
    // still takes a base pointer.
    EXPECT_TRUE(propertyEqual(binding, "source.", heterogenous_value(binding.source())));

    // A linear source is served as itself, not as the path value it derives from.
    TarnBinding linear(new TarnLinearValue<float, float>(nullptr, "f", "", 2.5f, 1.0f), nullptr);
    EXPECT_EQ(getProperty(linear, "source.factor").as<float>(), 2.5f);
    using FloatLinear = TarnLinearValue<float, float>;
    // The alias keeps the comma of the template arguments out of the macro call, where the
    // preprocessor would split the argument at it.
    EXPECT_EQ(getProperty(linear, "source").ref<FloatLinear>().offset(), 1.0f);
    // The placeholder gives itself and nothing below.
    TarnBinding placeholder(new TarnValueInheritance(), nullptr);
    EXPECT_TRUE(getProperty(placeholder, "source").holds<TarnValueInheritance>());
    EXPECT_FALSE(getProperty(placeholder, "source.value").has_value());
}

// The overrides editor binds its items to the fields of an override's binding.
TEST(BindingAccess, EditorsReachTheFieldsOfABinding)
{
    TarnBinding stored = constantBinding("segmentParams.speed", 30.0f);
    TarnBinding editor;
    // The target keeps the address of stored, so stored has to outlive the editor; being declared
    // first, it is destroyed last.
    editor.setTarget<TarnBinding>(&stored, "source.value");
    editor.setSource(TarnConstValue<float>(0.0f));
    EXPECT_EQ(dynamic_cast<const TarnValue<TarnBinding>&>(*editor.target()).objectType(), "TarnBinding");
    EXPECT_TRUE(editor.isValid());
    // Pulls the field into the editor's source: 0 becomes 30, and the change is reported as false.
    EXPECT_FALSE(editor.updateSource());
    EXPECT_EQ(editor.sourceValue<float>(), 30.0f);
    // Setting the source value also writes through to the target at once. That is why updateTarget
    // below finds 45 already stored and returns true.
    editor.setSourceValue<float>(45.0f);
    EXPECT_EQ(stored.sourceValue<float>(), 45.0f);
    EXPECT_TRUE(editor.updateTarget());

    // A linear source's factor, and nothing written without a binding to write into.
    using ParametersLinear = TarnLinearValue<Parameters, float>;
    TarnBinding scaled(new ParametersLinear(nullptr, "segmentParams.speed", "BaseParameters", 1.0f, 0.0f),
                       new TarnValue<Parameters>(nullptr, "segmentParams.speed"));
    TarnValue<TarnBinding> factor(&scaled, "source.factor");
    EXPECT_FALSE(factor.setValue(heterogenous_value(0.5f)));
    EXPECT_EQ(dynamic_cast<const ParametersLinear&>(*scaled.source()).factor(), 0.5f);
    factor.setObject(nullptr);
    // Without an object, true means that nothing changed, not that the value was stored. Reading
    // confirms it by giving no value.
    EXPECT_TRUE(factor.setValue(heterogenous_value(2.0f)));
    EXPECT_FALSE(factor.value().has_value());
}

TEST(BindingAccess, ListsByPosition)
{
    LogCapture log;
    BindingList list;
    for (const char* path : {"a", "b", "c"})
        list.items.push_back(constantBinding(path, 1.0f));
    EXPECT_EQ(getProperty(list, "items[2].target.path").as<std::string>(), "c");
    // Negative positions count from the end, so -1 is the third of the three elements, like
    // position 2.
    EXPECT_EQ(getProperty(list, "items[-1].target.path").as<std::string>(), "c");
    EXPECT_EQ(getProperty(list, "items").ref<SubscriptedList<TarnBinding>>().size(), 3u);
    EXPECT_EQ(getProperty(list, "").ref<BindingList>().items.size(), 3u);
    // Position 1 and the key "b" reach the same binding: the value written by position is read
    // back by key.
    EXPECT_FALSE(setProperty(list, "items[1].source.value", heterogenous_value(4.0f)));
    EXPECT_EQ(list["b"].sourceValue<float>(), 4.0f);

    // A subscript without a dot in the path is no subscript to comparison: the member list, never
    // equal, and neither the value nor the bindings are looked at.
    EXPECT_FALSE(propertyEqual(list, "items[0]", heterogenous_value(3)));
    // Position 7 lies past the end, yet nothing is thrown, because the subscript is not evaluated
    // without a following dot. With the dot, as in "items[0].", the element is looked up and a
    // value of another type throws.
    EXPECT_FALSE(propertyEqual(list, "items[7]", heterogenous_value(3)));
    EXPECT_FALSE(propertyEqual(list, "items", heterogenous_value(3)));
    EXPECT_EQ(log.size(), 0u);
    // Through an override the same holds.
    const SlicerParamsOverride entry(slicer::TrueCondition(), list);
    EXPECT_FALSE(propertyEqual(entry, "Bindings.items[9]", heterogenous_value(3)));
    // Here a dot follows the subscript, so the element is resolved. Sides compare by address,
    // hence the pointer is taken from the entry itself and not from the list it was built from.
    EXPECT_TRUE(propertyEqual(entry, "Bindings.items[0].source", heterogenous_value(entry.bindings().items.front().source())));

    // Writing the member list replaces every binding by copies.
    SubscriptedList<TarnBinding> two;
    two.push_back(constantBinding("x", 1.0f));
    two.push_back(constantBinding("y", 2.0f));
    EXPECT_FALSE(setProperty(list, "items", heterogenous_value(two)));
    ASSERT_EQ(list.items.size(), 2u);
    // Different addresses show that the list and two do not share sides, so changing one leaves
    // the other alone.
    EXPECT_NE(list.items.front().source(), two.front().source());
    EXPECT_EQ(list["y"].sourceValue<float>(), 2.0f);

    // A key that no binding carries never reaches outside the list.
    try {
        // "Bindings[...]" looks up by target path, while "Bindings.items[...]" looks up by
        // position. A missing key must throw and name the key in quotes.
        getProperty(entry, "Bindings[absent].source.value");
        FAIL() << "nothing thrown";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("\"absent\""), std::string::npos) << error.what();
    }
    // std::as_const selects the const lookup and the next line uses the non-const one, so both are
    // covered.
    EXPECT_NE(thrownWhat([&] { std::as_const(list)["absent"]; }).find("\"absent\""), std::string::npos);
    EXPECT_THROW(list["absent"], std::out_of_range);
}

TEST(BindingAccess, ComputedValueFields)
{
    ComputedMaxSpeedValue max;
    EXPECT_FALSE(setProperty(max, "factor", heterogenous_value(1.5f)));
    EXPECT_TRUE(setProperty(max, "factor", heterogenous_value(1.5f)));
    EXPECT_EQ(max.factor(), 1.5f);
    // The stored path changes without the value's own refusal.
    EXPECT_FALSE(setProperty(max, "path", heterogenous_value(std::string("computed.maxSpeed2"))));
    EXPECT_EQ(max.path(), "computed.maxSpeed2");
    // True because the object type is "Handler" from construction; the write finds it equal.
    EXPECT_TRUE(setProperty(max, "objectType", heterogenous_value(std::string("Handler"))));

    ComputedLoopCount loops(0.8f);
    EXPECT_FALSE(setProperty(loops, "wallThickness", heterogenous_value(1.2f)));
    EXPECT_EQ(loops.wallThickness, 1.2f);
    LogCapture log;
    // False is also what a successful change returns, so the log line is what shows that this
    // class has no such field.
    EXPECT_FALSE(setProperty(loops, "factor", heterogenous_value(1.2f)));
    EXPECT_TRUE(log.contains("Property not found: factor"));
    // NaN never equals.
    EXPECT_FALSE(setProperty(loops, "wallThickness", heterogenous_value(std::nanf(""))));
    // The same NaN written twice still counts as a change, because NaN compares unequal to itself.
    // Code that acts on the result would see a change at every write.
    EXPECT_FALSE(setProperty(loops, "wallThickness", heterogenous_value(std::nanf(""))));

    // A whole write copies every field; the value converts only to its own class.
    ComputedDrawSpeedValue draw(0.5f, 0.25f);
    FdmSlicer slicer;
    // Connecting gives draw an object pointer, so that the copy below can be seen to carry it
    // along with the factor and the offset.
    slicer.connectTarnValue(draw);
    ComputedDrawSpeedValue target;
    EXPECT_FALSE(setProperty(target, "", heterogenous_value(draw)));
    EXPECT_EQ(target.factor(), 0.5f);
    EXPECT_EQ(target.offset(), 0.25f);
    EXPECT_EQ(target.object(), &slicer.paramsHandler());
    const heterogenous_value held(draw);
    EXPECT_EQ(static_cast<ComputedDrawSpeedValue>(held).offset(), 0.25f);
    // Both classes store a factor and an offset, but the conversion goes by the exact class and
    // not by matching fields.
    EXPECT_THROW(static_cast<void>(static_cast<ComputedMaxSpeedValue>(held)), std::bad_any_cast);
    EXPECT_THROW(setProperty(max, "", held), std::bad_any_cast);

    // Reached through a binding.
    TarnBinding binding(new ComputedLoopCount(0.4f), nullptr);
    // The path goes through the binding to the concrete class of its source, so a field that only
    // ComputedLoopCount has among these values can be written; 0.4 becomes 2.0, hence false.
    EXPECT_FALSE(setProperty(binding, "source.wallThickness", heterogenous_value(2.0f)));
    EXPECT_EQ(getProperty(binding, "source.wallThickness").as<float>(), 2.0f);
}

} // namespace
} // namespace tarn::test
