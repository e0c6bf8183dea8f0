#pragma once

#include <glm/vec4.hpp>

#include "tarnAppCore/propertyItems/PropertyItem.h"

namespace tarn::app {

// A colour, stored as four floats (red, green, blue, alpha, each 0 to 1) and shown as a QColor.
class ColorPropertyItem : public PropertyItem {
    Q_OBJECT
public:
    explicit ColorPropertyItem(QObject* parent = nullptr);

    // The value as the four floats; std::bad_any_cast when the value is no colour.
    glm::vec4 asColorVector() const;
    // Sets the value (and, when asked, the default) to a random opaque colour with one channel at
    // full intensity.
    void setRandomColor(bool alsoDefault);
};

} // namespace tarn::app
