/*
 * Pins down the parameter blocks of the render passes as seen by their callers. Byte images come
 * from data() and are read back at fixed offsets with at(), while get and set reach the same
 * values by name through Any. ChangeCounter listens to a block's changed signal. Its count runs on
 * through a whole test, so each expected number includes the steps before it and moving a step
 * shifts the later ones. The last tests cover the G-code block's own rules: hide bits, vertex
 * range, section plane and contour style.
 */
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/LogCapture.h"
#include "render/scene/params/GCodePassParams.h"
#include "render/scene/params/MaterialPassParams.h"

namespace tarn::_3d::test {
namespace {

// Counts the changed emissions of one block.
struct ChangeCounter {
    // The signal is handed this counter's address, so the counter must stay in place, neither
    // moved nor copied away, while the block still announces changes.
    explicit ChangeCounter(PassParams& params) { params.changed.connect<&ChangeCounter::onChanged>(this); }
    void onChanged(PassParams*) { ++count; }
    int count = 0;
};

// Copies the bytes out instead of casting the pointer, because a position in a byte vector
// promises neither T's alignment nor a T object there. Nothing checks the range: the caller keeps
// offset + sizeof(T) within the image, and T must be trivially copyable.
template <typename T>
T at(const std::vector<std::byte>& bytes, std::size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

TEST(PassParamsTest, FreshImagesHaveTheirClassSizes)
{
    const std::pair<const char*, std::shared_ptr<PassParams>> blocks[] = {
        {"plane", std::make_shared<PlanePassParams>()},
        {"empty", std::make_shared<EmptyPassParams>()},
        {"model", std::make_shared<ModelPassParams>()},
        {"view cube", std::make_shared<ViewCubePassParams>()},
        {"wide line", std::make_shared<WideLinePassParams<WideLinePass>>()},
        {"wide line pick", std::make_shared<WideLinePassParams<WideLinePickPass>>()},
        {"wireframe", std::make_shared<WideLinePassParams<WireframePass>>()},
        {"outline", std::make_shared<WideLinePassParams<OutlinePass>>()},
        {"colour only", std::make_shared<ColorOnlyPassParams>()},
        {"gizmo", std::make_shared<GizmoPassParams>()},
        {"dialer", std::make_shared<DialerPassParams>()},
        {"SLS model", std::make_shared<SLSModelPassParams>()},
        {"pattern", std::make_shared<PatternPassParams>()},
        {"external model", std::make_shared<ExternalModelPassParams>()},
        {"G-code", std::make_shared<GCodePassParams>()},
    };
    // Matched to blocks by position, fifteen entries each, so a block added above needs its size
    // at the same place here.
    const std::size_t sizes[] = {32, 4, 168, 20, 20, 20, 20, 20, 16, 16, 4, 136, 88, 48, 64};
    for (std::size_t i = 0; i < std::size(blocks); ++i)
        EXPECT_EQ(blocks[i].second->data().size(), sizes[i]) << blocks[i].first;

    // Kept in a named vector because the temporary block is gone after this statement and the
    // image is read many times below.
    const std::vector<std::byte> model = ModelPassParams().data();
    // Twelve floats without gaps: entry i sits at byte 4 * i, so the 100 is at byte 16 and the
    // last 1 at byte 44.
    const float begins[] = {0.1f, 0.1f, 0.1f, 1, 100, 0, 0, 0, 1, 0, 0, 1};
    for (std::size_t i = 0; i < std::size(begins); ++i)
        EXPECT_EQ(at<float>(model, 4 * i), begins[i]) << i;
    EXPECT_EQ(at<float>(model, 112), 0.5f);
    // From here on each offset is the last four bytes of its image, for example 164 + 4 = 168 and
    // 132 + 4 = 136. A wrong size for any earlier item would therefore show up here too.
    EXPECT_EQ(at<float>(model, 164), 0.0f);
    EXPECT_EQ(at<float>(SLSModelPassParams().data(), 132), std::numeric_limits<float>::max());
    EXPECT_EQ(at<float>(ViewCubePassParams().data(), 16), -1.0f);
    EXPECT_EQ(at<int>(PlanePassParams().data(), 28), 1);
    EXPECT_EQ(at<float>(PatternPassParams().data(), 84), 10.0f);
}

// The G-code block is the one with std140 padding: every item at its aligned offset.
TEST(PassParamsTest, TheGCodeImageFollowsStd140)
{
    GCodePassParams params;
    std::vector<std::byte> bytes = params.data();
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(at<int>(bytes, 0), 0);
    EXPECT_EQ(at<int>(bytes, 4), INT_MAX);
    EXPECT_EQ(at<unsigned>(bytes, 8), 0u);
    EXPECT_EQ(at<unsigned>(bytes, 12), 0u);
    EXPECT_EQ(at<float>(bytes, 16), 0.05f);
    EXPECT_EQ(at<float>(bytes, 20), 0.2f);
    EXPECT_EQ(at<unsigned>(bytes, 24), 0u);
    EXPECT_EQ(at<float>(bytes, 28), 0.0f);
    // In std140 a vec3 is aligned to 16 bytes but fills only 12, so a four-byte item fits right
    // behind it: the vectors start at 32 and 48, the items after them at 44 and 60.
    EXPECT_EQ(at<glm::vec3>(bytes, 32), glm::vec3(0, 1, 0));
    EXPECT_EQ(at<std::uint32_t>(bytes, 44), 1u);
    EXPECT_EQ(at<glm::vec3>(bytes, 48), glm::vec3(0, 1, 0));
    EXPECT_EQ(at<float>(bytes, 60), 0.0f);

    params.setActiveVertexRange({7, 9});
    params.setSegHideMask({1u, 2u});
    params.setWorldUp({0, 0, 1});
    params.disableSetctionPlane();
    params.setSectionPlane({1, 0, 0}, 5.0f);
    // Switching the plane off must clear only the flag at byte 44; the normal and distance set
    // just before are still expected at 48 and 60.
    params.disableSetctionPlane();
    bytes = params.data();
    EXPECT_EQ(at<int>(bytes, 0), 7);
    EXPECT_EQ(at<int>(bytes, 4), 9);
    // The second word of the mask {1, 2}: the pair starts at byte 8, so its y lies at 12.
    EXPECT_EQ(at<unsigned>(bytes, 12), 2u);
    EXPECT_EQ(at<glm::vec3>(bytes, 32), glm::vec3(0, 0, 1));
    EXPECT_EQ(at<std::uint32_t>(bytes, 44), 0u);
    EXPECT_EQ(at<glm::vec3>(bytes, 48), glm::vec3(1, 0, 0));
    EXPECT_EQ(at<float>(bytes, 60), 5.0f);
}

TEST(PassParamsTest, ValuesByNameWithExactTypes)
{
    ColorOnlyPassParams colour;
    ChangeCounter counter(colour);
    try {
        (void)colour.get("color");
        ADD_FAILURE() << "a name of the wrong case was found";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "There is no technique parameter named \"color\".");
    }
    // Starts with a recognisable 5 to show that the two-argument get reports an unknown name by
    // returning false and leaves the caller's value alone, where the one-argument form throws.
    Any kept(5);
    EXPECT_FALSE(colour.get("color", kept));
    EXPECT_EQ(kept.get<int>(), 5);
    EXPECT_TRUE(colour.get("Color", kept));
    EXPECT_EQ(kept.get<glm::vec4>(), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(kept.size(), 16u);

    EXPECT_FALSE(colour.set("color", Any(glm::vec4(1.0f))));
    // The result tells whether the name exists, not whether anything changed: writing the present
    // value gives true but no announcement.
    EXPECT_TRUE(colour.set("Color", Any(glm::vec4(0, 0, 0, 1))));
    EXPECT_EQ(counter.count, 0);
    EXPECT_TRUE(colour.set("Color", Any(glm::vec4(1, 0, 0, 1))));
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(colour.color(), glm::vec4(1, 0, 0, 1));

    // Another type, even a close one, or an empty Any: refused, nothing changed or announced.
    EXPECT_THROW(colour.set("Color", Any(glm::vec3(0.0f))), std::bad_any_cast);
    EXPECT_THROW(colour.set("Color", Any()), std::bad_any_cast);
    DialerPassParams dialer;
    // 0.5 is a double and the parameter a float; no conversion is tried.
    EXPECT_THROW(dialer.set("Percentage", Any(0.5)), std::bad_any_cast);
    EXPECT_EQ(colour.color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(counter.count, 1);

    // The block is a temporary, so the checks below rely on the Any holding the value itself. Its
    // 32 bytes are two vec4 of 16.
    const Any light = ModelPassParams().get("Light[1]");
    EXPECT_EQ(light.size(), 32u);
    EXPECT_EQ(light.get<Light>().position, glm::vec4(0, 100, 0, 0));
    // The block without parameters still answers to this name, with a one-byte bool, although its
    // image is four bytes long.
    const Any nothing = EmptyPassParams().get("Nothing");
    EXPECT_EQ(nothing.size(), 1u);
    EXPECT_FALSE(nothing.get<bool>());
    EXPECT_EQ(GCodePassParams().get("ActiveVertexRange").size(), 8u);
}

TEST(PassParamsTest, ANaNIsAlwaysAChange)
{
    ModelPassParams model;
    ChangeCounter counter(model);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    model.setRoughness(nan);
    model.setRoughness(nan);
    EXPECT_EQ(counter.count, 2);
    model.setColor(glm::vec4(nan));
    model.setColor(glm::vec4(nan));
    Light light = model.light0();
    // One NaN component is enough to make the whole light unequal to itself.
    light.color.w = nan;
    model.setLight0(light);
    model.setLight0(light);
    EXPECT_EQ(counter.count, 6);
    model.setRoughness(0.5f);
    model.setRoughness(0.5f);
    EXPECT_EQ(counter.count, 7);
}

TEST(PassParamsTest, ClonesAndCopiesCarryValuesNotListeners)
{
    ModelPassParams original;
    ChangeCounter counter(original);
    original.setBrushRadius(3.0f);
    EXPECT_EQ(counter.count, 1);
    // clone() hands over a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<PassParams> clone(original.clone());
    ModelPassParams copy(original);
    ASSERT_NE(dynamic_cast<ModelPassParams*>(clone.get()), nullptr);
    EXPECT_EQ(clone->data(), original.data());
    EXPECT_EQ(copy.brushRadius(), 3.0f);
    EXPECT_TRUE(clone->changed.empty());
    EXPECT_TRUE(copy.changed.empty());
    // Writing to the clone and the copy must reach neither the original's value nor its listener,
    // so the counter stays at 1.
    clone->set("BrushRadius", Any(4.0f));
    copy.setBrushRadius(5.0f);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(original.brushRadius(), 3.0f);

    auto shared = std::make_shared<GCodePassParams>();
    EXPECT_EQ(shared->shared_from_this(), shared);
    std::unique_ptr<PassParams> gcodeClone(shared->clone());
    // The clone belongs to a unique_ptr, so no shared owner exists and the weak pointer is empty.
    // Calling shared_from_this() on it would throw.
    EXPECT_EQ(gcodeClone->weak_from_this().lock(), nullptr);

    // Declared outside the inner scope because the listener holds it by reference and runs when
    // the block is destroyed at the closing brace.
    int destroyed = 0;
    {
        EmptyPassParams block;
        block.destroyed.connect([&destroyed](PassParams*) { ++destroyed; });
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(PassParamsTest, SettersThatDoMore)
{
    DialerPassParams dialer;
    // Percentages are limited to 0 to 1: 1.5 becomes 1, -2 becomes 0, and 0.25 passes unchanged.
    const std::pair<float, float> percentages[] = {{1.5f, 1.0f}, {-2.0f, 0.0f}, {0.25f, 0.25f}};
    for (const auto& [given, stored] : percentages) {
        dialer.setPercentage(given);
        EXPECT_EQ(dialer.percentage(), stored) << given;
    }
    // A NaN is neither below 0 nor above 1, so the limits do not catch it and it is stored as it
    // is.
    dialer.setPercentage(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(dialer.percentage()));

    ModelPassParams model;
    model.setBrushPosition({1, 2, 3});
    // The position is stored as a vec4 with w = 1; the typed getter gives back only x, y and z.
    EXPECT_EQ(model.get("BrushPosition").get<glm::vec4>(), glm::vec4(1, 2, 3, 1));
    EXPECT_EQ(model.brushPosition(), glm::vec3(1, 2, 3));

    PlanePassParams plane;
    plane.setAxis(false);
    EXPECT_EQ(plane.get("Axis").get<int>(), 0);
    EXPECT_FALSE(plane.axis());
    // The parameter is an int behind a bool setter and getter: false is stored as 0, and a value
    // such as 5 set by name reads back as true.
    plane.set("Axis", Any(5));
    EXPECT_TRUE(plane.axis());
}

TEST(GCodePassParamsTest, HideBits)
{
    tarn::test::LogCapture logs;
    GCodePassParams params;
    ChangeCounter counter(params);
    params.setHideBit(3);
    EXPECT_EQ(params.segHideMask(), glm::uvec2(8, 0));
    // The 64 bits are spread over two 32-bit words: bit 35 is bit 35 - 32 = 3 of y, value 8, and
    // bit 63 further down is bit 31 of y, which with the 8 gives 0x80000008.
    params.setHideBit(35);
    EXPECT_EQ(params.segHideMask(), glm::uvec2(8, 8));
    params.clearHideBit(3);
    EXPECT_EQ(params.segHideMask(), glm::uvec2(0, 8));
    EXPECT_EQ(counter.count, 3);
    params.setHideBit(3);
    // The bit is already set, so this second call announces nothing and the count goes from 3 to 4
    // only.
    params.setHideBit(3);
    EXPECT_EQ(counter.count, 4);
    params.setHideBit(63);
    EXPECT_EQ(params.segHideMask(), glm::uvec2(8, 0x80000008u));
    // Must come before the calls with bits past 63, since the capture collects messages for the
    // whole test.
    EXPECT_EQ(logs.count("Assertion failed"), 0);

    // The assertion only logs and the call goes on: 70 ends up as bit 70 - 64 = 6 of x. Likewise
    // 255 maps to bit 31 of x, which is not set, so nothing changes, and 102 maps to bit 6 and
    // clears it again.
    params.setHideBit(70);
    EXPECT_EQ(logs.count("Assertion failed [bit < 64] : Trying to hide invalid gcode type mask bit"), 1);
    EXPECT_EQ(params.segHideMask().x, 8u | (1u << 6));
    params.clearHideBit(255);
    EXPECT_EQ(logs.count("Assertion failed [bit < 64] : Trying to unhide invalid gcode type mask bit"), 1);
    EXPECT_EQ(params.segHideMask().x, 8u | (1u << 6));
    params.clearHideBit(102);
    EXPECT_EQ(params.segHideMask().x, 8u);
}

TEST(GCodePassParamsTest, RangesSectionPlaneAndContourStyle)
{
    GCodePassParams params;
    ChangeCounter counter(params);
    // A fresh block already has the full range, so this reset changes nothing and is not
    // announced.
    params.resetActiveVertexRange();
    EXPECT_EQ(counter.count, 0);
    params.setActiveVertexRange({10, 20});
    params.resetActiveVertexRange();
    EXPECT_EQ(params.activeVertexRange(), (std::pair<int, int>{0, INT_MAX}));
    EXPECT_EQ(counter.count, 2);

    params.setSectionPlane({0, 0, 1}, 5.0f);
    // Normal and distance are announced separately, 2 + 2 = 4. The plane is enabled in a fresh
    // block, so the flag adds no third announcement.
    EXPECT_EQ(counter.count, 4);
    EXPECT_EQ(params.sectionPlaneNormal(), glm::vec3(0, 0, 1));
    EXPECT_EQ(params.sectionPlaneDistance(), 5.0f);
    params.disableSetctionPlane();
    EXPECT_EQ(counter.count, 5);
    EXPECT_FALSE(params.sectionPlaneEnabled());

    params.setContourStyle(GCodePassParams::ContourStyle::Bevel);
    EXPECT_EQ(params.get("ContourStyle").get<unsigned int>(), 2u);
    EXPECT_EQ(params.contourStyle(), GCodePassParams::ContourStyle::Bevel);
    // By name the style is a plain unsigned int: the enum itself and a signed 1 are both refused,
    // and only 1u is taken.
    EXPECT_THROW(params.set("ContourStyle", Any(GCodePassParams::ContourStyle::Line)), std::bad_any_cast);
    EXPECT_THROW(params.set("ContourStyle", Any(1)), std::bad_any_cast);
    EXPECT_TRUE(params.set("ContourStyle", Any(1u)));
    EXPECT_EQ(params.contourStyle(), GCodePassParams::ContourStyle::Line);

    params.setTravelRadius(0.1f);
    params.setContourThickness(0.3f);
    params.setTopRoundness(0.5f);
    EXPECT_EQ(params.travelRadius(), 0.1f);
    EXPECT_EQ(params.contourThickness(), 0.3f);
    EXPECT_EQ(params.topRoundness(), 0.5f);
}

TEST(GCodePassParamsTest, ContourStyleTexts)
{
    using Style = GCodePassParams::ContourStyle;
    EXPECT_EQ(std::to_string(Style::None), "None");
    EXPECT_EQ(std::to_string(Style::Line), "Line");
    EXPECT_EQ(std::to_string(Style::Bevel), "Bevel");
    EXPECT_EQ(to_enum<Style>("Bevel"), Style::Bevel);
    tarn::test::LogCapture logs;
    // A value without a text falls back to its number and logs that, while an unknown text, below,
    // throws because there is no value to fall back to.
    EXPECT_EQ(std::to_string(static_cast<Style>(7)), "7");
    EXPECT_EQ(logs.count("There is no string provided for this enum value, using fallback integer conversion: "), 1);
    try {
        (void)to_enum<Style>("Round");
        ADD_FAILURE() << "an unknown text gave a style";
    } catch (const std::invalid_argument& error) {
        // Looks for the fixed sentence and the rejected key separately, leaving the text between
        // them open.
        EXPECT_NE(std::string(error.what()).find("There is no value provided for this enum key: "), std::string::npos);
        EXPECT_NE(std::string(error.what()).find(" - Round"), std::string::npos);
    }
}

} // namespace
} // namespace tarn::_3d::test
