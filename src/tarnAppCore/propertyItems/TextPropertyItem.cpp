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
    // Shown as rich text, the texts of imported components and packs are escaped: none of their
    // own markup is shown, followed or fetched; a web link is the one anchor.
    QString shown = QString::fromStdString(text).toHtmlEscaped();
    if (isValidUrl(text))
        return QStringLiteral("<a href=\"%1\">%1</a>").arg(shown);
    return shown.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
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
