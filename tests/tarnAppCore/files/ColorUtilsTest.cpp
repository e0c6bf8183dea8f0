/*
 * Checks the colour helpers against literal results: a palette handed out in turn, seeded random
 * colours, packed integers and vectors, a brightness test, gradients and colour texts. The
 * palette's position lives on between static calls, so its test resets it before and after use.
 * The two kinds of gradient mix differently: colour keys are mixed in RGB, so red to blue passes
 * through purple, while a start and an end colour are mixed in HSV, so the same pair passes
 * through green.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <QColor>
#include <QString>

#include "tarnAppCore/files/ColorUtils.h"

namespace tarn::test {
namespace {

using app::ColorUtils;

TEST(ColorUtils, PaletteGoesRoundAfterMagenta)
{
    // Moves the palette on, so that the reset has something to undo even when this test runs
    // first.
    ColorUtils::nextColor();
    ColorUtils::reset();
    // Six colours and then red again: the seventh call must wrap round to the first entry.
    const glm::vec4 expected[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1},
                                  {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 0, 0, 1}};
    for (const glm::vec4& colour : expected)
        EXPECT_EQ(ColorUtils::nextColor(), colour);
    // The position is shared by the whole process, so it is put back for whoever asks next.
    ColorUtils::reset();
}

TEST(ColorUtils, SeededColoursAreTheSameOnEveryBuild)
{
    // The low bytes of the first outputs of mt19937 seeded through seed_seq{42}.
    const QColor fortyTwo = ColorUtils::randomQColor(false, 42);
    EXPECT_EQ(fortyTwo, ColorUtils::randomQColor(false, 42));
    // Fixed numbers, unlike the comparison of two calls, also catch a change of the generator or
    // of the seeding.
    EXPECT_EQ(fortyTwo, QColor(165, 4, 52));
    const glm::vec3 asVector = ColorUtils::randomColor(false, 42);
    // Both forms must come from the same draw: the vector holds the byte divided by 255, so red
    // 165 is about 0.647.
    EXPECT_FLOAT_EQ(asVector.r, fortyTwo.red() / 255.0f);
    EXPECT_FLOAT_EQ(asVector.b, fortyTwo.blue() / 255.0f);

    for (unsigned seed = 0; seed < 200; ++seed) {
        const glm::vec3 bright = ColorUtils::randomColor(true, seed);
        EXPECT_TRUE(bright.r == 1.0f || bright.g == 1.0f || bright.b == 1.0f) << seed;
        const QColor plain = ColorUtils::randomQColor(false, seed);
        const QColor lit = ColorUtils::randomQColor(true, seed);
        // Brightening sets one component to full and leaves the others.
        const int same = (plain.red() == lit.red()) + (plain.green() == lit.green()) + (plain.blue() == lit.blue());
        // Two is the least, not the exact number: when the raised component was already 255 in the
        // plain colour, all three match.
        EXPECT_GE(same, 2) << seed;
        EXPECT_EQ(lit.alpha(), 255);
    }
}

TEST(ColorUtils, PackedColoursAndVectors)
{
    // Read from the top byte down as alpha, red, green, blue: 0x80 is alpha 128, 0xFF is red 255,
    // the rest is 0.
    const QColor red = ColorUtils::uint32ToQColor(0x80FF0000u);
    EXPECT_EQ(red.red(), 255);
    EXPECT_EQ(red.green(), 0);
    EXPECT_EQ(red.alpha(), 128);
    const glm::vec4 vector = ColorUtils::uint32ToColorVector(0x80FF0000u);
    EXPECT_EQ(vector, glm::vec4(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    EXPECT_EQ(ColorUtils::alphaColorVector({0.1f, 0.2f, 0.3f}, 0.5f), glm::vec4(0.1f, 0.2f, 0.3f, 0.5f));
    // A QColor made without an alpha is opaque, so the first gives alpha 1; the explicit 0 of the
    // second must survive.
    const auto vectors = ColorUtils::ArrayQColorToVectorColor({QColor(0, 0, 255), QColor(255, 255, 255, 0)});
    ASSERT_EQ(vectors.size(), 2u);
    EXPECT_EQ(vectors[0], glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(vectors[1], glm::vec4(1, 1, 1, 0));
    // The distance is Euclidean: the square root of 9 + 16 + 0.
    EXPECT_DOUBLE_EQ(ColorUtils::colorMetric({0, 0, 0}, {3, 4, 0}), 5.0);
}

TEST(ColorUtils, BrightnessWeighsTheComponents)
{
    struct Case {
        QColor color;
        bool bright;
    };
    // The two greys put the limit between 127 and 128. Pure green is bright while pure red and
    // pure blue are not, which a plain average could not give: it is 85 for all three.
    const Case cases[] = {{QColor(255, 255, 0), true}, {QColor(0, 0, 255), false}, {QColor(0, 255, 0), true},
                          {QColor(255, 0, 0), false}, {QColor(128, 128, 128), true}, {QColor(127, 127, 127), false}};
    for (const Case& c : cases)
        EXPECT_EQ(ColorUtils::isColorBright(c.color), c.bright) << c.color.name().toStdString();
}

TEST(ColorUtils, KeyGradientsSampleEvenlyAndHoldTheEndKeys)
{
    const auto greys = ColorUtils::createQColorGradient(
        DynamicArray<ColorUtils::ColorKey>{{0.0f, Qt::black}, {1.0f, Qt::white}}, 3);
    ASSERT_EQ(greys.size(), 3u);
    EXPECT_EQ(greys[0], QColor(0, 0, 0));
    // Built from the same fraction and not from the byte 128, because QColor keeps 16 bits a
    // component and compares them all, and the two are stored as different values.
    EXPECT_EQ(greys[1], QColor::fromRgbF(0.5, 0.5, 0.5));
    EXPECT_EQ(greys[2], QColor(255, 255, 255));

    // Keys inside 0 to 1, given out of order: before the first and after the last the end keys hold.
    const auto held = ColorUtils::createQColorGradient(
        DynamicArray<ColorUtils::ColorKey>{{0.75f, Qt::blue}, {0.25f, Qt::red}}, 5);
    // The samples lie at 0, 0.25, 0.5, 0.75 and 1. The third is halfway between the keys, (0.5 -
    // 0.25) / 0.5 = 0.5, so half red and half blue.
    ASSERT_EQ(held.size(), 5u);
    EXPECT_EQ(held[0], QColor(Qt::red));
    EXPECT_EQ(held[1], QColor(Qt::red));
    EXPECT_EQ(held[2], QColor::fromRgbF(0.5, 0.0, 0.5));
    EXPECT_EQ(held[4], QColor(Qt::blue));

    EXPECT_TRUE(ColorUtils::createQColorGradient(DynamicArray<ColorUtils::ColorKey>{{0.0f, Qt::red}}, 0).empty());
    const auto one = ColorUtils::createQColorGradient(
        DynamicArray<ColorUtils::ColorKey>{{0.0f, Qt::red}, {1.0f, Qt::blue}}, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], QColor(Qt::red));
    // Without keys the length still follows the request, so callers may index the result as usual.
    const auto none = ColorUtils::createQColorGradient(DynamicArray<ColorUtils::ColorKey>{}, 2);
    ASSERT_EQ(none.size(), 2u);
    EXPECT_TRUE(none[1].isValid());
}

TEST(ColorUtils, TwoColourGradientsMixInHsv)
{
    // Red has hue 0 and blue 240, so the middle step gets 120.
    const auto redToBlue = ColorUtils::createQColorGradient(QColor(Qt::red), QColor(Qt::blue), 3);
    ASSERT_EQ(redToBlue.size(), 3u);
    EXPECT_EQ(redToBlue[0], QColor(Qt::red));
    EXPECT_EQ(redToBlue[1], QColor(Qt::green)) << "the hue is mixed as a number: halfway is green";
    EXPECT_EQ(redToBlue[2], QColor(Qt::blue));

    // One step is the start colour (no step width to divide by).
    const auto one = ColorUtils::createQColorGradient(QColor(Qt::red), QColor(Qt::blue), 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], QColor(Qt::red));
    EXPECT_TRUE(ColorUtils::createQColorGradient(QColor(Qt::red), QColor(Qt::blue), 0).empty());

    // Black and white have no hue: every step is still a valid colour of the other end's hue.
    const auto fromBlack = ColorUtils::createQColorGradient(QColor(Qt::black), QColor(Qt::red), 5);
    EXPECT_EQ(fromBlack[0], QColor(Qt::black));
    // Starts at 1 because black itself has no hue (Qt reports -1) and no step before it to compare
    // with.
    for (std::size_t i = 1; i < fromBlack.size(); ++i) {
        EXPECT_TRUE(fromBlack[i].isValid()) << i;
        EXPECT_EQ(fromBlack[i].hsvHue(), 0) << i;
        EXPECT_GT(fromBlack[i].value(), fromBlack[i - 1].value()) << i;
    }
    EXPECT_EQ(fromBlack[4], QColor(Qt::red));
    const auto toWhite = ColorUtils::createQColorGradient(QColor(Qt::blue), QColor(Qt::white), 3);
    EXPECT_TRUE(toWhite[1].isValid());
    // Mixing in white's hue of -1 would give 119.5, a green, so blue's 240 has to be kept.
    EXPECT_EQ(toWhite[1].hsvHue(), 240);
    EXPECT_EQ(toWhite[2], QColor(Qt::white));
}

TEST(ColorUtils, ColourTextsOfProfileFiles)
{
    EXPECT_EQ(ColorUtils::colorCodeFromColor("#ff0000"), "red");
    EXPECT_EQ(ColorUtils::colorCodeFromColor("#FFFFFF"), "white");
    EXPECT_EQ(ColorUtils::colorFromHexName("#00ff00"), glm::vec3(0, 1, 0));
    EXPECT_EQ(ColorUtils::colorFromHexName("navy"), glm::vec3(0, 0, 128 / 255.0f));
    // Text that names no colour gives black instead of an error, so a caller cannot tell it from a
    // real black.
    EXPECT_EQ(ColorUtils::colorFromHexName("no colour at all"), glm::vec3(0, 0, 0));
    EXPECT_EQ(ColorUtils::colorFromHexName(""), glm::vec3(0, 0, 0));
}

} // namespace
} // namespace tarn::test
