#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <QString>

#include "core/DynamicArray.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"

namespace tarn::app {

// A choice whose bound value is the chosen entry's text (the name of a stored setting, for
// example): the source is a string constant, and the selection follows the text. Entries may show
// a label and store a text of their own (an area type shown as "Support perimeter" stores
// "SupportPerimeter").
class TextChoicesPropertyItem : public ChoicesPropertyItem {
    Q_OBJECT
public:
    TextChoicesPropertyItem(QObject* parent, UIComboBoxType comboType);

    // The entries as pairs of the stored text and the label shown, in list order. An entry whose
    // text `offered` refuses is hidden: the list does not offer it, yet a bound value that holds
    // its text still selects it and shows its label.
    void setLabelledTexts(const DynamicArray<std::pair<std::string, QString>>& texts,
                          bool (*offered)(std::string_view text) = nullptr);

    // Selects the entry that stores the bound text (none: the selection is cleared).
    void setIndexFromBinding() override;
    // Writes the entry's stored text (UTF-8) into the source and through the binding.
    void setValueInternal(const EnumInternalData& entry) override;

protected:
    bool holdsEntry(const EnumInternalData& entry) const override;

private:
    // The text the entry stores: its label, unless labelled texts were given.
    std::string storedText(const EnumInternalData& entry) const;

    // The stored texts by entry value; empty while each entry stores its label.
    DynamicArray<std::string> mStoredTexts;
};

} // namespace tarn::app
