/*
 * Checks the product data and override list that machine parts have in common: how the id is
 * built, which paths and JSON keys exist, how reading fails, and what can be changed by path.
 * Overrides have no equality operator, so the tests compare them by stored text or by uid. Two
 * overrides that differ only in their protected flag serve as the usual list, which makes a
 * mixed-up order visible. The last test makes sure that copies and lists passed in stay
 * independent.
 */
#include <gtest/gtest.h>

#include "MachineTestSupport.h"
#include "slicer/machine/Extruder.h"
#include "slicer/machine/MachineComponent.h"

namespace tarn::test {
namespace {

using Extruder = slicer::Extruder<float>;
using slicer::MachineComponent;
using slicer::SlicerOverrides;
using slicer::SlicerParamsOverride;

// Takes the flag first and defaults the mode, so a call that only cares about the flag stays
// short.
SlicerParamsOverride storedOverride(bool isProtected, const std::string& mode = "A")
{
    return modeOverride(mode, isProtected);
}

// Position 0 is unprotected and position 1 is protected, so the stored form tells the two apart.
SlicerOverrides twoOverrides()
{
    SlicerOverrides overrides;
    overrides.push_back(storedOverride(false));
    overrides.push_back(storedOverride(true));
    return overrides;
}

TEST(MachineComponent, DefaultsAndProductIdentity)
{
    const MachineComponent component;
    // A default component has an empty id, unlike one constructed from empty names, whose id is a
    // single space.
    EXPECT_EQ(component.id(), "");
    EXPECT_EQ(component.instanceId(), "");
    EXPECT_EQ(component.manufacturer(), "Westvale Ltd.");
    EXPECT_EQ(component.description().size(), 111u);
    EXPECT_EQ(component.warnings(), component.description());
    EXPECT_EQ(component.productUrl(), component.authorUrl());
    EXPECT_TRUE(component.enableOverrides());
    EXPECT_TRUE(component.overrides().empty());
    EXPECT_EQ(component.modelColor(), glm::vec3(1.0f));
    EXPECT_EQ(component.modelOffset(), glm::vec3(0.0f));

    struct Case {
        const char* manufacturer;
        const char* productName;
        const char* id;
    };
    // The id is the manufacturer, one space and the product name, with no trimming: an empty
    // manufacturer leaves a leading space. The material is not part of it.
    for (const Case& c : {Case{"A", "B", "A B"}, Case{"", "B", " B"}, Case{"", "", " "}}) {
        const MachineComponent product(c.manufacturer, "PLA", c.productName);
        EXPECT_EQ(product.id(), c.id);
        EXPECT_EQ(product.material(), "PLA");
        EXPECT_EQ(product.instanceId(), "");
        EXPECT_EQ(product.description(), MachineComponent().description());
    }

    MachineComponent renamed("A", "PLA", "B");
    // The setters leave the id as it is. It follows the new names only once generateId is called,
    // so code that renames a product and needs a matching id has to call it.
    renamed.setManufacturer("C");
    renamed.setProductName("D");
    EXPECT_EQ(renamed.id(), "A B");
    renamed.generateId();
    EXPECT_EQ(renamed.id(), "C D");
}

TEST(MachineComponent, FlattenedPaths)
{
    // The override list has no path here because it is empty: only its elements are listed, never
    // the list itself.
    const Paths all = {"Id", "instanceId", "material", "manufacturer", "productName", "EAN", "productUrl",
                       "authorUrl", "productImage", "description", "warnings", "enableOverrides", "modelMeshPath",
                       "modelColor", "modelColor.x", "modelColor.y", "modelColor.z", "modelOffset", "modelOffset.x",
                       "modelOffset.y", "modelOffset.z", "texturePath"};
    EXPECT_EQ(flatten(MachineComponent()), all);
    Paths leaves = all;
    // This removes exact matches only, so modelColor.x and the other components stay in the list.
    std::erase(leaves, "modelColor");
    std::erase(leaves, "modelOffset");
    EXPECT_EQ(flatten(MachineComponent(), {}, true), leaves);

    // Overrides are listed by position right after enableOverrides, each followed by its own paths;
    // with leaves only, the condition's path stays (a condition property always lists itself).
    Extruder extruder;
    extruder.setOverrides(twoOverrides());
    const Paths paths = flatten(extruder, "extruder");
    const auto at = std::find(paths.begin(), paths.end(), "extruder.enableOverrides");
    // The range below starts behind this position, so the test has to stop here if the path is
    // missing.
    ASSERT_NE(at, paths.end());
    // Eleven paths: five for each of the two overrides, plus modelMeshPath to show that nothing
    // else follows them.
    const Paths overridePaths(at + 1, at + 12);
    EXPECT_EQ(overridePaths, (Paths{"extruder.overrides[0]", "extruder.overrides[0].Condition",
                                    "extruder.overrides[0].Condition.printingMode", "extruder.overrides[0].Bindings",
                                    "extruder.overrides[0].Protected", "extruder.overrides[1]",
                                    "extruder.overrides[1].Condition", "extruder.overrides[1].Condition.printingMode",
                                    "extruder.overrides[1].Bindings", "extruder.overrides[1].Protected",
                                    "extruder.modelMeshPath"}));
    const Paths leafPaths = flatten(extruder, "extruder", true);
    // With leaves only, overrides[0] and overrides[1] drop out and four paths remain for each. The
    // path enableOverrides is not counted, because the search is case-sensitive and it has a
    // capital O.
    EXPECT_EQ(std::count_if(leafPaths.begin(), leafPaths.end(), [](const auto& p) { return contains(p, "overrides"); }),
              8);
    EXPECT_NE(std::find(leafPaths.begin(), leafPaths.end(), "extruder.overrides[1].Condition"), leafPaths.end());
}

TEST(MachineComponent, StoredForm)
{
    MachineComponent component("Maker", "PETG", "Spool");
    component.setOverrides(twoOverrides());
    const Json json = createPropertiesJson(component);
    // The 22 flattened paths minus the six vector components make 16, and the overrides key,
    // present even for an empty list, makes 17.
    EXPECT_EQ(json.size(), 17u);
    EXPECT_EQ(json.begin().key(), "EAN"); // keys in byte order
    EXPECT_EQ(json["Id"], "Maker Spool");
    EXPECT_EQ(json["enableOverrides"], true);
    EXPECT_EQ(json["modelColor"], (Json{{"x", 1.0}, {"y", 1.0}, {"z", 1.0}}));
    EXPECT_EQ(json["overrides"].size(), 2u);
    EXPECT_EQ(json["overrides"][1], createPropertiesJson(storedOverride(true)));
    EXPECT_EQ(createPropertiesJson(MachineComponent())["overrides"], Json::array());

    // The overrides come back exactly as they were stored.
    const MachineComponent back = roundTrip(component);
    // Comparing stored forms works although the overrides are new objects, since the uid is not
    // part of what is stored.
    EXPECT_EQ(createPropertiesJson(back), json);

    MachineComponent target("Maker", "PETG", "Spool");
    target.setOverrides(twoOverrides());
    // A missing overrides key keeps the current list, while the empty array in the next read
    // clears it. Leaving the key out is therefore not the same as storing an empty list.
    fillPropertiesFromJson(target, Json::object());
    EXPECT_EQ(createPropertiesJson(target), json);
    fillPropertiesFromJson(target, Json{{"overrides", Json::array()}});
    EXPECT_TRUE(target.overrides().empty());
    fillPropertiesFromJson(target, Json::array()); // not an object: nothing read
    EXPECT_EQ(target.manufacturer(), "Maker");
}

TEST(MachineComponent, StoredFormErrors)
{
    MachineComponent component;
    EXPECT_TRUE(contains(readError(component, Json{{"manufacturer", 5}}), "type must be string, but is number"));
    EXPECT_TRUE(contains(readError(component, Json{{"enableOverrides", "yes"}}), "type must be boolean, but is string"));
    EXPECT_TRUE(contains(readError(component, Json{{"modelColor", 5}}),
                         "cannot use operator[] with a string argument with number"));
    // Members before the failing one keep what was read.
    EXPECT_FALSE(readError(component, Json{{"Id", "read"}, {"texturePath", 3}}).empty());
    EXPECT_EQ(component.id(), "read");
    // A colour without all of its components is rejected and keeps the old colour.
    EXPECT_FALSE(readError(component, Json{{"modelColor", {{"x", 0.5}}}}).empty());
    EXPECT_EQ(component.modelColor(), glm::vec3(1.0f));
}

TEST(MachineComponent, PathAccess)
{
    LogCapture log;
    MachineComponent component;
    // Vector components can be read by path but not written; changing one means writing the whole
    // vector, as done with modelOffset below.
    EXPECT_EQ(getProperty(component, "modelColor.y").as<float>(), 1.0f);
    EXPECT_EQ(thrownText([&] { setProperty(component, "modelColor.y", heterogenous_value(0.5f)); }),
              "modelColor.y has no further properties nor inheritance: modelColor.y");
    EXPECT_FALSE(getProperty(component, "Idx").has_value());
    // An unknown name makes a write return false, the same result as a successful change. Only the
    // logged assertion tells them apart.
    EXPECT_FALSE(setProperty(component, "Idx", heterogenous_value(std::string("x"))));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: Idx"));
    // The message holds the type name exactly as typeid gives it, while the equality warnings use
    // the readable form.
    EXPECT_EQ(thrownWhat([&] { getProperty(component, "Id.x"); }),
              std::string("This object has no properties:x ") + typeid(std::string).name());
    EXPECT_EQ(thrownText([&] { getProperty(component, "Id[0]"); }), "Id[0] has no Subscripter ");
    // Reading and writing report a missing subscripter with different texts, so both are pinned
    // down.
    EXPECT_EQ(thrownText([&] { setProperty(component, "Id[0]", heterogenous_value(std::string())); }),
              "Id[0] has no subscripter at all. Id[0]");

    // True because the flag was already set; the second write changes it and returns false.
    EXPECT_TRUE(setProperty(component, "enableOverrides", heterogenous_value(true)));
    EXPECT_FALSE(setProperty(component, "enableOverrides", heterogenous_value(false)));
    EXPECT_FALSE(component.enableOverrides());
    // An int is not converted to bool: the held type has to be exactly that of the member.
    EXPECT_THROW(setProperty(component, "enableOverrides", heterogenous_value(1)), std::bad_any_cast);
    EXPECT_FALSE(setProperty(component, "modelOffset", heterogenous_value(glm::vec3(1.0f, 2.0f, 3.0f))));
    EXPECT_EQ(component.modelOffset(), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST(MachineComponent, OverridesByPath)
{
    LogCapture log;
    MachineComponent component;
    component.setOverrides(twoOverrides());
    EXPECT_EQ(getProperty(component, "overrides").as<SlicerOverrides>().size(), 2u);
    EXPECT_EQ(getProperty(component, "overrides[1]").as<SlicerParamsOverride>().uid(), component.overrides().back().uid());
    // Negative indices count from the end, so with two overrides -1 means position 1.
    EXPECT_EQ(getProperty(component, "overrides[-1]").as<SlicerParamsOverride>().uid(), component.overrides().back().uid());
    // An index past the end and an index that is no number fail with different exceptions.
    EXPECT_THROW(getProperty(component, "overrides[2]"), std::out_of_range);
    EXPECT_THROW(getProperty(component, "overrides[one]"), std::invalid_argument);

    // Without an equality operator the element is replaced unconditionally, with a warning, and
    // the result is false.
    EXPECT_FALSE(setProperty(component, "overrides[0]", heterogenous_value(storedOverride(true, "B"))));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(SlicerParamsOverride).name())));
    EXPECT_EQ(storedText(component.overrides().front()), storedText(storedOverride(true, "B")));
    EXPECT_FALSE(setProperty(component, "overrides", heterogenous_value(SlicerOverrides())));
    EXPECT_TRUE(component.overrides().empty());
}

TEST(MachineComponent, CopiesShareNothing)
{
    MachineComponent source("A", "PLA", "B");
    source.setOverrides(twoOverrides());
    MachineComponent copy = source;
    // The replacement differs in both flag and mode, so a shared element would show up in the
    // source's stored text.
    copy.overrides().front() = storedOverride(true, "changed");
    copy.setManufacturer("changed");
    EXPECT_EQ(storedText(source.overrides().front()), storedText(storedOverride(false)));
    EXPECT_EQ(source.manufacturer(), "A");

    SlicerOverrides list = twoOverrides();
    MachineComponent holder;
    holder.setOverrides(list);
    // The component keeps its own list, so clearing the caller's list does not empty it.
    list.clear();
    EXPECT_EQ(holder.overrides().size(), 2u);
}

} // namespace
} // namespace tarn::test
