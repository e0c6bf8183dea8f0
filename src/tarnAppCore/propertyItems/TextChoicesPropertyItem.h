#pragma once

#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"

namespace tarn::app {

// A choice whose bound value is the chosen entry's text (the name of a stored setting, for
// example): the source is a string constant, and the selection follows the text.
class TextChoicesPropertyItem : public ChoicesPropertyItem {
    Q_OBJECT
public:
    TextChoicesPropertyItem(QObject* parent, UIComboBoxType comboType);

    // Selects the entry whose text is the bound text (none: the selection is cleared).
    void setIndexFromBinding() override;
    // Writes the entry's text (UTF-8) into the source and through the binding.
    void setValueInternal(const EnumInternalData& entry) override;
};

} // namespace tarn::app
