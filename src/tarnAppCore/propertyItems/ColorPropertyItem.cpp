/*
 * Turns the item's value into four floats on request and sets random colours through the ordinary
 * setters.
 */
#include "tarnAppCore/propertyItems/ColorPropertyItem.h"

#include <cstdlib>

#include <QColor>

#include "tarnAppCore/files/ColorUtils.h"
#include "tarnAppCore/propertyItems/QVariantHelper.h"

namespace tarn::app {

ColorPropertyItem::ColorPropertyItem(QObject* parent) : PropertyItem(PropertyItemType::Color, parent) {}

glm::vec4 ColorPropertyItem::asColorVector() const
{
    return QVariantHelper::toValue(value(), PropertyItemType::None).as<glm::vec4>();
}

void ColorPropertyItem::setRandomColor(bool alsoDefault)
{
    // Drawn once, so value and default get the same colour; the seed comes from std::rand and thus
    // follows the program's srand.
    const QColor colour = ColorUtils::randomQColor(true, static_cast<unsigned>(std::rand()));
    setValue(QVariant::fromValue(colour));
    if (alsoDefault)
        setDefaultValue(QVariant::fromValue(colour));
}

} // namespace tarn::app
