/*
 * Checks the centred coordinates, matrix and reflected properties of a build volume that starts
 * with size 250 on each axis. One test changes mirror and offset between checks; the other reaches
 * the fields through JSON and property paths. Floats are compared exactly, which works because 125
 * and 250 have exact float forms.
 */
#include <gtest/gtest.h>

#include "MachineTestSupport.h"
#include "slicer/machine/BuildVolume.h"

namespace tarn::test {
namespace {

using BuildVolume = slicer::BuildVolume<float>;

TEST(BuildVolume, CentredCoordinatesAndMatrix)
{
    BuildVolume volume;
    EXPECT_EQ(volume.toVolumeBBCentered(glm::vec3(0.0f)), glm::vec3(-125.0f));
    EXPECT_EQ(volume.volumeBBCentered(), box(glm::vec3(-125.0f), glm::vec3(125.0f)));
    glm::mat4 expected(1.0f);
    expected[3] = glm::vec4(125.0f, 125.0f, 0.0f, 1.0f);
    EXPECT_EQ(volume.matrix(), expected);

    volume.mirror.x = -1.0f;
    // The mirror acts after centring: x = 0 becomes -125 and then flips to 125.
    EXPECT_EQ(volume.toVolumeBBCentered(glm::vec3(0.0f)), glm::vec3(125.0f, -125.0f, -125.0f));
    // The flip swaps the x ends of the box, so they must be put back in order to keep min below
    // max.
    EXPECT_EQ(volume.toVolumeBBCentered(box(glm::vec3(0.0f), glm::vec3(250.0f))),
              box(glm::vec3(-125.0f), glm::vec3(125.0f)));
    EXPECT_EQ(volume.matrix()[0][0], -1.0f);
    EXPECT_EQ(volume.matrix()[3][0], -125.0f);

    // The offset moves the matrix only.
    volume.mirror = glm::vec3(1.0f);
    volume.offset = {10.0f, 20.0f, 30.0f};
    EXPECT_EQ(volume.toVolumeBBCentered(glm::vec3(0.0f)), glm::vec3(-125.0f));
    EXPECT_EQ(volume.volumeBBCentered(), box(glm::vec3(-125.0f), glm::vec3(125.0f)));
    // The offset is subtracted: 125 - 10 = 115 and 125 - 20 = 105, while z stays 0.
    EXPECT_EQ(volume.matrix()[3], glm::vec4(115.0f, 105.0f, 0.0f, 1.0f));
}

TEST(BuildVolume, ReflectedForm)
{
    LogCapture log;
    BuildVolume volume;
    EXPECT_EQ(createPropertiesJson(volume).dump(),
              R"({"mirror":{"x":1.0,"y":1.0,"z":1.0},"offset":{"x":0.0,"y":0.0,"z":0.0},)"
              R"("size":{"x":250.0,"y":250.0,"z":250.0}})");
    fillPropertiesFromJson(volume, Json{{"mirror", {{"x", -1}, {"y", 1}, {"z", 1}}}});
    EXPECT_EQ(volume.mirror, glm::vec3(-1.0f, 1.0f, 1.0f));
    EXPECT_EQ(volume.size, glm::vec3(250.0f));

    EXPECT_EQ(flatten(volume), (Paths{"size", "size.x", "size.y", "size.z", "offset", "offset.x", "offset.y",
                                      "offset.z", "mirror", "mirror.x", "mirror.y", "mirror.z"}));
    EXPECT_EQ(flatten(volume, {}, true).size(), 9u);

    EXPECT_EQ(getProperty(volume, "size.z").as<float>(), 250.0f);
    EXPECT_EQ(thrownText([&] { setProperty(volume, "size.z", heterogenous_value(1.0f)); }),
              "size.z has no further properties nor inheritance: size.z");
    // An empty path replaces the whole object, which is why the mirror of -1 read above is 1 again
    // afterwards.
    EXPECT_FALSE(setProperty(volume, "", heterogenous_value(BuildVolume())));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(BuildVolume).name())));
    EXPECT_EQ(volume.mirror, glm::vec3(1.0f));
}

} // namespace
} // namespace tarn::test
