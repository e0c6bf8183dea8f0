/*
 * Carries a key combination from the capture dialog's events into the keyboard handler's bindings.
 * Key presses gather the key and its modifiers, the release judges the combination, and accepting
 * it moves the key to this item's action; the validity flag hands the release's verdict to the
 * accept step. Nothing is bound before that step. After init the item also listens to the handler,
 * so that a change made through another item reaches its value text.
 */
#include "tarnAppCore/propertyItems/KeyInputPropertyItem.h"

#include <algorithm>

#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/settings/KeyboardSettings.h"

namespace tarn::app {

namespace {

bool holds(const DynamicArray<TarnKeyboardKey>& keys, const TarnKeyboardKey& key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

KeyInputPropertyItem::KeyInputPropertyItem(QObject* parent) : PropertyItem(PropertyItemType::KeyInput, parent) {}

KeyInputPropertyItem::~KeyInputPropertyItem()
{
    // The connection refers to this item by address and must end before the item does. The handler
    // is called here, so it has to outlive the item.
    disconnectHandler();
}

void KeyInputPropertyItem::disconnectHandler()
{
    if (mKeyboard != nullptr)
        mKeyboard->bindingsChanged.disconnect<&KeyInputPropertyItem::onBindingsChanged>(this);
}

void KeyInputPropertyItem::init(KeyboardHandler& keyboard, KeyboardSettings* stored, TarnActionType action)
{
    // A second init may bring another handler; the old connection is dropped while mKeyboard still
    // points to the earlier one.
    disconnectHandler();
    mKeyboard = &keyboard;
    mStored = stored;
    mAction = action;
    const QString name = QString::fromStdString(TarnActionTypeToString(action));
    setName(name);
    setViewName(name);
    setValueFromSettings();
    setDialogText(QStringLiteral("Press a key for"));
    setKeyViewName(QStringLiteral("[") + name + QStringLiteral("]"));
    const TarnAction* record = keyboard.action(action);
    setEnabled(record != nullptr && record->modifiable);
    setKeyModified(keysDifferFromDefaults());
    keyboard.bindingsChanged.connect<&KeyInputPropertyItem::onBindingsChanged>(this);
}

void KeyInputPropertyItem::setValueFromSettings()
{
    const TarnAction* record = mKeyboard != nullptr ? mKeyboard->action(mAction) : nullptr;
    // Without a record the former value text stays.
    if (record == nullptr)
        return;
    QStringList texts;
    for (const TarnKeyboardKey& key : record->keys)
        texts << QString::fromStdString(key.getReadableKey());
    setValue(texts.join(QStringLiteral(", ")));
}

bool KeyInputPropertyItem::keysDifferFromDefaults() const
{
    const TarnAction* record = mKeyboard != nullptr ? mKeyboard->action(mAction) : nullptr;
    if (record == nullptr)
        return false;
    // Equal lengths are checked first, so the search below need only run one way. Order does not
    // count: keys A, B against defaults B, A are no difference.
    if (record->keys.size() != record->defaultKeys.size())
        return true;
    return std::any_of(record->keys.begin(), record->keys.end(),
                       [record](const TarnKeyboardKey& key) { return !holds(record->defaultKeys, key); });
}

void KeyInputPropertyItem::onBindingsChanged()
{
    // Another item took a key of this action, or gave one back.
    const QVariant before = value();
    setValueFromSettings();
    // The joined text stands for the keys here: when it is unchanged, the modified flag is left
    // alone.
    if (value() != before)
        setKeyModified(keysDifferFromDefaults());
}

void KeyInputPropertyItem::clear()
{
    // The key must go back to 0, since a later press of a modifier alone keeps whatever key is
    // held here.
    mKey = 0;
    mModifiers = 0;
    setKeyValid(false);
    setFormattedKeyText(QString());
    setErrorText(QString());
}

void KeyInputPropertyItem::OnKeyPressed(int key, int modifiers, const QString&)
{
    mModifiers = std::uint32_t(modifiers);
    // A modifier pressed alone updates mModifiers but never becomes the key. Ctrl and then S ends
    // as key S with Ctrl; pressing Shift alone afterwards keeps S and takes the new modifiers.
    if (key != 0 && !TarnKeyboardKey::isQtKeyModKey(std::uint32_t(key)))
        mKey = std::uint32_t(key);
    setFormattedKeyText(QString::fromStdString(TarnKeyboardKey::getKeyEventAsString(mKey, mModifiers, " + ")));
}

void KeyInputPropertyItem::OnKeyReleased()
{
    const TarnKeyboardKey candidate{candidateKey()};
    setErrorText(QString());
    const bool controlAndAlt = (mModifiers & Qt::ControlModifier) != 0 && (mModifiers & Qt::AltModifier) != 0;
    // A release before any real key was pressed, or with Ctrl and Alt both held, drops the whole
    // capture, so the dialog shows no half-finished combination.
    if (mKey == 0 || controlAndAlt) {
        clear();
        setKeyValid(false);
        return;
    }
    const TarnAction* own = mKeyboard != nullptr ? mKeyboard->action(mAction) : nullptr;
    // The item's own keys are checked before the general lookup, which would otherwise find this
    // same action and offer to replace its shortcut with itself.
    if (own != nullptr && holds(own->keys, candidate)) {
        setErrorText(QStringLiteral("Shortcut is already bound."));
        setKeyValid(false);
        return;
    }
    if (const TarnAction* other = mKeyboard != nullptr ? mKeyboard->action(candidate) : nullptr) {
        const QString name = QString::fromStdString(TarnActionTypeToString(other->type));
        // An action whose keys cannot be edited could never get the key back.
        if (!other->modifiable) {
            setErrorText(QStringLiteral("Shortcut is bound to\n[") + name +
                         QStringLiteral("]\nwhich cannot be changed."));
            setKeyValid(false);
            return;
        }
        // This text is a warning, not a refusal: the key still becomes valid below, and accepting
        // it takes the key from the other action.
        setErrorText(QStringLiteral("Shortcut is already bound to\n[") + name +
                     QStringLiteral("]\nPressing OK will replace this shortcut."));
    }
    setKeyValid(true);
}

void KeyInputPropertyItem::OnAcceptPressed()
{
    // Only a combination that the release judged valid is bound; otherwise accepting just clears
    // the capture.
    if (mKeyValid && mKeyboard != nullptr) {
        const TarnKeyboardKey candidate{candidateKey()};
        // The key moves: whichever action held it loses it, shown on a page or not, unless that
        // action's keys cannot be edited.
        if (const TarnAction* holder = mKeyboard->action(candidate); holder != nullptr && !holder->modifiable) {
            clear();
            return;
        }
        // The key is released before it is bound, so that it does not belong to two actions at
        // once.
        if (mKeyboard->action(candidate) != nullptr)
            mKeyboard->unboundKey(candidate);
        mKeyboard->boundKeyToAction(mAction, candidate);
        // The actions are stored as a whole, not just this one, because the other action may have
        // lost its key in the same step.
        if (mStored != nullptr)
            mStored->settings = mKeyboard->actions();
        setKeyModified(keysDifferFromDefaults());
        setValueFromSettings();
    }
    // This runs for a refused capture too, so the next one starts without a key, a text or an
    // error.
    clear();
}

void KeyInputPropertyItem::OnCancelPressed()
{
    clear();
}

void KeyInputPropertyItem::OnClearPressed()
{
    clear();
    if (mKeyboard != nullptr)
        mKeyboard->clearAction(mAction);
    setKeyModified(true);
    setValueFromSettings();
}

void KeyInputPropertyItem::OnResetPressed()
{
    if (mKeyboard != nullptr)
        mKeyboard->resetActionToDefault(mAction);
    setKeyModified(false);
    // Every item reads its keys again through the bindings' change.
    setValueFromSettings();
}

void KeyInputPropertyItem::setDialogText(const QString& text)
{
    // Like the setters below, this one stays silent when nothing changes, so listeners hear of
    // real changes only.
    if (text == mDialogText)
        return;
    mDialogText = text;
    Q_EMIT dialogTextChanged(text);
}

void KeyInputPropertyItem::setKeyViewName(const QString& text)
{
    if (text == mKeyViewName)
        return;
    mKeyViewName = text;
    Q_EMIT keyViewNameChanged(text);
}

void KeyInputPropertyItem::setFormattedKeyText(const QString& text)
{
    if (text == mFormattedKeyText)
        return;
    mFormattedKeyText = text;
    Q_EMIT formattedKeyTextChanged(text);
}

void KeyInputPropertyItem::setErrorText(const QString& text)
{
    if (text == mErrorText)
        return;
    mErrorText = text;
    Q_EMIT errorTextChanged(text);
}

void KeyInputPropertyItem::setKeyValid(bool valid)
{
    if (valid == mKeyValid)
        return;
    mKeyValid = valid;
    Q_EMIT isKeyValidChanged(valid);
}

void KeyInputPropertyItem::setKeyModified(bool modified)
{
    if (modified == mKeyModified)
        return;
    mKeyModified = modified;
    Q_EMIT isKeyModifiedChanged(modified);
}

} // namespace tarn::app
