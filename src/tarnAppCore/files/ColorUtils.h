#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <QColor>

#include "core/DynamicArray.h"

class QString;

namespace tarn::app {

// The palette handed out in turn to new items: red, green, blue, yellow, cyan, magenta.
inline constexpr std::array<glm::vec4, 6> OBJECT_GROUP_COLORS{
    glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f),
    glm::vec4(1.0f, 1.0f, 0.0f, 1.0f), glm::vec4(0.0f, 1.0f, 1.0f, 1.0f), glm::vec4(1.0f, 0.0f, 1.0f, 1.0f),
};

// The application's colour helpers: the palette of new items, reproducible colours from a seed,
// gradients for legends, conversions between QColor, packed ARGB and float vectors (components 0 to
// 1), and the colour texts of profile files ("#RRGGBB" or a colour name that Qt knows).
class ColorUtils {
public:
    // One key of a gradient: its position from 0 to 1 and its colour.
    struct ColorKey {
        float position = 0.0f;
        QColor color;
    };

    ColorUtils() = delete;

    // The palette starts again at red; called when a new project is made. GUI thread only, as
    // nextColor.
    static void reset();
    // The palette colour at the index, which then moves on (after magenta back to red).
    static glm::vec4 nextColor();

    // The colour drawn from the seed, the same on every build: red, green and blue are the low bytes
    // of the first three outputs of mt19937 seeded through a seed_seq of the one seed; when bright,
    // a fourth output picks the component (its value mod 3) that is set to full.
    static glm::vec3 randomColor(bool bright, unsigned seed);
    static QColor randomQColor(bool bright, unsigned seed);

    // The steps colours sampled evenly from position 0 to 1 along the keys, each channel linear
    // between neighbouring keys and held at the first and last key's value outside them.
    static DynamicArray<QColor> createQColorGradient(const DynamicArray<ColorKey>& keys, std::size_t steps);
    // The steps colours from one colour to the other, mixed in HSV; one step gives the start colour.
    static DynamicArray<QColor> createQColorGradient(const QColor& from, const QColor& to, std::size_t steps);
    static DynamicArray<glm::vec4> ArrayQColorToVectorColor(const DynamicArray<QColor>& colors);

    // The packed value read as 0xAARRGGBB.
    static QColor uint32ToQColor(std::uint32_t argb);
    static glm::vec4 uint32ToColorVector(std::uint32_t argb);
    static glm::vec4 alphaColorVector(const glm::vec3& rgb, float alpha);

    // Whether the weighted brightness 0.299 red + 0.587 green + 0.114 blue exceeds one half.
    static bool isColorBright(const QColor& color);
    // The Euclidean distance of two triples.
    static double colorMetric(const std::array<double, 3>& a, const std::array<double, 3>& b);

    // Red, green and blue of the named colour, each 8-bit component divided by 255; a text that
    // names no colour gives black (0, 0, 0).
    static glm::vec3 colorFromHexName(const QString& name);
    // The name, among Qt's named colours in the order Qt lists them, nearest to the colour the text
    // names (distance over hue, saturation and lightness; a later name must be strictly nearer).
    static std::string colorCodeFromColor(const std::string& text);

private:
    static std::size_t mColorIndex;
};

} // namespace tarn::app
