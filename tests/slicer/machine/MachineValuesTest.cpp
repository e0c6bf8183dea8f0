/*
 * Checks value objects that refer to a machine part by pointer and property path, next to values
 * that hold an enumerator themselves. They are stored under a tag that names their class, and
 * reading looks that tag up in a registered table, so the fixture registers the types before each
 * test. The pointer is not stored: a value read from JSON is detached and can neither read nor
 * write until it gets an object. Attached values work directly on the part they do not own, so
 * they have to be let go before it is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "MachineTestSupport.h"
#include "reflection/InheritanceBuilder.h"
#include "reflection/TarnValues.h"
#include "slicer/machine/Head.h"
#include "slicer/machine/MachineValues.h"

namespace tarn::test {
namespace {

using Bed = slicer::Bed<float>;
using Extruder = slicer::Extruder<float>;
using Filament = slicer::Filament<float>;
using Printer = slicer::FdmPrinter<float>;
using FilamentValue = TarnValue<Filament>;

// Owns its value, like a binding's target.
struct Target {
    OwningPtr<TarnValueBase> value;
    // Makes the pointer reachable as the property "value", the key that the tests read and write
    // in JSON.
    TARN_PROPERTIES(Target, TARN_PROP(value))
};

// Registers the tags for the value classes used here. It can be called repeatedly, since the table
// is built on the first call only.
void registerMachineValueTypes()
{
    // The registry is given the address of this table, so it has to outlive the call; a local
    // variable without static would leave a dangling pointer.
    static const InheritanceTable<TarnValueBase> table = buildInheritanceTable<TarnValueBase>(std::make_tuple(
        inheritedType<TarnTypedValue<int, Bed::BedForm>>("BedForm_TypedValue"),
        inheritedType<TarnConstValue<Bed::BedForm>>("BedForm_ConstValue"),
        inheritedType<TarnValue<Printer>>("FdmPrinter_Value"), inheritedType<TarnValue<Extruder>>("Extruder_Value"),
        inheritedType<TarnValue<Bed>>("Bed_Value"), inheritedType<FilamentValue>("Filament_Value")));
    TarnValueInheritance::setApplicationTypes(&table);
}

class MachineValues : public ::testing::Test {
protected:
    // Runs before each test, so the tests do not depend on their order or on being run together.
    void SetUp() override { registerMachineValueTypes(); }
};

TEST_F(MachineValues, TypeNamesAndTags)
{
    EXPECT_EQ(propTypeString<Extruder>(), "Extruder");
    EXPECT_EQ(propTypeString<Bed>(), "Bed");
    EXPECT_EQ(propTypeString<Filament>(), "Filament");
    EXPECT_EQ(propTypeString<slicer::Head<float>>(), "Head");
    EXPECT_EQ(propTypeString<Bed::BedForm>(), "BedForm");

    Filament filament;
    Target target{OwningPtr<TarnValueBase>(new FilamentValue(&filament, "diameter"))};
    EXPECT_EQ(createPropertiesJson(target)["value"].dump(),
              R"({"Filament_Value":{"objectType":"Filament","path":"diameter"}})");
    // The tag comes from the class of the value, so it is right even without a component behind
    // it.
    target.value.reset(new TarnValue<Bed>(nullptr, "form"));
    EXPECT_EQ(createPropertiesJson(target)["value"].begin().key(), "Bed_Value");
    target.value.reset(new TarnValue<Extruder>());
    EXPECT_EQ(createPropertiesJson(target)["value"].begin().key(), "Extruder_Value");
    // A typed value stores the underlying number, 2 for Hexa, while a constant value stores the
    // enumerator's name.
    target.value.reset(new TarnTypedValue<int, Bed::BedForm>(Bed::BedForm::Hexa));
    EXPECT_EQ(createPropertiesJson(target)["value"].dump(), R"({"BedForm_TypedValue":{"value":2}})");
    target.value.reset(new TarnConstValue<Bed::BedForm>(Bed::BedForm::Circle));
    EXPECT_EQ(createPropertiesJson(target)["value"].dump(), R"({"BedForm_ConstValue":{"value":"Circle"}})");
}

TEST_F(MachineValues, ReadValuesAreDetached)
{
    Target target;
    // No objectType is given, yet the value reports Filament below, because its class already
    // determines the type.
    fillPropertiesFromJson(target, Json{{"value", {{"Filament_Value", {{"path", "diameter"}}}}}});
    auto* value = dynamic_cast<FilamentValue*>(target.value.get());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->object(), nullptr);
    EXPECT_EQ(value->objectType(), "Filament");
    EXPECT_EQ(value->path(), "diameter");
    // True only means that nothing changed. With no component attached the 5.0 goes nowhere, and
    // reading still gives an empty value.
    EXPECT_TRUE(value->setValue(heterogenous_value(5.0f)));
    EXPECT_FALSE(value->value().has_value());
    EXPECT_FALSE(value->isValid());

    // The tag alone selects the class. The objectType is plain text that is kept as read, even
    // where it names another type.
    fillPropertiesFromJson(target, Json{{"value", {{"Filament_Value", {{"objectType", "Bed"}, {"path", "diameter"}}}}}});
    ASSERT_NE(dynamic_cast<FilamentValue*>(target.value.get()), nullptr);
    EXPECT_EQ(dynamic_cast<FilamentValue*>(target.value.get())->objectType(), "Bed");

    // The number 1 is turned back into an enumerator, so the value can be read as a BedForm.
    fillPropertiesFromJson(target, Json{{"value", {{"BedForm_TypedValue", {{"value", 1}}}}}});
    EXPECT_EQ(target.value->value().as<Bed::BedForm>(), Bed::BedForm::Circle);
}

TEST_F(MachineValues, AttachedValuesReadAndWriteTheComponent)
{
    LogCapture log;
    Filament filament;
    FilamentValue value(&filament, "temperatureRange.max");
    EXPECT_EQ(value.value().as<float>(), 220.0f);
    EXPECT_TRUE(value.isValid());
    // The range already ends at 220, so this returns true. The next write changes it, returns
    // false and lands in the filament itself.
    EXPECT_TRUE(value.setValue(heterogenous_value(220.0f)));
    EXPECT_FALSE(value.setValue(heterogenous_value(230.0f)));
    EXPECT_EQ(filament.temperatureRange.max, 230.0f);
    EXPECT_EQ(value.to_string(), "230.000000");
    // A double is refused for a float member, even with an equal number.
    EXPECT_THROW(value.setValue(heterogenous_value(230.0)), std::bad_any_cast);

    // Setting a path does not check it. The mistake shows in isValid, and a write returns false
    // with a logged assertion, so false alone does not prove that something was written.
    value.setPath("weight");
    EXPECT_FALSE(value.isValid());
    EXPECT_FALSE(value.setValue(heterogenous_value(1.0f)));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: weight"));

    Extruder extruder;
    TarnValue<Extruder> nozzle(&extruder, "nozzleDiameter");
    EXPECT_FALSE(nozzle.setValue(heterogenous_value(0.6f)));
    EXPECT_EQ(extruder.nozzleDiameter, 0.6f);
    Bed bed;
    TarnValue<Bed> form(&bed, "form");
    EXPECT_FALSE(form.setValue(heterogenous_value(Bed::BedForm::Hexa)));
    EXPECT_EQ(bed.form, Bed::BedForm::Hexa);
}

TEST_F(MachineValues, PathAccessAndCopies)
{
    LogCapture log;
    Filament filament;
    FilamentValue value(&filament, "diameter");
    // The first write changes the text and returns false; the second finds it equal and returns
    // true.
    EXPECT_FALSE(setProperty(value, "objectType", heterogenous_value(std::string("Spool"))));
    EXPECT_TRUE(setProperty(value, "objectType", heterogenous_value(std::string("Spool"))));
    EXPECT_EQ(getProperty(value, "path").as<std::string>(), "diameter");
    // The pointer to the component is not a property, so it can neither be reached by path nor end
    // up in the stored form.
    EXPECT_FALSE(getProperty(value, "object").has_value());
    EXPECT_EQ(thrownText([&] { getProperty(value, "path[0]"); }), "path[0] has no Subscripter ");
    EXPECT_EQ(thrownText([&] { setProperty(value, "path.x", heterogenous_value(std::string())); }),
              "path.x has no further properties nor inheritance: path.x");
    EXPECT_EQ(flatten(value, "target", true), (Paths{"target.path", "target.objectType"}));

    // Emptied on purpose: the clone fills in the type name again, while the original keeps its
    // empty text.
    setProperty(value, "objectType", heterogenous_value(std::string()));
    std::unique_ptr<TarnValueBase> clone(value.clone());
    EXPECT_EQ(dynamic_cast<FilamentValue&>(*clone).objectType(), "Filament");
    EXPECT_EQ(value.objectType(), "");
    // The clone still refers to the same filament and reads its default diameter.
    EXPECT_EQ(clone->value().as<float>(), 1.75f);

    // A whole value read from one and written into another refers to the same component.
    FilamentValue other;
    // Reading with the empty path yields the whole value including its pointer, so the assignment
    // attaches the other value too.
    EXPECT_FALSE(setProperty(other, "", getProperty(value, "")));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(FilamentValue).name())));
    EXPECT_EQ(other.object(), &filament);
    EXPECT_THROW(setProperty(other, "", heterogenous_value(TarnValue<Bed>())), std::bad_any_cast);
}

TEST_F(MachineValues, ValuesLetGoBeforeTheirComponent)
{
    // Held by pointer so that the test decides when the component is destroyed.
    auto filament = std::make_unique<Filament>();
    Target target{OwningPtr<TarnValueBase>(new FilamentValue(filament.get(), "price"))};
    EXPECT_EQ(target.value->value().as<float>(), 10.0f);
    Target copy = target; // a copy shares the component
    // The owner of the component detaches every value before the component goes.
    dynamic_cast<FilamentValue&>(*target.value).setObject(nullptr);
    target.value.reset();
    // Detaching one value does not affect its copy, as each holds its own pointer.
    EXPECT_EQ(copy.value->value().as<float>(), 10.0f);
    // This has to come before the filament is released, or the copy would be left with a dangling
    // pointer.
    copy.value.reset();
    filament.reset();
    EXPECT_FALSE(FilamentValue().isValid());
}

} // namespace
} // namespace tarn::test
