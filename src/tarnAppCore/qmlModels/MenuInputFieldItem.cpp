/*
 * Holds the state of a text field and of a label with a value, each setter storing first and then
 * signalling, and only on a change.
 */
#include "tarnAppCore/qmlModels/MenuInputFieldItem.h"

namespace tarn::app {

MenuInputFieldItem::MenuInputFieldItem(QObject& parent) : MenuItem(parent, MenuItemType::MenuItem_InputField) {}

void MenuInputFieldItem::setText(const QString& text)
{
    if (text == mText)
        return;
    mText = text;
    Q_EMIT textChanged(text);
}

void MenuInputFieldItem::setIsPasswordField(bool isPassword)
{
    if (isPassword == mIsPasswordField)
        return;
    mIsPasswordField = isPassword;
    Q_EMIT isPasswordFieldChanged(isPassword);
}

// Leaves mText as it is: what the user types reaches text() only if a listener or the view calls
// setText().
void MenuInputFieldItem::onInputEntered(const QString& text)
{
    Q_EMIT inputEntered(text);
}

void MenuInputFieldItem::onInputAccepted(const QString& text)
{
    Q_EMIT inputAccepted(text);
}

LabelValueMenuItem::LabelValueMenuItem(QObject& parent, MenuItemType type) : MenuItem(parent, type) {}

void LabelValueMenuItem::setValue(const QString& value)
{
    if (value == mValue)
        return;
    mValue = value;
    Q_EMIT valueChanged(value);
}

} // namespace tarn::app
