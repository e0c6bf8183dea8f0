/*
 * Matches key presses and releases against the bindings and fires the signal of the action found.
 * mActions is the list that is edited, while the two maps are an index derived from it for
 * lookups; an edit must change both and then fire bindingsChanged. A key event first updates the
 * held keys and modifier flags, becomes one 64-bit code of key and modifiers, and reaches
 * handleKeyEvent, which weighs the focus flags before it fires. Releases are followed even without
 * the focus, so that no modifier stays held after the focus moves away.
 */
#include "tarnAppCore/handlers/KeyboardHandler.h"

#include <algorithm>

#include <QKeyEvent>

#include "core/log.h"

namespace tarn::app {

namespace {

std::string typeText(TarnActionType type)
{
    return type == TarnActionType::LAST_TarnActionType ? std::string("LAST_TarnActionType")
                                                         : std::to_string(static_cast<unsigned>(type));
}

bool holdsKey(const TarnAction& action, const TarnKeyboardKey& key)
{
    return std::find(action.keys.begin(), action.keys.end(), key) != action.keys.end();
}

// Whether a text field uses the key combination: every key without Control, Alt or Meta (typing,
// moving, deleting), the moving and deleting keys with any of them (word moves, selections), and
// Control (Shift too) with the letters of the editing commands: select all, copy, cut, paste,
// undo, redo and deleting to the line's end. A command bound to one of them never takes it from
// the field.
bool fieldUsesKeys(std::uint64_t code)
{
    const TarnKeyboardKey combination{code};
    const std::uint32_t modifiers = combination.modifiers();
    // Shift is not asked about, so Shift+A counts as typing.
    if ((modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0)
        return true;
    switch (combination.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
        return true;
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_K:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Y:
    case Qt::Key_Z:
        // One of the three modifiers is held here, so without Alt and Meta it is Control:
        // Control+Shift+Z is the field's, Control+Alt+Z is not.
        return (modifiers & (Qt::AltModifier | Qt::MetaModifier)) == 0;
    default:
        return false;
    }
}

} // namespace

KeyboardHandler::KeyboardHandler() : mSignals(std::vector<ActionSignal>(SignalCount)) {}

DynamicArray<TarnAction> KeyboardHandler::createDefaultSettings()
{
    return factoryKeyboardActions();
}

void KeyboardHandler::setSettings(const KeyboardSettings& settings)
{
    mActions.clear();
    for (const TarnAction& action : settings.settings) {
        if (!isActionType(action.type)) {
            log::error("The keyboard action of type {} names no action and is left out", typeText(action.type));
            continue;
        }
        mActions.push_back(action);
    }
    createKeyActionMapFromActions(mActions);
    bindingsChanged();
}

// The pointer leads into mActions and must not be kept past the next setSettings. Changing the
// keys through it leaves the maps behind, so edits go through the methods below.
TarnAction* KeyboardHandler::action(TarnActionType type)
{
    for (TarnAction& record : mActions)
        if (record.type == type)
            return &record;
    return nullptr;
}

const TarnAction* KeyboardHandler::action(TarnActionType type) const
{
    return const_cast<KeyboardHandler*>(this)->action(type);
}

const TarnAction* KeyboardHandler::action(const TarnKeyboardKey& key) const
{
    for (const TarnAction& record : mActions)
        if (holdsKey(record, key))
            return &record;
    return nullptr;
}

KeyboardHandler::ActionSignal& KeyboardHandler::getSignal(TarnActionType type)
{
    const auto index = static_cast<std::size_t>(type);
    if (index >= mSignals.size()) {
        log::error("Assertion failed [type < LAST_TarnActionType] : No signal for the keyboard action type {}",
                   typeText(type));
        return mUnusedSignal;
    }
    return mSignals[index];
}

TarnActionType KeyboardHandler::pressAction(std::uint64_t code) const
{
    const auto found = mKeyPressActionMap.find(code);
    return found != mKeyPressActionMap.end() ? found->second : TarnActionType::Not_set;
}

TarnActionType KeyboardHandler::releaseAction(std::uint64_t code) const
{
    const auto found = mKeyReleaseActionMap.find(code);
    return found != mKeyReleaseActionMap.end() ? found->second : TarnActionType::Not_set;
}

KeyboardHandler::ActionMap& KeyboardHandler::mapOf(TarnActionEventType type)
{
    return type == TarnActionEventType::KeyPress ? mKeyPressActionMap : mKeyReleaseActionMap;
}

void KeyboardHandler::addToActionMap(const TarnAction& action)
{
    ActionMap& map = mapOf(action.eventType);
    // emplace keeps an entry that is already there, so of two actions with the same key and event
    // type the one added first fires.
    for (const TarnKeyboardKey& key : action.keys) {
        // A code of no key and no modifier names no combination (a key that did not read).
        if (key.encodedKey != 0)
            map.emplace(key.encodedKey, action.type);
    }
}

void KeyboardHandler::removeFromActionMap(const TarnAction& action)
{
    ActionMap& map = mapOf(action.eventType);
    for (const TarnKeyboardKey& key : action.keys)
        map.erase(key.encodedKey);
}

void KeyboardHandler::createKeyActionMapFromActions(const DynamicArray<TarnAction>& actions)
{
    mKeyPressActionMap.clear();
    mKeyReleaseActionMap.clear();
    for (const TarnAction& record : actions)
        addToActionMap(record);
}

// The key is not taken from other actions: while another one of the same event type holds it in
// the map, that one goes on firing. Calling unboundKey first moves the key.
void KeyboardHandler::boundKeyToAction(TarnActionType type, const TarnKeyboardKey& key)
{
    TarnAction* record = action(type);
    if (record == nullptr)
        return;
    record->keys.push_back(key);
    addToActionMap(*record);
    bindingsChanged();
}

void KeyboardHandler::unboundKey(const TarnKeyboardKey& key)
{
    for (TarnAction& record : mActions)
        record.keys.erase(std::remove(record.keys.begin(), record.keys.end(), key), record.keys.end());
    mKeyPressActionMap.erase(key.encodedKey);
    mKeyReleaseActionMap.erase(key.encodedKey);
    bindingsChanged();
}

void KeyboardHandler::clearAction(TarnActionType type)
{
    TarnAction* record = action(type);
    if (record == nullptr)
        return;
    // The map entries are found through the record's keys, so this must come before the keys are
    // cleared.
    removeFromActionMap(*record);
    record->keys.clear();
    bindingsChanged();
}

void KeyboardHandler::resetActionToDefault(TarnActionType type)
{
    TarnAction* record = action(type);
    if (record == nullptr)
        return;
    // The default keys are first taken from whichever actions hold them now, or emplace would
    // leave them mapped there. The old keys then leave the map while the record still lists them.
    // Each unboundKey fires bindingsChanged, so a reset with two default keys fires it three
    // times, twice with the reset half done.
    const DynamicArray<TarnKeyboardKey> defaults = record->defaultKeys;
    for (const TarnKeyboardKey& key : defaults)
        unboundKey(key);
    removeFromActionMap(*record);
    record->keys = defaults;
    addToActionMap(*record);
    bindingsChanged();
}

void KeyboardHandler::resetAllActionsToDefault()
{
    for (TarnAction& record : mActions)
        record.keys = record.defaultKeys;
    createKeyActionMapFromActions(mActions);
    bindingsChanged();
}

bool KeyboardHandler::handleKeyEvent(TarnActionEventType type, std::uint64_t code, QKeyEvent* event)
{
    const ActionMap& map = mapOf(type);
    const auto found = map.find(code);
    if (found == map.end())
        return false;
    const TarnActionType action = found->second;
    // True when neither the view's focus nor the window's own commands let the action through; it
    // then needs a text field that has no use for it. SaveProject bound to Control+S fires from a
    // text field; bound to Control+C it does not, and the event is left untouched.
    const bool fromField = !mFocus && !(mWindowFocus && isWindowAction(action));
    if (fromField && !(mTextFieldFocus && isFieldCommand(action) && !fieldUsesKeys(code))
        && !(mUndoFieldFocus && isUndoAction(action)))
        return false;
    if (event != nullptr)
        event->accept();
    // Undo and redo leave the field to their command, which gives it the keyboard back.
    if (fromField && !isUndoAction(action))
        leavingField();
    getSignal(action)();
    return true;
}

void KeyboardHandler::onKeyPressEvent(QKeyEvent* event)
{
    if (event == nullptr || (!mFocus && !mWindowFocus && !mTextFieldFocus && !mUndoFieldFocus)
        || event->key() == Qt::Key_unknown || event->isAutoRepeat())
        return;
    const auto key = static_cast<Qt::Key>(event->key());
    std::uint32_t lookedUp = 0;
    // A modifier pressed after a key is looked up together with it: A held, then Shift, gives
    // Shift+A. With no key held the key part is 0, which lets a binding of modifiers alone match.
    if (isModifierKey(key)) {
        updateKeyModFlags(key, true);
        lookedUp = mKeyBuffer.empty() ? 0 : std::uint32_t(mKeyBuffer.back());
    } else {
        addKeyToKeyBuffer(key);
        lookedUp = std::uint32_t(key);
    }
    const std::uint64_t code = TarnKeyboardKey::getKeyEventAsUInt64(lookedUp, std::uint32_t(event->modifiers()));
    handleKeyEvent(TarnActionEventType::KeyPress, code, event);
}

void KeyboardHandler::onKeyReleaseEvent(QKeyEvent* event)
{
    // A release without the focus still lets go of its key: a modifier released while a field or
    // a popup had the focus is not held any more when the view gets it back.
    if (event == nullptr || event->key() == Qt::Key_unknown || event->isAutoRepeat())
        return;
    const auto key = static_cast<Qt::Key>(event->key());
    // The code is built before the held state changes, and from mKeyModFlags, since Qt's
    // modifiers() describes the time after the event: releasing Control while A is held must still
    // look up Control+A.
    const std::uint32_t last = mKeyBuffer.empty() ? 0 : std::uint32_t(mKeyBuffer.back());
    const std::uint64_t code = TarnKeyboardKey::getKeyEventAsUInt64(last, mKeyModFlags);
    if (isModifierKey(key))
        updateKeyModFlags(key, false);
    else
        removeKeyFromKeyBuffer(key);
    if (mFocus)
        handleKeyEvent(TarnActionEventType::KeyRelease, code, event);
}

void KeyboardHandler::setFocus(bool focus)
{
    mFocus = focus;
    // The modifier flags stay, as their releases are still followed without the focus.
    if (!focus)
        mKeyBuffer.clear();
}

// The focus flags are independent: no setter clears another, so the caller must reset the one that
// no longer holds.
void KeyboardHandler::setWindowFocus(bool focus)
{
    mWindowFocus = focus;
}

void KeyboardHandler::setTextFieldFocus(bool focus)
{
    mTextFieldFocus = focus;
}

void KeyboardHandler::setUndoFieldFocus(bool focus)
{
    mUndoFieldFocus = focus;
}

bool KeyboardHandler::isUndoAction(TarnActionType type)
{
    return type == TarnActionType::Undo || type == TarnActionType::Redo;
}

bool KeyboardHandler::isFieldCommand(TarnActionType type)
{
    switch (type) {
    case TarnActionType::NewProject:
    case TarnActionType::OpenProject:
    case TarnActionType::SaveProject:
    case TarnActionType::SaveProjectAs:
    case TarnActionType::ImportModel:
    case TarnActionType::ExportModel:
        return true;
    default:
        return false;
    }
}

bool KeyboardHandler::isWindowAction(TarnActionType type)
{
    switch (type) {
    case TarnActionType::Undo:
    case TarnActionType::Redo:
    case TarnActionType::FitSelectionToScreen:
    case TarnActionType::HomeTo:
        return true;
    default:
        return isFieldCommand(type);
    }
}

void KeyboardHandler::releaseAllPressedKeys()
{
    while (!mKeyBuffer.empty()) {
        // A key that onKeyReleaseEvent takes for a modifier or an unknown key would stay in the
        // buffer, and without the size check the loop would not end.
        const std::size_t before = mKeyBuffer.size();
        QKeyEvent release(QEvent::KeyRelease, int(mKeyBuffer.front()), Qt::KeyboardModifiers(int(mKeyModFlags)),
                          QString(), false, 1);
        onKeyReleaseEvent(&release);
        // Never stuck on a key that the release did not take away.
        if (mKeyBuffer.size() == before)
            mKeyBuffer.erase(mKeyBuffer.begin());
    }
    // Cleared last, because the release codes above are built from these flags.
    mKeyModFlags = 0;
}

void KeyboardHandler::updateKeyModFlags(Qt::Key key, bool pressed)
{
    // A key without a flag, such as Caps Lock, gives 0, and both branches then change nothing.
    const std::uint32_t flag = modifierFlag(key);
    if (pressed)
        mKeyModFlags |= flag;
    else
        mKeyModFlags &= ~flag;
}

void KeyboardHandler::addKeyToKeyBuffer(Qt::Key key)
{
    // A key stands in the buffer once, at the place of its first press, so back() is the newest
    // key still held.
    if (std::find(mKeyBuffer.begin(), mKeyBuffer.end(), key) == mKeyBuffer.end())
        mKeyBuffer.push_back(key);
}

void KeyboardHandler::removeKeyFromKeyBuffer(Qt::Key key)
{
    const auto found = std::find(mKeyBuffer.begin(), mKeyBuffer.end(), key);
    if (found != mKeyBuffer.end())
        mKeyBuffer.erase(found);
}

} // namespace tarn::app
