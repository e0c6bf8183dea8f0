/*
 * Routes each swatch colour, the first one included, through setColor, so the text colour is
 * settled along with it.
 */
#include "tarnAppCore/gcodePreview/GCodeLegendItem.h"

#include <utility>

#include "tarnAppCore/files/ColorUtils.h"

namespace tarn::app {

GCodeLegendItem::GCodeLegendItem(QObject& parent, QString label, QColor color)
    : GCodeLegendItem(parent, label, label, std::move(color))
{
}

GCodeLegendItem::GCodeLegendItem(QObject& parent, QString name, QString label, QColor color)
    : QObject(&parent), mName(std::move(name)), mLabel(std::move(label)), mLabelColor(Qt::white)
{
    // The label colour has to start as white, because setColor leaves other text colours than
    // black and white alone.
    setColor(color);
}

void GCodeLegendItem::setColor(const QColor& color)
{
    mColor = color;
    if (mLabelColor == QColor(Qt::black) || mLabelColor == QColor(Qt::white))
        mLabelColor = color.isValid() && ColorUtils::isColorBright(color) ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace tarn::app
