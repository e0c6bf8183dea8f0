/*
 * Creates samplers from descriptions and reads their state back from GL, so the checks cover what
 * the driver holds and not merely what was asked for. The small helpers turn a handle into a GL
 * name and a name into a parameter value. Values that break a rule are expected to be logged, and
 * the sampler is still made. The last test works on descriptions alone, without a device.
 */
#include "render/device/DeviceTestSupport.h"

#include <array>
#include <limits>

namespace tarn::_3d::test {
namespace {

using Filter = RenderSamplerFilterEnum;
using Wrap = RenderSamplerWrapModeEnum;
using Border = RenderSamplerBorderColorEnum;
using SamplerTest = DeviceTest;

// Goes from the interface to the GL class to reach the name; the handle must not be empty.
GLuint gl(const RenderHandle<RenderSampler>& sampler)
{
    return resource_cast<GLRenderSamplerPtr>(sampler.get())->glId;
}

GLint intParameter(GLuint sampler, GLenum name)
{
    // A failed query leaves this untouched, and -1 is none of the expected enum values, whereas 0
    // would pass for GL_NONE.
    GLint value = -1;
    glGetSamplerParameteriv(sampler, name, &value);
    return value;
}

float floatParameter(GLuint sampler, GLenum name)
{
    GLfloat value = -1.0f;
    glGetSamplerParameterfv(sampler, name, &value);
    return value;
}

TEST_F(SamplerTest, DefaultDescriptionSetsEveryParameter)
{
    auto sampler = handle(device().createSampler(RenderSamplerDesc::makeDefault()));
    ASSERT_NE(sampler, nullptr);
    const GLuint name = gl(sampler);
    EXPECT_TRUE(glIsSampler(name));
    // A fresh GL sampler starts with a mipmapped filter, so GL_LINEAR shows that the description
    // was applied.
    EXPECT_EQ(intParameter(name, GL_TEXTURE_MIN_FILTER), GL_LINEAR) << "one level: no mipmapped filter";
    EXPECT_EQ(intParameter(name, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        EXPECT_EQ(intParameter(name, wrap), GL_REPEAT);
    // GL's own starting range is -1000 to 1000, so 0 and 10 have to come from the description.
    EXPECT_EQ(floatParameter(name, GL_TEXTURE_MIN_LOD), 0.0f);
    EXPECT_EQ(floatParameter(name, GL_TEXTURE_MAX_LOD), 10.0f);
    EXPECT_EQ(floatParameter(name, GL_TEXTURE_LOD_BIAS), 0.0f);
    EXPECT_EQ(intParameter(name, GL_TEXTURE_COMPARE_MODE), GL_NONE);
    EXPECT_EQ(intParameter(name, GL_TEXTURE_COMPARE_FUNC), GL_LESS);
    std::array<GLfloat, 4> border{-1, -1, -1, -1};
    glGetSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, border.data());
    EXPECT_EQ(border, (std::array<GLfloat, 4>{0, 0, 0, 0}));
    EXPECT_EQ(sampler->mipMaxLod(), 10.0f);
    EXPECT_EQ(sampler->addressModeW(), Wrap::Repeat);
    EXPECT_EQ(log().count("Assertion failed"), 0);

    // The name was saved beforehand, since the handle is empty after this and could not supply it.
    sampler.reset();
    EXPECT_FALSE(glIsSampler(name));
}

TEST_F(SamplerTest, DescriptionFieldsReachTheSampler)
{
    RenderSamplerDesc desc = RenderSamplerDesc::makeDefault();
    // More than one level brings mipFilter into play: linear inside a level and nearest between
    // levels gives GL_LINEAR_MIPMAP_NEAREST.
    desc.mipLevels = 2;
    desc.minFilter = Filter::Linear;
    desc.mipFilter = Filter::Nearest;
    desc.magFilter = Filter::Nearest;
    // A different mode on each axis, so that a mix-up of S, T and R would show.
    desc.addressModeU = Wrap::ClampToEdge;
    desc.addressModeV = Wrap::MirroredRepeat;
    desc.addressModeW = Wrap::ClampToBorder;
    desc.compareEnable = true;
    desc.compareOp = RenderCompareOpEnum::GreaterOrEqual;
    desc.anisotropyEnable = true;
    desc.maxAnisotropy = 4.0f;
    desc.borderColor = Border::IntOpaqueWhite;
    auto sampler = handle(device().createSampler(desc));
    const GLuint name = gl(sampler);
    EXPECT_EQ(intParameter(name, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(intParameter(name, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(intParameter(name, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(intParameter(name, GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);
    EXPECT_EQ(intParameter(name, GL_TEXTURE_WRAP_R), GL_CLAMP_TO_BORDER);
    EXPECT_EQ(intParameter(name, GL_TEXTURE_COMPARE_MODE), GL_COMPARE_REF_TO_TEXTURE);
    EXPECT_EQ(intParameter(name, GL_TEXTURE_COMPARE_FUNC), GL_GEQUAL);
    EXPECT_EQ(floatParameter(name, GL_TEXTURE_MAX_ANISOTROPY), 4.0f);
    std::array<GLint, 4> border{-1, -1, -1, -1};
    // The integer query returns an integer border unconverted; the float query further down suits
    // a colour set as floats.
    glGetSamplerParameterIiv(name, GL_TEXTURE_BORDER_COLOR, border.data());
    EXPECT_EQ(border, (std::array<GLint, 4>{1, 1, 1, 1}));

    desc.borderColor = Border::FloatOpaqueBlack;
    auto black = handle(device().createSampler(desc));
    std::array<GLfloat, 4> floats{-1, -1, -1, -1};
    glGetSamplerParameterfv(gl(black), GL_TEXTURE_BORDER_COLOR, floats.data());
    EXPECT_EQ(floats, (std::array<GLfloat, 4>{0, 0, 0, 1}));
}

TEST_F(SamplerTest, OutOfRangeValuesAreLoggedAndStillApplied)
{
    RenderSamplerDesc desc = RenderSamplerDesc::makeDefault();
    desc.mipLodBias = -1.0f;
    auto biased = handle(device().createSampler(desc));
    EXPECT_EQ(log().count("Assertion failed [desc.mipLodBias >= 0.0f] : "), 1);
    EXPECT_EQ(floatParameter(gl(biased), GL_TEXTURE_LOD_BIAS), -1.0f);

    // A border colour outside the six must not index past the colour tables.
    desc = RenderSamplerDesc::makeDefault();
    desc.borderColor = static_cast<Border>(9);
    auto unknown = handle(device().createSampler(desc));
    EXPECT_EQ(log().count("unknown border colour, transparent black is used"), 1);
    std::array<GLfloat, 4> border{-1, -1, -1, -1};
    glGetSamplerParameterfv(gl(unknown), GL_TEXTURE_BORDER_COLOR, border.data());
    EXPECT_EQ(border, (std::array<GLfloat, 4>{0, 0, 0, 0}));

    if (gl33()) {
        desc = RenderSamplerDesc::makeDefault();
        desc.addressModeV = Wrap::MirrorClampToEdge;
        // Mirrored clamping entered core GL with 4.4, so a 3.3 context has to log the broken
        // condition; problems are announced before the call that causes them.
        expectProblems();
        auto mirrored = handle(device().createSampler(desc));
        EXPECT_EQ(log().count("Assertion failed [hasVersion(4, 4) || (desc.addressModeV != "
                              "RenderSamplerWrapModeEnum::MirrorClampToEdge)] : "),
            1);
    }
}

TEST(SamplerDescTest, EqualityIgnoresTheLevelCountAndNeverMatchesNaN)
{
    RenderSamplerDesc a = RenderSamplerDesc::makeDefault();
    RenderSamplerDesc b = a;
    // The level count is left out of equality although it takes part in choosing the minification
    // filter, so equal descriptions need not give identical samplers.
    b.mipLevels = 8;
    EXPECT_EQ(a, b);
    b.unnormalizedCoordinates = true;
    EXPECT_NE(a, b);
    // NaN makes a description unequal even to itself, so a lookup by equality would never find it.
    a.mipMaxLod = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(a, a);
}

} // namespace
} // namespace tarn::_3d::test
