#pragma once

#include <string>

#include <glm/vec3.hpp>

class QString;

namespace tarn::app {

// Colour texts of profile files ("#RRGGBB" or a colour name that Qt knows) as the colours and colour
// codes of filament templates.
class ColorUtils {
public:
    ColorUtils() = delete;

    // Red, green and blue of the named colour, each 8-bit component divided by 255; a text that
    // names no colour gives black (0, 0, 0).
    static glm::vec3 colorFromHexName(const QString& name);
    // The name, among Qt's named colours in the order Qt lists them, nearest to the colour the text
    // names (distance over hue, saturation and lightness; a later name must be strictly nearer).
    static std::string colorCodeFromColor(const std::string& text);
};

} // namespace tarn::app
