#include "tarnAppCore/propertyItems/TextChoicesPropertyItem.h"

#include <spdlog/spdlog.h>

namespace tarn::app {

TextChoicesPropertyItem::TextChoicesPropertyItem(QObject* parent, UIComboBoxType comboType)
    : ChoicesPropertyItem(PropertyItemType::StringChoices, parent, comboType, false)
{ }

void TextChoicesPropertyItem::setIndexFromBinding()
{
    const auto* text = dynamic_cast<const TarnConstValue<std::string>*>(valueBinding().source());
    if (text != nullptr)
        setValue(enumListModel()->itemByViewName(text->get()));
}

void TextChoicesPropertyItem::setValueInternal(const EnumInternalData& entry)
{
    if (valueBinding().source() == nullptr)
        return;
    try {
        valueBinding().setSourceValue<std::string>(entry.viewName.toStdString());
    } catch (const std::bad_any_cast&) {
        spdlog::error(
            "Property item {}: its value does not take the text \"{}\"", describe(), entry.viewName.toStdString());
    }
}

} // namespace tarn::app
