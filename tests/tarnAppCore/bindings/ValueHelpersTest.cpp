/*
 * Checks the helper functions that build values and bindings for slicer parameters, state and
 * contour rules. A helper fixes the path prefix and the object type name; the value stays without
 * an object until FdmSlicer::connectTarnValue or connectTarnBinding attaches one by that name. A
 * binding is then applied to a parameter set being built with updateCustomTarget. The last test
 * sends the kinds of bindings listed there through JSON and back.
 */
#include "../../slicer/overrides/OverridesTestSupport.h"

#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/bindings/TarnValueHelpers.h"

namespace tarn::test {
namespace {

namespace helpers = app::tarnValueHelpers;

// Takes the value by its own class but asks through the base pointer, so the tag comes from the
// object's dynamic class.
template <typename Value>
std::string tagOf(const Value& value)
{
    return inheritedTypeTag<TarnValueBase>(&value);
}

TEST(ValueHelpers, ValuesNameTheirObjectsAndPaths)
{
    // The helper puts "printerState.actHead." in front of the path and starts from the slicer's
    // state, which is why the object type is "State" and not that of a head.
    const auto head = helpers::getActHeadValue("extruder.nozzleDiameter", 1.0f, 0.0f);
    EXPECT_EQ(head.path(), "printerState.actHead.extruder.nozzleDiameter");
    EXPECT_EQ(head.objectType(), "State");
    EXPECT_EQ(head.factor(), 1.0f);
    EXPECT_EQ(head.offset(), 0.0f);
    EXPECT_EQ(head.object(), nullptr);
    EXPECT_EQ(tagOf(head), "SlicerState_LinearValue");

    const auto state = helpers::getStateValue("printer.zStep", 2.0f, 0.5f);
    EXPECT_EQ(state.path(), "printer.zStep");
    EXPECT_EQ(state.objectType(), "State");
    EXPECT_EQ(state.offset(), 0.5f);

    const auto base = helpers::getBaseValue("segmentParams.speed", 0.5f, 1.0f);
    EXPECT_EQ(base.objectType(), "BaseParameters");
    EXPECT_EQ(base.factor(), 0.5f);
    EXPECT_EQ(tagOf(base), "SlicerParameters_LinearValue");

    // The same parameter, once plain and once scaled.
    const auto plain = helpers::getActValue("segmentParams.speed");
    const auto scaled = helpers::getActValue("segmentParams.speed", 1.0f, 0.0f);
    EXPECT_EQ(plain.objectType(), "ActualParameters");
    EXPECT_EQ(scaled.objectType(), "ActualParameters");
    EXPECT_EQ(tagOf(plain), "SlicerParameters_Value");
    EXPECT_EQ(tagOf(scaled), "SlicerParameters_LinearValue");
    FdmSlicer slicer;
    slicer.actualParameters().segmentParams.speed = 37.5f;
    // Connecting changes the value, so it is done on copies of the const originals.
    auto connectedPlain = plain;
    auto connectedScaled = scaled;
    slicer.connectTarnValue(connectedPlain);
    slicer.connectTarnValue(connectedScaled);
    EXPECT_EQ(connectedPlain.value().as<float>(), 37.5f);
    EXPECT_EQ(connectedScaled.value().as<float>(), 37.5f);

    const auto rule = helpers::ruleValue("Perimeter.density");
    EXPECT_EQ(rule.path(), "contourCreationRules.Perimeter.density");
    EXPECT_EQ(rule.objectType(), "SlicerParameters");

    // Empty paths and names are taken as they are.
    EXPECT_EQ(helpers::getActHeadValue("", 1.0f, 0.0f).path(), "printerState.actHead.");
    EXPECT_EQ(helpers::ruleValue("").path(), "contourCreationRules.");
}

TEST(ValueHelpers, ActiveHeadValuesFollowTheHead)
{
    FdmSlicer slicer;
    Printer printer(2);
    printer.heads[0].extruder.nozzleDiameter = 0.4f;
    printer.heads[1].extruder.nozzleDiameter = 0.6f;
    slicer.state().setPrinter(printer);
    // The path is followed anew on each read. The same connected value gives 0.8 * 0.4 = 0.32 for
    // head 0 and 0.8 * 0.6 = 0.48 after the change to head 1, without being connected again.
    auto nozzle = helpers::getActHeadValue("extruder.nozzleDiameter", 0.8f, 0.0f);
    slicer.connectTarnValue(nozzle);
    slicer.emitChangeHead(0);
    EXPECT_FLOAT_EQ(nozzle.value().as<float>(), 0.8f * 0.4f);
    slicer.emitChangeHead(1);
    EXPECT_FLOAT_EQ(nozzle.value().as<float>(), 0.8f * 0.6f);
}

TEST(ValueHelpers, Bindings)
{
    // Source and target share the path and differ in the parameter set: the source reads the base
    // parameters, the target writes to whichever set is supplied.
    const TarnBinding based = helpers::createBased("segmentParams.speed", 1.0f, 0.0f);
    EXPECT_EQ(based.sourcePath(), "segmentParams.speed");
    EXPECT_EQ(based.targetPath(), "segmentParams.speed");
    EXPECT_EQ(dynamic_cast<const helpers::ParametersLinearValue&>(*based.source()).objectType(), "BaseParameters");
    EXPECT_EQ(dynamic_cast<const helpers::ParametersValue&>(*based.target()).objectType(), "SlicerParameters");

    // Applied, it copies the base value unchanged into the set being built.
    FdmSlicer slicer;
    slicer.paramsHandler().baseParameters().segmentParams.speed = 45.0f;
    // Connecting gives the source its base parameters; the set to write to is passed in below. The
    // speed goes from 10 to 45 * 1 + 0 = 45, and the result is false because a value was written.
    TarnBinding connected = based;
    slicer.connectTarnBinding(connected);
    Parameters building;
    building.segmentParams.speed = 10.0f;
    EXPECT_FALSE(connected.updateCustomTarget(building));
    EXPECT_EQ(building.segmentParams.speed, 45.0f);

    // The binding keeps its own copy of the source.
    auto source = helpers::getStateValue("printer.zStep", 2.0f, 0.0f);
    const TarnBinding targeted = helpers::createTargeted("faceSlicerParams.maxLayerThicknessStep", source);
    source.setFactor(5.0f);
    source.setPath("elsewhere");
    EXPECT_NE(targeted.source(), &source);
    const auto& held = dynamic_cast<const helpers::StateLinearValue&>(*targeted.source());
    EXPECT_EQ(held.factor(), 2.0f);
    EXPECT_EQ(held.path(), "printer.zStep");
    EXPECT_EQ(targeted.targetPath(), "faceSlicerParams.maxLayerThicknessStep");

    // The first argument is the rule read from, the second the rule written to. Reading uses the
    // actual parameters, writing the set being built.
    const TarnBinding copied = helpers::copyRuleValue("Perimeter.density", "Loop.density");
    EXPECT_EQ(copied.sourcePath(), "contourCreationRules.Perimeter.density");
    EXPECT_EQ(dynamic_cast<const helpers::ParametersValue&>(*copied.source()).objectType(), "ActualParameters");
    EXPECT_EQ(copied.targetPath(), "contourCreationRules.Loop.density");
    EXPECT_EQ(dynamic_cast<const helpers::ParametersValue&>(*copied.target()).objectType(), "SlicerParameters");
}

// Every value the program makes itself is stored under a tag of its own.
TEST(ValueHelpers, EveryValueTheProgramMakesHasATag)
{
    // Capturing starts before the values are made, so messages from building, writing and reading
    // are all counted at the end.
    LogCapture log;
    // Nothing here is connected or applied, so short paths such as "p" and "q" need not name a
    // parameter.
    const TarnBinding made[] = {
        helpers::createBased("p", 1.0f, 0.0f),
        helpers::createTargeted("p", helpers::getActValue("q")),
        helpers::createTargeted("p", helpers::getActValue("q", 2.0f, 0.0f)),
        helpers::createTargeted("p", helpers::getStateValue("q", 2.0f, 0.0f)),
        helpers::createTargeted("p", helpers::getActHeadValue("q", 2.0f, 0.0f)),
        helpers::createTargeted("p", app::ComputedMaxSpeedValue(0.5f)),
        helpers::createTargeted("p", app::ComputedDrawSpeedValue()),
        helpers::createTargeted("p", app::ComputedLoopCount(1.2f)),
        TarnBinding(helpers::getActValue("q"), helpers::ruleValue("Perimeter.density")),
        helpers::copyRuleValue("Perimeter.density", "Loop.density"),
        TarnBinding::createValued<Parameters, float>(1.0f, "p"),
        TarnBinding::createValued<Parameters, int>(1, "p"),
        TarnBinding::createValued<Parameters, bool>(true, "p"),
        TarnBinding::createValued<Parameters, std::string>("G28", "p"),
        TarnBinding::createValued<Parameters, glm::vec2>(glm::vec2(1.0f, 2.0f), "p"),
        TarnBinding::createValued<Parameters, slicer::DrawingOrder>(slicer::DrawingOrder{}, "p"),
        TarnBinding::createValued<Parameters, slicer::FillType>(slicer::FillType::Gyroid, "p"),
        TarnBinding::createValued<Parameters, slicer::ContourFlags>(slicer::ContourFlags{}, "p"),
        TarnBinding::createValued<Parameters, DynamicArray<slicer::DrawingGroup>>({slicer::DrawingGroup{"Infill"}}, "p"),
        TarnBinding::createValued<Parameters, TypeKeyedList<slicer::AreaProcessor<float>>>({}, "p"),
    };
    for (const TarnBinding& binding : made) {
        const Json json = createPropertiesJson(binding);
        EXPECT_TRUE(json.contains("source") && json.contains("target")) << json.dump();
        // Read inside a lambda that is called at once, so the finished binding can be const.
        const TarnBinding back = [&] {
            TarnBinding read;
            fillPropertiesFromJson(read, json);
            return read;
        }();
        // Writing the binding read back must give equal JSON, which would show a lost property or
        // a changed class.
        EXPECT_EQ(createPropertiesJson(back), json);
    }
    // A problem that is only logged and leaves the JSON intact still fails the test here.
    EXPECT_EQ(log.size(), 0u);
}

} // namespace
} // namespace tarn::test
