#pragma once

#include "tarnAppCore/propertyItems/PropertyItem.h"

namespace tarn::app {

// A read-only text (an empty text at construction); a web link shows as an anchor.
class TextPropertyItem : public PropertyItem {
    Q_OBJECT
public:
    explicit TextPropertyItem(QObject* parent = nullptr);

    // The text as rich text, escaped (markup in it shows as written, line breaks as breaks), or an
    // HTML anchor (target and label the text) when it is a web link. Throws
    // std::bad_any_cast when the value is no text, std::runtime_error without a value.
    // The component index is not used.
    QVariant displayValue(int componentIndex) const override;
    using PropertyItem::displayValue;
    // Takes the bound parameter's value as the dictionary formats it into the source (the target
    // keeps its value); nothing when the text is unchanged.
    void updateSourceFormatted();

Q_SIGNALS:
    void formattedValueChanged();
};

} // namespace tarn::app
