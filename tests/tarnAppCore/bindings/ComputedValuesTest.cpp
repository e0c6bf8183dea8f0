#include "../../slicer/overrides/OverridesTestSupport.h"

#include <cmath>
#include <functional>
#include <optional>

#include "tarnAppCore/bindings/AppTarnValues.h"

namespace tarn::test {
namespace {

using app::ComputedDrawSpeedValue;
using app::ComputedLoopCount;
using app::ComputedMaxSpeedValue;

// A slicer whose printer's head gives finite speeds, in the middle of an area 0.2 thick.
struct SpeedRig {
    SpeedRig()
    {
        Printer printer(1);
        auto& head = printer.heads[0];
        head.extruder.nozzleDiameter = 0.4f;
        head.extruder.maxTorque = 1.0f;
        head.extruder.maxSpeed = 10.0f;
        head.filament.diameter = 1.75f;
        printer.xyMaxSpeed = 150.0f;
        printer.xyDrawSpeed = 100.0f;
        slicer.state().setPrinter(printer);
        slicer.state().areaThickness = {0.0f, 0.2f};
        slicer.actualParameters().segmentParams.ew = 0.4f;
        slicer.actualParameters().segmentParams.temperature = 210.0f;
    }
    float headSpeed(float width)
    {
        return slicer.state().printer.heads[0].maxSpeed(width, 0.2f, 210.0f);
    }

    FdmSlicer slicer;
};

TEST(ComputedValues, DefaultsAndRefusals)
{
    const ComputedLoopCount loops;
    EXPECT_EQ(loops.wallThickness, 0.4f);
    EXPECT_EQ(loops.path(), "computed.loopCount");
    EXPECT_EQ(loops.objectType(), "Handler");
    EXPECT_EQ(ComputedMaxSpeedValue().path(), "computed.maxSpeed");
    EXPECT_EQ(ComputedDrawSpeedValue().factor(), 1.0f);
    EXPECT_EQ(ComputedDrawSpeedValue(0.5f, 2.0f).offset(), 2.0f);

    std::unique_ptr<TarnValueBase> values[] = {std::make_unique<ComputedLoopCount>(),
                                               std::make_unique<ComputedMaxSpeedValue>(),
                                               std::make_unique<ComputedDrawSpeedValue>()};
    for (const auto& value : values) {
        EXPECT_EQ(thrownWhat([&] { value->setValue(heterogenous_value(1.0f)); }), "Cannot set value to a computed value");
        EXPECT_EQ(thrownWhat([&] { value->setPath("x"); }), "Cannot set path to a computed value");
        EXPECT_THROW(value->setPath("x"), std::logic_error);
        // Not connected: not valid, and reading is a clear error instead of a null dereference.
        EXPECT_FALSE(value->isValid());
        EXPECT_NE(thrownWhat([&] { value->value(); }).find("is read before it is connected"), std::string::npos);
    }

    // The stored path may change by reflection; the computation does not.
    ComputedLoopCount renamed;
    EXPECT_FALSE(setProperty(renamed, "path", heterogenous_value(std::string("elsewhere"))));
    EXPECT_EQ(renamed.path(), "elsewhere");
}

TEST(ComputedValues, ConnectedThroughTheSlicer)
{
    SpeedRig rig;
    ComputedMaxSpeedValue max;
    rig.slicer.connectTarnValue(max);
    EXPECT_EQ(max.object(), &rig.slicer.paramsHandler());
    EXPECT_TRUE(max.isValid());
    Handler loose;
    max.setObject(&loose);
    EXPECT_FALSE(max.isValid());
    EXPECT_NE(thrownWhat([&] { max.value(); }).find("belongs to no slicer"), std::string::npos);

    // The loop count reads the contour rules' published widths.
    ComputedLoopCount loops;
    rig.slicer.connectTarnValue(loops);
    LogCapture quiet;
    EXPECT_THROW(loops.value(), std::bad_any_cast);
}

TEST(ComputedValues, LoopCounts)
{
    struct Case {
        float wall, perimeter, loop;
        std::optional<int> loops;
    };
    const Case cases[] = {
        {2.0f, 0.4f, 0.4f, 4},
        {0.8f, 0.4f, 0.4f, 1},
        {1.2f, 0.4f, 0.4f, 3}, // the quotient comes out a little above 2 in single precision
        {1.2f, 0.45f, 0.4f, 2},
        {0.4f, 0.45f, 0.4f, 0},
        {0.0f, 0.45f, 0.4f, 0}, // never negative
        {1.0f, 0.4f, 0.0f, std::nullopt},
        {1.0f, 0.4f, -0.4f, std::nullopt},
        {std::nanf(""), 0.4f, 0.4f, std::nullopt},
        {1e38f, 0.0f, 1e-38f, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputedLoopCount::loopsFor(c.wall, c.perimeter, c.loop), c.loops) << c.wall << " " << c.perimeter << " " << c.loop;
}

TEST(ComputedValues, SpeedsAreTheHeadsLimitedByThePrinter)
{
    SpeedRig rig;
    ComputedMaxSpeedValue max(2.0f, 1.0f);
    ComputedDrawSpeedValue draw;
    rig.slicer.connectTarnValue(max);
    rig.slicer.connectTarnValue(draw);
    const float head = rig.headSpeed(0.4f);
    ASSERT_TRUE(std::isfinite(head));
    ASSERT_GT(head, 0.0f);
    EXPECT_EQ(max.value().as<float>(), std::min(head, 150.0f) * 2.0f + 1.0f);
    EXPECT_EQ(draw.value().as<float>(), std::min(head, 100.0f));

    // A negative width: as it is for the maximum speed, its absolute value for the drawing speed.
    rig.slicer.actualParameters().segmentParams.ew = -0.4f;
    EXPECT_EQ(max.value().as<float>(), std::min(rig.headSpeed(-0.4f), 150.0f) * 2.0f + 1.0f);
    EXPECT_EQ(draw.value().as<float>(), std::min(head, 100.0f));

    // An inverted area range: the head has no speed, the printer's limit is used.
    rig.slicer.actualParameters().segmentParams.ew = 0.4f;
    rig.slicer.state().areaThickness = {0.3f, 0.2f};
    EXPECT_EQ(max.value().as<float>(), 301.0f);
    EXPECT_EQ(draw.value().as<float>(), 100.0f);
}

TEST(ComputedValues, DegenerateBeadsFallBackOnTheLimit)
{
    // A bead the rules make without cross-section is no fault; a head that cannot give a speed for
    // a real bead is one, said once for the value and its copies.
    struct Case {
        const char* name;
        std::function<void(SpeedRig&)> make;
        int errors;
    };
    const Case cases[] = {
        {"a bead without width", [](SpeedRig& rig) { rig.slicer.actualParameters().segmentParams.ew = 0.0f; }, 0},
        {"a bead without thickness", [](SpeedRig& rig) { rig.slicer.state().areaThickness = {0.2f, 0.2f}; }, 0},
        {"a filament without cross-section",
         [](SpeedRig& rig) { rig.slicer.state().printer.heads[0].filament.diameter = 0.0f; }, 1},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        LogCapture log;
        SpeedRig rig;
        ComputedMaxSpeedValue max;
        ComputedDrawSpeedValue draw;
        rig.slicer.connectTarnValue(max);
        rig.slicer.connectTarnValue(draw);
        const std::unique_ptr<TarnValueBase> copy(max.clone());
        each.make(rig);
        EXPECT_EQ(max.value().as<float>(), 150.0f);
        EXPECT_EQ(copy->value().as<float>(), 150.0f);
        EXPECT_EQ(draw.value().as<float>(), 100.0f);
        EXPECT_EQ(log.count("[error]"), 2 * each.errors) << "once for the value and its copies, once for the other";
    }

    LogCapture log;
    SpeedRig rig;
    ComputedMaxSpeedValue max;
    rig.slicer.connectTarnValue(max);
    rig.slicer.state().printer.heads[0].extruder.nozzleDiameter = 0.0f; // no nozzle: speed 0
    EXPECT_EQ(max.value().as<float>(), 150.0f);

    rig.slicer.state().printer.xyMaxSpeed = std::numeric_limits<float>::infinity();
    EXPECT_EQ(max.value().as<float>(), 0.0f); // nothing that is not finite reaches a parameter

    // A printer without a head to ask.
    FdmSlicer headless;
    Printer none(0);
    headless.state().setPrinter(none);
    ComputedDrawSpeedValue draw;
    headless.connectTarnValue(draw);
    ASSERT_EQ(headless.state().printerState.actHead(), nullptr);
    EXPECT_NE(thrownWhat([&] { draw.value(); }).find("needs an active head"), std::string::npos);
}

} // namespace
} // namespace tarn::test
