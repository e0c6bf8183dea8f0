/*
 * Checks the state of one print head: position, E, speed, temperature and fans, and the filament
 * balance kept along with them. The short forms of extrude and move fill in what they are not
 * given from the current state and end in one virtual update, which RecordingHead overrides to see
 * the completed values. Bad values are logged but still stored. Speeds are held per second, while
 * the G-code feed is per minute.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "PrinterTestSupport.h"
#include "reflection/Reflection.h"
#include "slicer/printer/HeadState.h"

namespace tarn::slicer::test {
namespace {

using Head = HeadState<float>;

// Records what reaches the virtual head update.
struct RecordingHead : Head {
    std::vector<std::tuple<glm::vec3, float, float>> calls;
    using Head::extrude;
    void extrude(const glm::vec3& position, float e, float f) override
    {
        // Recorded first and then passed on to the base, because the next short form completes its
        // arguments from the state this call leaves.
        calls.emplace_back(position, e, f);
        Head::extrude(position, e, f);
    }
};

TEST(HeadState, DefaultsResetAndFeed)
{
    LogCapture log;
    Head head;
    EXPECT_EQ(head.getF(), 0.0f);
    EXPECT_EQ(head.getPosition(), glm::vec3(0.0f));
    head.setTemperature(200.0f);
    head.reset();
    // A fresh head has speed 0; only reset() sets the default of 60, which is 60 * 60 = 3600 as a
    // G-code feed.
    EXPECT_EQ(head.getF(), 60.0f);
    EXPECT_EQ(head.gCodeFeed(), 3600.0f);
    EXPECT_EQ(head.getTemperature(), 0.0f);

    head.extrude(glm::vec3(1.0f), 0.0f, fmax);
    // The largest float stands for an unlimited speed and is passed through, since multiplying it
    // by 60 would overflow to infinity.
    EXPECT_EQ(head.gCodeFeed(), fmax);
    head.extrude(glm::vec3(1.0f), 0.0f, -fmax);
    EXPECT_EQ(head.gCodeFeed(), -fmax);
    EXPECT_EQ(log.count("Non-Positive speed is not acceptable"), 1);
}

TEST(HeadState, RetractionBalanceAndFilamentOut)
{
    // E positions and the (balance, filament out) they leave, from a reset head.
    const std::vector<std::tuple<float, float, double>> steps = {
        {5.0f, 0.0f, 5.0}, {3.0f, -2.0f, 5.0}, {4.0f, -1.0f, 5.0}, {7.0f, 0.0f, 7.0}, {6.5f, -0.5f, 7.0}, {9.0f, 0.0f, 9.0}};
    Head head;
    head.reset();
    for (const auto& [e, balance, out] : steps) {
        // Going from 5 back to 3 leaves a balance of -2 with 5 out. At 4 the balance is -1, and on
        // the way to 7 the first 1 settles it and the other 2 are new filament, which makes 7.
        head.extrude(e);
        EXPECT_EQ(head.getExtrusionState(), balance) << "E " << e;
        EXPECT_EQ(head.getSumE(), out) << "E " << e;
    }

    Head retracting;
    retracting.reset();
    for (float e : {-1.0f, -2.0f, -1.5f, -3.0f})
        retracting.extrude(e);
    // Nothing was ever pushed out, so the whole way back to -3 is balance and the sum stays 0.
    EXPECT_EQ(retracting.getSumE(), 0.0);
    EXPECT_EQ(retracting.getExtrusionState(), -3.0f);
}

TEST(HeadState, BadValuesAreLoggedAndApplied)
{
    LogCapture log;
    Head head;
    head.reset();
    head.extrude(glm::vec3(1.0f, 2.0f, 3.0f), 1.0f, 0.0f);
    EXPECT_TRUE(log.contains("Assertion failed [f > 0] : Non-Positive speed is not acceptable"));
    EXPECT_EQ(head.getF(), 0.0f);
    EXPECT_EQ(head.getPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    head.extrude(glm::vec3(nan, 2.0f, 3.0f), 1.0f, 10.0f);
    EXPECT_TRUE(log.contains(
        "Assertion failed [!isInvalid<Real>(pos) && !isInvalid<Real>(e)] : Position or extrusion is invalid!"));

    head.setObjectFan(1.5f);
    // Fan values outside 0 to 1 are not clamped.
    EXPECT_EQ(head.getObjectFan(), 1.5f);
    head.setExtruderFan(-0.5f);
    EXPECT_EQ(head.getExtruderFan(), -0.5f);
    EXPECT_EQ(log.count("Assertion failed [speed >= 0 && speed <= 1] : "), 2);
}

TEST(HeadState, PositionResetTakesTheGivenValuesOnly)
{
    Head head;
    head.reset();
    head.extrude(glm::vec3(1.0f, 2.0f, 3.0f), 4.0f, 30.0f);
    // NaN means leave as it is, so x and E keep their values and only y changes.
    head.reset(glm::vec3(nan, 7.0f, 9.0f), nan);
    EXPECT_EQ(head.getPosition(), glm::vec3(1.0f, 7.0f, 3.0f)); // z is never reset
    EXPECT_EQ(head.getE(), 4.0f);
    head.reset(0.5f);
    EXPECT_EQ(head.getE(), 0.5f);
    head.reset(glm::vec2(0.0f, 0.0f), nan);
    EXPECT_EQ(head.getPosition(), glm::vec3(0.0f, 0.0f, 3.0f));
    // The filament sum is independent of E: it stays 4 although E has been set to 0.5.
    EXPECT_EQ(head.getSumE(), 4.0);
    EXPECT_EQ(head.getF(), 30.0f);
    head.setBedHeight(0.2f);
    EXPECT_EQ(head.getPosition().z, 0.2f);
}

TEST(HeadState, ConvenienceFormsCompleteTheirArguments)
{
    RecordingHead head;
    head.reset();
    head.extrude(glm::vec3(1.0f, 2.0f, 3.0f), 4.0f, 50.0f);
    // Drops the setup call, so that the list holds just the forms under test.
    head.calls.clear();

    head.extrude(5.0f);
    head.extrude(6.0f, 20.0f);
    head.extrude(glm::vec2(7.0f, 8.0f), 9.0f);
    head.extrude(glm::vec2(1.0f, 1.0f), 10.0f, 40.0f);
    head.extrude(glm::vec3(2.0f, 2.0f, 2.0f), 11.0f);
    head.move(0.5f);
    head.move(0.6f, 15.0f);
    head.move(glm::vec2(3.0f, 3.0f));
    head.move(glm::vec2(4.0f, 4.0f), 12.0f);
    head.move(glm::vec3(5.0f, 5.0f, 5.0f));
    head.move(glm::vec3(6.0f, 6.0f, 6.0f), 70.0f);

    // Each row continues from the one before. The third call gives x, y and E and takes z 3 from
    // the position and speed 20 from the second call; the moves keep E at 11.
    const std::vector<std::tuple<glm::vec3, float, float>> expected = {
        {{1, 2, 3}, 5, 50},    {{1, 2, 3}, 6, 20},   {{7, 8, 3}, 9, 20},   {{1, 1, 3}, 10, 40},
        {{2, 2, 2}, 11, 40},   {{2, 2, 0.5f}, 11, 40}, {{2, 2, 0.6f}, 11, 15}, {{3, 3, 0.6f}, 11, 15},
        {{4, 4, 0.6f}, 11, 12}, {{5, 5, 5}, 11, 12},   {{6, 6, 6}, 11, 70}};
    EXPECT_EQ(head.calls, expected);
}

TEST(HeadState, PropertiesByPath)
{
    Head head;
    head.reset();
    head.extrude(glm::vec3(1.0f, 2.0f, 3.0f), 4.0f, 30.0f);
    EXPECT_EQ(getProperty(head, "speed").as<float>(), 30.0f);
    EXPECT_EQ(getProperty(head, "position.y").as<float>(), 2.0f);
    EXPECT_EQ(getProperty(head, "extrusion").as<double>(), 4.0);
    // The false result does not mean failure: the next check finds the new temperature.
    EXPECT_FALSE(setProperty(head, "temperature", heterogenous_value(215.0f)));
    EXPECT_EQ(head.getTemperature(), 215.0f);
    const auto paths = flattenProperties(head, "", true);
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.end()),
              (std::vector<std::string>{"extrusionState", "position.x", "position.y", "position.z", "extrusion", "speed",
                                        "temperature", "objectFan", "extruderFan"}));
}

} // namespace
} // namespace tarn::slicer::test
