#include "../../slicer/overrides/OverridesTestSupport.h"

#include "slicer/parameters/AdhesionType.h"
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/bindings/TarnValueHelpers.h"

namespace tarn::test {
namespace {

using slicer::FillType;

TarnBinding read(const Json& element)
{
    TarnBinding binding;
    fillPropertiesFromJson(binding, element);
    return binding;
}

TEST(BindingForm, ExactTexts)
{
    EXPECT_EQ(createPropertiesJson(TarnBinding::createValued<Parameters, float>(0.5f, "segmentParams.speed")).dump(),
              R"({"source":{"float_ConstValue":{"value":0.5}},)"
              R"("target":{"SlicerParameters_Value":{"objectType":"SlicerParameters","path":"segmentParams.speed"}}})");
    // Single precision is widened as it is stored, and narrowed back on reading.
    const Json widened = createPropertiesJson(TarnBinding::createValued<Parameters, float>(0.4f, "segmentParams.speed"));
    EXPECT_EQ(widened["source"].dump(), R"({"float_ConstValue":{"value":0.4000000059604645}})");
    EXPECT_EQ(read(widened).sourceValue<float>(), 0.4f);
    EXPECT_EQ(createPropertiesJson(TarnBinding()).dump(), "null");

    // An enumeration held as an integer keeps the number; a constant of it keeps the name.
    const Json typed = createPropertiesJson(TarnBinding(new TarnTypedValue<int, FillType>(FillType::Gyroid), nullptr));
    EXPECT_EQ(typed["source"].begin().key(), "FillType_TypedValue");
    EXPECT_EQ(typed["source"]["FillType_TypedValue"]["value"], static_cast<int>(FillType::Gyroid));
    EXPECT_TRUE(typed["source"]["FillType_TypedValue"]["value"].is_number_integer());
    EXPECT_EQ(createPropertiesJson(TarnBinding::createValued<Parameters, FillType>(FillType::Gyroid, "p"))["source"].dump(),
              R"({"FillType_ConstValue":{"value":"Gyroid"}})");
    EXPECT_EQ(read(typed).sourceValue<FillType>(), FillType::Gyroid);

    // Sides without a value are left out.
    EXPECT_EQ(createPropertiesJson(TarnBinding(nullptr, new TarnValue<Parameters>(nullptr, "p"))).dump(),
              R"({"target":{"SlicerParameters_Value":{"objectType":"SlicerParameters","path":"p"}}})");
}

TEST(BindingForm, ReadingKeepsWhatItCannotUse)
{
    // Elements that are no object, or name neither side, leave a new binding empty.
    for (const Json& element : {Json(), Json::array(), Json::object(), Json{{"sources", 1}}, Json(3)}) {
        const TarnBinding binding = read(element);
        EXPECT_EQ(binding.source(), nullptr) << element.dump();
        EXPECT_EQ(binding.target(), nullptr) << element.dump();
    }

    // A side that is no object fails with the library's invalid-iterator error 207.
    for (const Json& side : {Json(), Json::array(), Json(1), Json("float_ConstValue"), Json(true)}) {
        TarnBinding binding;
        try {
            fillPropertiesFromJson(binding, Json{{"source", side}});
            FAIL() << side.dump();
        } catch (const nlohmann::json::invalid_iterator& error) {
            EXPECT_EQ(error.id, 207);
            EXPECT_NE(std::string(error.what()).find("cannot use key() for non-object iterators"), std::string::npos);
        }
    }

    // An empty entry, an unknown tag or one in another letter case leave the side null, silently.
    LogCapture log;
    const Json target = createPropertiesJson(TarnValue<Parameters>(nullptr, "segmentParams.speed"));
    for (const Json& source : {Json::object(), Json{{"Float_ConstValue", {{"value", 1.0}}}},
                               Json{{"aaa", Json::object()}, {"float_ConstValue", {{"value", 1.0}}}}}) {
        const TarnBinding binding = read(Json{{"source", source}, {"target", {{"SlicerParameters_Value", target}}}});
        EXPECT_EQ(binding.source(), nullptr) << source.dump();
        EXPECT_NE(binding.target(), nullptr);
        EXPECT_FALSE(binding.isValid());
    }
    EXPECT_EQ(log.size(), 0u);

    // Further keys after the tag are ignored; "float" sorts before "int".
    const TarnBinding first = read(Json::parse(R"({"source": {"int_ConstValue": {"value": 1}, "float_ConstValue": {"value": 2.5}}})"));
    EXPECT_EQ(first.sourceValue<float>(), 2.5f);

    // The placeholder reads nothing from its member, whatever it holds.
    for (const Json& member : {Json(), Json(3), Json{{"value", 1}}}) {
        const TarnBinding placeholder = read(Json{{"source", {{"tarnConcreteValue", member}}}});
        ASSERT_NE(placeholder.source(), nullptr);
        const TarnValueBase& held = *placeholder.source();
        EXPECT_EQ(typeid(held), typeid(TarnValueInheritance));
        EXPECT_EQ(createPropertiesJson(placeholder).dump(), R"({"source":{"tarnConcreteValue":null}})");
    }

    // A failing target leaves the source read before it; an inner member of the wrong kind is the
    // library's type error.
    TarnBinding partly;
    EXPECT_THROW(fillPropertiesFromJson(partly, Json::parse(R"({"source": {"int_ConstValue": {"value": 4}}, "target": []})")),
                 nlohmann::json::invalid_iterator);
    EXPECT_EQ(partly.sourceValue<int>(), 4);
    EXPECT_EQ(partly.target(), nullptr);
    EXPECT_THROW(read(Json::parse(R"({"source": {"float_ConstValue": {"value": "x"}}})")), nlohmann::json::type_error);
    EXPECT_THROW(read(Json::parse(R"({"source": {"SlicerParameters_Value": {"path": 3}}})")), nlohmann::json::type_error);

    // A missing inner key keeps the class's default.
    const TarnBinding defaults = read(Json::parse(R"({"source": {"SlicerState_LinearValue": {"path": "layerThickness"}}})"));
    const auto& linear = dynamic_cast<const TarnLinearValue<State, float>&>(*defaults.source());
    EXPECT_EQ(linear.objectType(), "SlicerState");
    EXPECT_EQ(linear.factor(), 0.0f);
    EXPECT_EQ(linear.offset(), 0.0f);
    EXPECT_EQ(linear.object(), nullptr);
}

TEST(BindingForm, ValuesWithoutATagAreLeftOutAndReported)
{
    LogCapture log;
    const TarnBinding binding(new TarnConstValue<slicer::AdhesionType>(), new TarnValue<Parameters>(nullptr, "adhesion.type"));
    const Json json = createPropertiesJson(binding);
    EXPECT_FALSE(json.contains("source"));
    EXPECT_TRUE(json.contains("target"));
    ASSERT_EQ(log.size(), 3u);
    const auto lines = log.lines();
    EXPECT_EQ(lines[0], "[error] Base class has inheritance tuple but no cast suceeded on tarn::TarnValueBase to "
                        "tarn::TarnConstValue<tarn::slicer::AdhesionType>\n");
    EXPECT_EQ(lines[1], "[warning] No inherited found for: tarn::TarnConstValue<tarn::slicer::AdhesionType>\n");
    EXPECT_NE(lines[2].find("[error] The source of the binding on the target path \"adhesion.type\" is not stored"),
              std::string::npos);

    // Inside an override's list the element keeps its place, with the side left out.
    const SlicerParamsOverride entry(slicer::TrueCondition(), {binding, constantBinding("b", 1.0f)});
    const Json stored = createPropertiesJson(entry)["Bindings"];
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_FALSE(stored[0].contains("source"));
    EXPECT_EQ(stored[1]["source"]["float_ConstValue"]["value"], 1.0);

    // A binding whose only value has no tag is written as null.
    EXPECT_TRUE(createPropertiesJson(TarnBinding(nullptr, new TarnValue<slicer::Head<float>>())).is_null());
    EXPECT_TRUE(log.contains("The target of the binding on the target path \"\" is not stored"));
}

TEST(ComputedValueForm, HandlerValuesKeepTheirFields)
{
    EXPECT_EQ(createPropertiesJson(app::ComputedLoopCount(1.2f)).dump(),
              R"({"objectType":"Handler","path":"computed.loopCount","wallThickness":1.2000000476837158})");
    EXPECT_EQ(createPropertiesJson(app::ComputedDrawSpeedValue(0.5f, 0.0f)).dump(),
              R"({"factor":0.5,"objectType":"Handler","offset":0.0,"path":"computed.drawSpeed"})");
    EXPECT_EQ(createPropertiesJson(app::ComputedMaxSpeedValue(2.0f, 1.0f)).dump(),
              R"({"factor":2.0,"objectType":"Handler","offset":1.0,"path":"computed.maxSpeed"})");

    // In a binding they stand under their class names and read back equal.
    const TarnBinding loops = tarn::app::tarnValueHelpers::createTargeted("areaGenerationParams.loops", app::ComputedLoopCount(1.2f));
    const Json json = createPropertiesJson(loops);
    EXPECT_EQ(json["source"].begin().key(), "ComputedLoopCount");
    const TarnBinding back = read(json);
    const auto& count = dynamic_cast<const app::ComputedLoopCount&>(*back.source());
    EXPECT_EQ(count.wallThickness, 1.2f);
    EXPECT_EQ(count.path(), "computed.loopCount");
    EXPECT_EQ(count.objectType(), "Handler");
    EXPECT_EQ(createPropertiesJson(back), json);

    TarnBinding speeds;
    fillPropertiesFromJson(speeds, Json::parse(R"({"source": {"ComputedDrawSpeedValue":
        {"factor": 0.75, "objectType": "Handler", "offset": 0.0, "path": "computed.drawSpeed"}}})"));
    const auto& draw = dynamic_cast<const app::ComputedDrawSpeedValue&>(*speeds.source());
    EXPECT_EQ(draw.factor(), 0.75f);
    EXPECT_EQ(draw.path(), "computed.drawSpeed");
    // Keys missing from a stored value keep the class's own defaults.
    fillPropertiesFromJson(speeds, Json::parse(R"({"source": {"ComputedMaxSpeedValue": {}}})"));
    const auto& max = dynamic_cast<const app::ComputedMaxSpeedValue&>(*speeds.source());
    EXPECT_EQ(max.factor(), 1.0f);
    EXPECT_EQ(max.path(), "computed.maxSpeed");
}

} // namespace
} // namespace tarn::test
