/*
 * Holds the options of an editable text and decides whether an entered text becomes the value.
 * requestValidate stores or refuses the text and returns the outcome. onEnterPressed stores
 * nothing and only passes an outcome on as a signal.
 */
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"

namespace tarn::app {

EditableTextPropertyItem::EditableTextPropertyItem(QObject* parent) : TextPropertyItem(parent)
{
    setType(PropertyItemType::EditableText);
}

void EditableTextPropertyItem::setUseWordWrap(bool wrap)
{
    if (wrap == mUseWordWrap)
        return;
    mUseWordWrap = wrap;
    Q_EMIT useWordWrapChanged(wrap);
}

void EditableTextPropertyItem::setValidated(bool validated)
{
    if (validated == mValidated)
        return;
    mValidated = validated;
    Q_EMIT validatedChanged(validated);
}

QString EditableTextPropertyItem::text() const
{
    return value().toString();
}

QVariant EditableTextPropertyItem::displayValue(int componentIndex) const
{
    // The mask keeps the length in UTF-16 units: "abc" gives three bullets.
    if (mIsPassword)
        return QString(text().size(), QChar(0x2022));
    return TextPropertyItem::displayValue(componentIndex);
}

bool EditableTextPropertyItem::requestValidate(QVariant text)
{
    // A signal with a return value answers a default-constructed bool (false) without a receiver.
    if (mNeedsValidation && !Q_EMIT validateRequest(text))
        return false;
    // Naming the class calls PropertyItem's setter directly, past any override in between.
    PropertyItem::setValue(text);
    return true;
}

void EditableTextPropertyItem::onEnterPressed(bool isValid)
{
    Q_EMIT enterPressed(isValid);
}

} // namespace tarn::app
