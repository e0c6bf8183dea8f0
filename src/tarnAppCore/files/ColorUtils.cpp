#include "tarnAppCore/files/ColorUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <QString>
#include <QStringList>

namespace tarn::app {

namespace {

// The hue QColor accepts: -1 (no hue) or from 0 up to, not including, 1.
qreal validHue(qreal hue)
{
    if (hue < 0.0)
        return -1.0;
    return std::min(hue, std::nextafter(qreal(1.0), qreal(0.0)));
}

qreal unit(qreal value)
{
    return std::clamp(value, qreal(0.0), qreal(1.0));
}

// One channel of a key gradient at a position: linear between the neighbouring keys, held at the
// first and last key's value before and after them. The keys are sorted by position.
double sampleChannel(const std::vector<ColorUtils::ColorKey>& keys, int channel, double position)
{
    auto component = [channel](const QColor& color) -> double {
        switch (channel) {
        case 0:
            return color.redF();
        case 1:
            return color.greenF();
        case 2:
            return color.blueF();
        default:
            return color.alphaF();
        }
    };
    if (keys.empty())
        return 0.0;
    if (position <= keys.front().position)
        return component(keys.front().color);
    if (position >= keys.back().position)
        return component(keys.back().color);
    // The first key behind the position; the one before it is at or in front of it, so the span
    // between the two is never empty.
    const auto next = std::upper_bound(keys.begin(), keys.end(), position,
                                       [](double p, const ColorUtils::ColorKey& key) { return p < key.position; });
    const auto previous = std::prev(next);
    const double span = static_cast<double>(next->position) - previous->position;
    const double t = (position - previous->position) / span;
    return component(previous->color) * (1.0 - t) + component(next->color) * t;
}

} // namespace

std::size_t ColorUtils::mColorIndex = 0;

void ColorUtils::reset()
{
    mColorIndex = 0;
}

glm::vec4 ColorUtils::nextColor()
{
    const glm::vec4 color = OBJECT_GROUP_COLORS[mColorIndex % OBJECT_GROUP_COLORS.size()];
    mColorIndex = (mColorIndex + 1) % OBJECT_GROUP_COLORS.size();
    return color;
}

QColor ColorUtils::randomQColor(bool bright, unsigned seed)
{
    std::seed_seq sequence{static_cast<std::uint32_t>(seed)};
    std::mt19937 generator(sequence);
    int components[3];
    for (int& component : components)
        component = static_cast<int>(generator() & 0xFFu);
    if (bright)
        components[generator() % 3] = 255;
    return QColor(components[0], components[1], components[2]);
}

glm::vec3 ColorUtils::randomColor(bool bright, unsigned seed)
{
    const QColor color = randomQColor(bright, seed);
    return {static_cast<float>(color.red()) / 255.0f, static_cast<float>(color.green()) / 255.0f,
            static_cast<float>(color.blue()) / 255.0f};
}

DynamicArray<QColor> ColorUtils::createQColorGradient(const DynamicArray<ColorKey>& keys, std::size_t steps)
{
    std::vector<ColorKey> sorted(keys.begin(), keys.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ColorKey& a, const ColorKey& b) { return a.position < b.position; });
    DynamicArray<QColor> colors;
    colors.reserve(steps);
    for (std::size_t i = 0; i < steps; ++i) {
        // Sampled on a time base of 10000 units, as the legend's colour maps always were.
        const double time =
            steps > 1 ? std::floor(static_cast<double>(i) / static_cast<double>(steps - 1) * 10000.0) : 0.0;
        const double position = time / 10000.0;
        colors.push_back(QColor::fromRgbF(unit(sampleChannel(sorted, 0, position)),
                                          unit(sampleChannel(sorted, 1, position)),
                                          unit(sampleChannel(sorted, 2, position)),
                                          unit(sampleChannel(sorted, 3, position)))
                             .toRgb());
    }
    return colors;
}

DynamicArray<QColor> ColorUtils::createQColorGradient(const QColor& from, const QColor& to, std::size_t steps)
{
    DynamicArray<QColor> colors;
    if (steps == 0)
        return colors;
    if (steps == 1) {
        colors.push_back(from.toRgb());
        return colors;
    }
    qreal fromHue = 0, fromSaturation = 0, fromValue = 0, fromAlpha = 0;
    qreal toHue = 0, toSaturation = 0, toValue = 0, toAlpha = 0;
    from.getHsvF(&fromHue, &fromSaturation, &fromValue, &fromAlpha);
    to.getHsvF(&toHue, &toSaturation, &toValue, &toAlpha);
    // A grey has no hue (-1): it takes the other colour's, so that the mix never leaves the range
    // of hues (its saturation is 0, so the grey itself looks the same).
    if (fromHue < 0.0)
        fromHue = toHue;
    if (toHue < 0.0)
        toHue = fromHue;
    colors.reserve(steps);
    const float step = 1.0f / static_cast<float>(steps - 1);
    for (std::size_t i = 0; i < steps; ++i) {
        const qreal t = static_cast<qreal>(static_cast<float>(i) * step);
        auto mix = [t](qreal a, qreal b) { return a * (1.0 - t) + b * t; };
        colors.push_back(QColor::fromHsvF(validHue(mix(fromHue, toHue)), unit(mix(fromSaturation, toSaturation)),
                                          unit(mix(fromValue, toValue)), unit(mix(fromAlpha, toAlpha)))
                             .toRgb());
    }
    return colors;
}

DynamicArray<glm::vec4> ColorUtils::ArrayQColorToVectorColor(const DynamicArray<QColor>& colors)
{
    DynamicArray<glm::vec4> vectors;
    vectors.reserve(colors.size());
    for (const QColor& color : colors)
        vectors.push_back(glm::vec4(static_cast<float>(color.redF()), static_cast<float>(color.greenF()),
                                    static_cast<float>(color.blueF()), static_cast<float>(color.alphaF())));
    return vectors;
}

QColor ColorUtils::uint32ToQColor(std::uint32_t argb)
{
    return QColor::fromRgba(argb);
}

glm::vec4 ColorUtils::uint32ToColorVector(std::uint32_t argb)
{
    auto byte = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
    return {byte(16), byte(8), byte(0), byte(24)};
}

glm::vec4 ColorUtils::alphaColorVector(const glm::vec3& rgb, float alpha)
{
    return {rgb, alpha};
}

bool ColorUtils::isColorBright(const QColor& color)
{
    return 0.299 * color.redF() + 0.587 * color.greenF() + 0.114 * color.blueF() > 0.5;
}

double ColorUtils::colorMetric(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

glm::vec3 ColorUtils::colorFromHexName(const QString& name)
{
    QColor color;
    color.setNamedColor(name);
    if (!color.isValid())
        return {0.0f, 0.0f, 0.0f};
    return {static_cast<float>(color.red()) / 255.0f, static_cast<float>(color.green()) / 255.0f,
            static_cast<float>(color.blue()) / 255.0f};
}

std::string ColorUtils::colorCodeFromColor(const std::string& text)
{
    QColor wanted;
    wanted.setNamedColor(QString::fromStdString(text));
    qreal h = 0, s = 0, l = 0;
    wanted.getHslF(&h, &s, &l);
    double best = std::numeric_limits<double>::max();
    QString bestName;
    for (const QString& name : QColor::colorNames()) {
        qreal nh = 0, ns = 0, nl = 0;
        QColor(name).getHslF(&nh, &ns, &nl);
        const double distance = colorMetric({nh, ns, nl}, {h, s, l});
        if (distance < best) {
            best = distance;
            bestName = name;
        }
    }
    return bestName.toStdString();
}

} // namespace tarn::app
