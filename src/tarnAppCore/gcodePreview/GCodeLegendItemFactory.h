#pragma once

#include <map>
#include <string>

#include <QString>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/DynamicArray.h"
#include "slicer/printer/PreviewValues.h"
#include "tarnAppCore/files/ColorUtils.h"

class QObject;

namespace tarn::app {

class GCodeLegendItem;

// The rows of the G-code legend by colouring type, their colours, the header and the colour table
// the tool paths sample.
class GCodeLegendItemFactory {
public:
    using Items = DynamicArray<GCodeLegendItem*>;
    // The labels of segment types (polygon type names) as the legend shows them.
    using Labels = std::map<std::string, std::string>;
    static constexpr int continuousIntervals = 16;
    static constexpr std::size_t colorTableSize = 256;

    GCodeLegendItemFactory() = delete;

    // The rows of a colouring type for the range (in the quantity's own units), with the given
    // colours replacing those of the first rows; segment types show their labels.
    static Items createItems(slicer::GCodeDataType type, QObject& parent, float min, float max,
                             const DynamicArray<glm::vec3>& colors, const Labels& labels = {});
    // One row per polygon type, named by the type and showing its label (the name without one).
    static Items createItems_SegType(QObject& parent, const Labels& labels = {});
    static Items createItems_Head(QObject& parent);
    // count + 1 rows from min to max, linear or quadratic, coloured along the keys.
    static Items createItems(QObject& parent, float min, float max, int count,
                             const DynamicArray<ColorUtils::ColorKey>& keys, bool quadratic);
    static QString createHeader(slicer::GCodeDataType type);
    // The table for the renderer, always 256 entries (an unknown type gives transparent black): the
    // fixed-colour types one entry per row, padded with the last row's colour; the continuous types
    // the rows' gradient.
    static DynamicArray<glm::vec4> createColorMap(slicer::GCodeDataType type, const Items& items);
    static void destroyItems(Items& items);

    // The fixed colour of row i of the segment and head legends.
    static QColor fixedColor(std::size_t index);
};

} // namespace tarn::app
