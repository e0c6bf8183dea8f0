/*
 * Exercises properties that hold std::shared_ptr to a polymorphic base, as a plain member and as
 * map values. A small holder goes through JSON writing and reading, writes by path, copying and
 * flattening, while weak pointers and use counts show who keeps an object alive. Tags and nested
 * paths depend on the inheritance list of Shape, so an object whose class is not in that list is
 * treated differently.
 */
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "TestTypes.h"
#include "reflection/Reflection.h"

namespace tarn::test {
namespace {

// A holder whose polymorphic members are shared with its copies.
struct Gallery {
    std::shared_ptr<Shape> cover;
    std::map<std::string, std::shared_ptr<Shape>> shapes;

    TARN_PROPERTIES(Gallery,
        TARN_PROP(cover),
        TARN_PROP(shapes))
};

std::shared_ptr<Shape> circle(float radius)
{
    auto made = std::make_shared<Circle>();
    made->radius = radius;
    return made;
}

TEST(SharedPointer, JsonHasTheTaggedFormAndReadsBackIntoNewObjects)
{
    Gallery gallery;
    gallery.cover = circle(2.0f);
    // Inserted as b and then a: std::map sorts its keys, so the array checked below starts with a.
    gallery.shapes["b"] = std::make_shared<Square>();
    gallery.shapes["a"] = circle(3.0f);

    const nlohmann::json json = createPropertiesJson(gallery);
    EXPECT_EQ(json["cover"], nlohmann::json::parse(R"({"Circle": {"label": "", "radius": 2.0}})"));
    ASSERT_EQ(json["shapes"].size(), 2u);
    EXPECT_EQ(json["shapes"][0]["key"], "a");
    EXPECT_EQ(json["shapes"][0]["type"], "Circle");
    EXPECT_EQ(json["shapes"][1]["type"], "Square");

    Gallery read;
    // The inner assignment yields read.cover itself, so the weak pointer watches an object with a
    // single owner, and its expiry proves that the read dropped it.
    const std::weak_ptr<Shape> replaced = read.cover = circle(9.0f);
    fillPropertiesFromJson(read, json);
    EXPECT_TRUE(replaced.expired()) << "the object a read replaces is freed when nothing else holds it";
    EXPECT_EQ(createPropertiesJson(read), json);
    EXPECT_NE(read.cover, gallery.cover);

    // A null pointer is left out; an empty map is an empty array.
    EXPECT_EQ(createPropertiesJson(Gallery()), nlohmann::json::parse(R"({"shapes": []})"));
}

TEST(SharedPointer, WritesShareTheObjectAndCompareByIdentity)
{
    Gallery gallery;
    const auto shared = circle(4.0f);
    EXPECT_FALSE(setProperty(gallery, "cover", heterogenous_value(shared)));
    EXPECT_EQ(gallery.cover, shared);
    // True means that the property already held this pointer; the first write returned false
    // because it changed the member.
    EXPECT_TRUE(setProperty(gallery, "cover", heterogenous_value(shared)));
    EXPECT_TRUE(propertyEqual(gallery, "cover", heterogenous_value(shared)));
    EXPECT_FALSE(propertyEqual(gallery, "cover", heterogenous_value(circle(4.0f))));

    // Only a shared pointer of the base is taken: a plain pointer is the wrong type.
    EXPECT_THROW(setProperty(gallery, "cover", heterogenous_value(static_cast<Shape*>(shared.get()))),
                 std::bad_any_cast);
    EXPECT_EQ(gallery.cover, shared);

    // Writing through the pointer reaches the shared object.
    EXPECT_FALSE(setProperty(gallery, "cover.radius", heterogenous_value(5.0f)));
    EXPECT_EQ(static_cast<Circle&>(*shared).radius, 5.0f);
    EXPECT_EQ(getProperty(gallery, "cover.radius").as<float>(), 5.0f);

    // A map entry written whole shares the object too; the one it replaces is freed.
    const std::weak_ptr<Shape> old = gallery.shapes["k"] = circle(1.0f);
    EXPECT_FALSE(setProperty(gallery, "shapes[k]", heterogenous_value(shared)));
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(gallery.shapes["k"], shared);
    // The three owners are the local, the cover and the entry k; the temporary values passed in
    // have released theirs.
    EXPECT_EQ(shared.use_count(), 3);
}

TEST(SharedPointer, CopiesShareAndTheLastHolderFrees)
{
    std::weak_ptr<Shape> watched;
    {
        Gallery gallery;
        gallery.cover = circle(1.0f);
        watched = gallery.cover;
        Gallery copy = gallery;
        EXPECT_EQ(copy.cover, gallery.cover);
        // The copy still holds the circle after this, so the object lives until the block ends.
        gallery = Gallery();
        EXPECT_FALSE(watched.expired());
    }
    EXPECT_TRUE(watched.expired());
}

TEST(SharedPointer, PathsAndUnregisteredObjects)
{
    Gallery gallery;
    gallery.cover = circle(1.0f);
    gallery.shapes["s"] = std::make_shared<Square>();
    // Properties of the base come before those of the derived class, and corner appears through
    // its x and y alone.
    EXPECT_EQ(flattenProperties(gallery, {}, true),
              (std::list<std::string>{"cover.label", "cover.radius", "shapes[s].label", "shapes[s].side",
                                      "shapes[s].corner.x", "shapes[s].corner.y"}));

    LogCapture log;
    // The pointer is not null, yet its key is left out of the JSON, and the one message names the
    // dynamic class.
    gallery.cover = std::make_shared<Stranger>();
    const nlohmann::json json = createPropertiesJson(gallery);
    EXPECT_FALSE(json.contains("cover"));
    EXPECT_EQ(log.count("No inherited found for: tarn::test::Stranger"), 1);
}

} // namespace
} // namespace tarn::test
