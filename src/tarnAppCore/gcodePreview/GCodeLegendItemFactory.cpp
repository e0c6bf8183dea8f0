/*
 * Turns a colouring type and its value range into legend rows, and such rows back into a colour
 * table. Segment and head rows take fixed colours by index, while the continuous types get 17
 * labelled rows coloured along a key gradient. Colours from the caller are then laid over the
 * first rows. createColorMap reads its colours from the rows, so these overrides reach the table
 * too.
 */
#include "tarnAppCore/gcodePreview/GCodeLegendItemFactory.h"

#include <array>
#include <cmath>
#include <limits>

#include <QStringList>

#include "slicer/paths/PolyId.h"
#include "tarnAppCore/gcodePreview/GCodeLegendItem.h"

namespace tarn::app {

namespace {

using Type = slicer::GCodeDataType;
using Keys = DynamicArray<ColorUtils::ColorKey>;

constexpr std::array<std::array<int, 3>, 23> fixedColors{{
    {255, 255, 0}, {255, 255, 255}, {239, 63, 80},   {20, 149, 190}, {121, 181, 0},  {189, 159, 83},
    {216, 47, 171}, {255, 0, 127},  {255, 85, 0},    {170, 136, 55}, {62, 167, 171}, {16, 102, 153},
    {85, 85, 127},  {80, 80, 80},   {153, 153, 153}, {0, 170, 0},    {170, 0, 127},  {204, 95, 222},
    {46, 160, 60},  {48, 48, 219},  {202, 205, 45},  {204, 113, 34}, {123, 123, 122},
}};
// Head rows T0 to T7 use entries 15 to 22, the last eight of the table, so one more head row
// without a new entry would get the random colour in fixedColor.
constexpr std::size_t firstHeadColor = 15;
constexpr int headRows = 8;

Keys keys(std::initializer_list<std::pair<float, std::array<int, 3>>> list)
{
    Keys out;
    for (const auto& [position, rgb] : list)
        out.push_back(ColorUtils::ColorKey{position, QColor(rgb[0], rgb[1], rgb[2])});
    return out;
}

const Keys& rainbow()
{
    static const Keys k = keys({{0.0f, {255, 0, 0}},
                                {0.2f, {255, 255, 0}},
                                {0.4f, {0, 255, 0}},
                                {0.6f, {0, 255, 255}},
                                {0.8f, {0, 0, 255}},
                                {1.0f, {255, 0, 255}}});
    return k;
}

const Keys& jet()
{
    static const Keys k = keys({{0.0f, {0, 0, 127}},
                                {0.125f, {0, 0, 255}},
                                {0.375f, {0, 255, 255}},
                                {0.625f, {255, 255, 0}},
                                {0.875f, {255, 0, 0}},
                                {1.0f, {127, 0, 0}}});
    return k;
}

const Keys& heat()
{
    static const Keys k = keys({{0.0f, {127, 0, 0}}, {0.25f, {255, 0, 0}}, {0.75f, {255, 255, 0}}, {1.0f, {255, 255, 127}}});
    return k;
}

// A bound in display units; the largest finite float passes unchanged.
float scaled(float value, float factor)
{
    // Multiplying the largest float by 1000 would overflow to infinity, and the row values
    // computed from it would not be finite. Ordinary bounds are scaled: 0.4 with factor 1000 gives
    // 400.
    if (value == std::numeric_limits<float>::max() || value == -std::numeric_limits<float>::max())
        return value;
    return value * factor;
}

} // namespace

QColor GCodeLegendItemFactory::fixedColor(std::size_t index)
{
    if (index < fixedColors.size())
        return QColor(fixedColors[index][0], fixedColors[index][1], fixedColors[index][2]);
    return ColorUtils::randomQColor(true, static_cast<unsigned>(index));
}

GCodeLegendItemFactory::Items GCodeLegendItemFactory::createItems_SegType(QObject& parent, const Labels& labels)
{
    Items items;
    const DynamicArray<std::string> names = slicer::PolyId::typeStrings();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto label = labels.find(names[i]);
        items.push_back(new GCodeLegendItem(parent, QString::fromStdString(names[i]),
                                            QString::fromStdString(label != labels.end() ? label->second : names[i]),
                                            fixedColor(i)));
    }
    return items;
}

GCodeLegendItemFactory::Items GCodeLegendItemFactory::createItems_Head(QObject& parent)
{
    Items items;
    for (int i = 0; i < headRows; ++i)
        items.push_back(new GCodeLegendItem(parent, QStringLiteral("T%1").arg(i),
                                            fixedColor(firstHeadColor + static_cast<std::size_t>(i))));
    return items;
}

GCodeLegendItemFactory::Items GCodeLegendItemFactory::createItems(QObject& parent, float min, float max, int count,
                                                                  const Keys& colorKeys, bool quadratic)
{
    Items items;
    if (count <= 0)
        return items;
    // Doubles keep the difference finite even when the bounds are the largest negative and
    // positive floats, where a float subtraction would overflow.
    const double a = min;
    const double b = max;
    const double n = count;
    // Dividing by n squared makes the last row, k = n, land on max: from 0 to 160 in 16 quadratic
    // steps the step is 0.625, so row 1 is 0.625, row 8 is 40 and row 16 is 160.
    const double step = quadratic ? (b - a) / (n * n) : (b - a) / n;
    const bool whole = b >= 100.0;
    const DynamicArray<QColor> colors = ColorUtils::createQColorGradient(colorKeys, static_cast<std::size_t>(count) + 1);
    // Whole numbers from 100 up; rows closer than that (the first ones of a quadratic spacing)
    // get as many decimals as keep neighbouring labels apart, all rows alike.
    QStringList labels;
    // From 0 to 100 in 16 quadratic steps, row 1 is 0.390625 and rounds to "0" like row 0, so a
    // second pass writes "0.0" and "0.4". A max below 100 starts at three decimals and gets one
    // pass, whether or not its labels differ.
    for (int decimals = whole ? 0 : 3; labels.isEmpty() || decimals <= 3; ++decimals) {
        labels.clear();
        bool apart = true;
        for (int i = 0; i <= count; ++i) {
            const double k = i;
            const double value = quadratic ? a + k * k * step : a + k * step;
            labels.push_back(QString::number(decimals == 0 ? std::round(value) : value, 'f', decimals));
            apart = apart && (i == 0 || labels[i] != labels[i - 1]);
        }
        // With equal bounds no precision can separate the labels, so the loop stops at once and
        // 200 to 200 reads "200" rather than "200.000".
        if (apart || min == max)
            break;
    }
    for (int i = 0; i <= count; ++i)
        items.push_back(new GCodeLegendItem(parent, labels[i], colors[static_cast<std::size_t>(i)]));
    return items;
}

GCodeLegendItemFactory::Items GCodeLegendItemFactory::createItems(Type type, QObject& parent, float min, float max,
                                                                  const DynamicArray<glm::vec3>& colors,
                                                                  const Labels& labels)
{
    Items items;
    switch (type) {
    case Type::SegmentType:
        items = createItems_SegType(parent, labels);
        break;
    // Width and thickness are scaled by 1000 and fan speed by 100 to fit the units createHeader
    // prints, so a fan value of 0.5 shows as 50.
    case Type::ExtrusionWidth:
        items = createItems(parent, scaled(min, 1000.0f), scaled(max, 1000.0f), continuousIntervals, rainbow(), false);
        break;
    case Type::ExtrusionThickness:
        items = createItems(parent, scaled(min, 1000.0f), scaled(max, 1000.0f), continuousIntervals, jet(), false);
        break;
    // Speed is the one type with quadratic spacing, which gives low speeds more rows.
    // createColorMap squares its positions to match, so the two must change together.
    case Type::Speed:
        items = createItems(parent, min, max, continuousIntervals, jet(), true);
        break;
    case Type::ExtrusionRate:
        items = createItems(parent, min, max, continuousIntervals, rainbow(), false);
        break;
    case Type::FanSpeed:
        items = createItems(parent, scaled(min, 100.0f), scaled(max, 100.0f), continuousIntervals, jet(), false);
        break;
    case Type::Temperature:
        items = createItems(parent, min, max, continuousIntervals, heat(), false);
        break;
    case Type::ActiveHead:
        items = createItems_Head(parent);
        break;
    default:
        return items;
    }
    for (std::size_t i = 0; i < colors.size() && i < items.size(); ++i) {
        const glm::vec3& c = colors[i];
        // The cast drops the fraction, so 0.5 gives 127, while 1.002 still gives 255 and passes
        // the range check.
        const auto channel = [](float v) { return static_cast<int>(v * 255.0f); };
        const int r = channel(c.r);
        const int g = channel(c.g);
        const int b = channel(c.b);
        const bool valid = std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && r >= 0 && r <= 255
                           && g >= 0 && g <= 255 && b >= 0 && b <= 255;
        // One bad channel makes the whole colour invalid; the row stays in place, with an invalid
        // swatch colour and a white label.
        items[i]->setColor(valid ? QColor(r, g, b) : QColor());
    }
    return items;
}

QString GCodeLegendItemFactory::createHeader(Type type)
{
    switch (type) {
    case Type::SegmentType:
        return QStringLiteral("SEGMENT");
    case Type::ExtrusionWidth:
        return QString::fromUtf8("EXTRUSION WIDTH [\u03bcm]");
    case Type::ExtrusionThickness:
        return QString::fromUtf8("EXTRUSION THICKNESS [\u03bcm]");
    case Type::Speed:
        return QStringLiteral("SPEED [mm/s]");
    case Type::ExtrusionRate:
        return QStringLiteral("EXTRUSION RATE [mm/s]");
    case Type::FanSpeed:
        return QStringLiteral("FAN SPEED [%]");
    case Type::Temperature:
        return QString::fromUtf8("TEMPERATURE [\u00b0C]");
    case Type::ActiveHead:
        return QStringLiteral("HEAD");
    }
    return {};
}

DynamicArray<glm::vec4> GCodeLegendItemFactory::createColorMap(Type type, const Items& items)
{
    DynamicArray<QColor> colors;
    switch (type) {
    case Type::SegmentType:
    case Type::ActiveHead:
        // Entry i is row i of the list passed in, so rows dropped beforehand shift the entries
        // that follow them.
        for (const GCodeLegendItem* item : items)
            colors.push_back(item->color());
        break;
    case Type::ExtrusionWidth:
    case Type::ExtrusionThickness:
    case Type::Speed:
    case Type::ExtrusionRate:
    case Type::FanSpeed:
    case Type::Temperature: {
        if (items.empty())
            break;
        Keys gradient;
        // A single row would give 0 / 0, so the divisor is 1 and the row sits at position 0.
        const double last = items.size() > 1 ? static_cast<double>(items.size() - 1) : 1.0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const double t = static_cast<double>(i) / last;
            // Positions follow the value, not the row number: of 17 speed rows, row 8 has t = 0.5
            // but its value lies a quarter of the way from min to max, so its key goes to 0.25.
            const double position = type == Type::Speed ? t * t : t;
            gradient.push_back(ColorUtils::ColorKey{static_cast<float>(position), items[i]->color()});
        }
        colors = ColorUtils::createQColorGradient(gradient, colorTableSize);
        break;
    }
    default:
        break;
    }
    DynamicArray<glm::vec4> table = ColorUtils::ArrayQColorToVectorColor(colors);
    // Always a full table, so no coordinate samples past it.
    const glm::vec4 padding = table.empty() ? glm::vec4(0.0f) : table.back();
    if (table.size() > colorTableSize)
        table.container().resize(colorTableSize);
    while (table.size() < colorTableSize)
        table.push_back(padding);
    return table;
}

void GCodeLegendItemFactory::destroyItems(Items& items)
{
    // Deleting a row also takes it off its QObject parent's list of children, so the parent does
    // not delete it again.
    for (GCodeLegendItem* item : items)
        delete item;
    items.clear();
}

} // namespace tarn::app
