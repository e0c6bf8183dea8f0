#include "tarnAppCore/propertyItems/TextPropertyItem.h"

#include <string>

#include "core/StringUtils.h"
#include "tarnAppCore/propertyItems/PropertyValueFormatter.h"
#include "tarnAppCore/propertyItems/QVariantHelper.h"

namespace tarn::app {

TextPropertyItem::TextPropertyItem(QObject* parent) : PropertyItem(PropertyItemType::Text, parent) {}

QVariant TextPropertyItem::displayValue(int) const
{
    const std::string text = valueBinding().sourceValue().as<std::string>();
    if (isValidUrl(text))
        return QString::fromStdString(formattedUrl(text, text));
    return QString::fromStdString(text);
}

void TextPropertyItem::updateSourceFormatted()
{
    PropertyValueFormatter* formatter = PropertyValueFormatter::installed();
    const QString text =
        formatter != nullptr ? QString::fromStdString(formatter->valueToFormattedString(*this)) : QString();
    if (QVariant(text) == value())
        return;
    if (valueBinding().source() != nullptr)
        valueBinding().source()->setValue(QVariantHelper::toValue(text, type()));
    Q_EMIT valueChanged(text);
    setResetAllowed(QVariant(text) != defaultValue());
}

} // namespace tarn::app
