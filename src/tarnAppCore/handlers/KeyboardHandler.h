#pragma once

#include <cstdint>
#include <unordered_map>

#include <Qt>

#include "core/DynamicArray.h"
#include "core/Signal.h"
#include "tarnAppCore/settings/KeyboardSettings.h"
#include "tarnAppCore/settings/TarnAction.h"

class QKeyEvent;

namespace tarn::app {

// Turns the main window's key events into keyboard actions: it holds the bindings (a copy of the
// stored keyboard settings), one map from key code to action per event type, the non-modifier
// keys and the modifier flags held down, and one signal per action type, which the owners of the
// commands connect to. Key events count while the 3D view has the keyboard focus; while another
// control of the window has it (one that edits no text, outside any popup) the window's own
// commands still fire (isWindowAction), so that undo, saving or framing need no click in the view
// first, but none that acts on the scene's objects, its tools or its page (a key after a click on a
// panel never deletes, selects, moves or switches anything there); while a text field of the
// window has it, the commands that a text field has no use for fire (isFieldCommand: new, open,
// save, import, export) on keys the field does not use; in a field whose values are undo steps of
// the window (in the window or in a dialog) undo and redo fire as well (isUndoAction); every
// other key is the field's. A file command that fires from a text field first ends the field's
// editing (leavingField), so that the field takes or refuses what was typed before the command
// acts; undo and redo leave that to their command, which gives the field the keyboard back. A
// press that fires an action is accepted and does not reach the user interface. The held modifiers
// and the focus flag are also the modifier state of mouse gestures. GUI thread.
class KeyboardHandler {
public:
    using ActionSignal = Signal<void()>;
    static constexpr std::size_t SignalCount = 31;

    KeyboardHandler();
    KeyboardHandler(const KeyboardHandler&) = delete;
    KeyboardHandler& operator=(const KeyboardHandler&) = delete;

    // The factory bindings.
    static DynamicArray<TarnAction> createDefaultSettings();

    // Copies the actions and rebuilds the maps. An action whose type names no action (0, the end
    // marker 31 or beyond) is left out with an error naming it.
    void setSettings(const KeyboardSettings& settings);
    const DynamicArray<TarnAction>& actions() const { return mActions; }
    // The first record of the type, or of the records holding the key; null when none.
    TarnAction* action(TarnActionType type);
    const TarnAction* action(TarnActionType type) const;
    const TarnAction* action(const TarnKeyboardKey& key) const;
    // The signal of an action type (0 to 30); any other value logs an error and gets a signal
    // that is never fired.
    ActionSignal& getSignal(TarnActionType type);
    // The action the code fires on press or on release; Not_set when none.
    TarnActionType pressAction(std::uint64_t code) const;
    TarnActionType releaseAction(std::uint64_t code) const;

    // Editing the bindings (the keyboard settings page and its key items). Each ends with
    // bindingsChanged; an action type without a record changes nothing.
    void boundKeyToAction(TarnActionType type, const TarnKeyboardKey& key);
    void unboundKey(const TarnKeyboardKey& key);
    void clearAction(TarnActionType type);
    void resetActionToDefault(TarnActionType type);
    void resetAllActionsToDefault();
    // After every edit of the bindings, so that whatever shows them reads them again.
    Signal<void()> bindingsChanged;
    // Before a file command fires from a text field: the window ends the field's editing, as a
    // press outside it does.
    Signal<void()> leavingField;

    void onKeyPressEvent(QKeyEvent* event);
    void onKeyReleaseEvent(QKeyEvent* event);
    // False also forgets the held keys other than the modifiers.
    void setFocus(bool focus);
    // Another control of the window than the 3D view has the keyboard and edits no text.
    void setWindowFocus(bool focus);
    // A text field of the window (outside any popup) has the keyboard.
    void setTextFieldFocus(bool focus);
    // A text field whose values are undo steps of the window has the keyboard (in the window or
    // in a dialog).
    void setUndoFieldFocus(bool focus);
    // The actions that fire wherever the window's keyboard is: undo, redo, the framing of the view
    // (fit and home) and the file commands. Those that act on the scene's objects (select, copy,
    // cut, paste, delete), start its tools or switch its page fire only with the keyboard on the 3D
    // view, as do the focused control's own keys (Escape, Return and Tab) and the modifier gestures.
    static bool isWindowAction(TarnActionType type);
    // The actions that fire in a text field whose values are undo steps: undo and redo.
    static bool isUndoAction(TarnActionType type);
    // The window's commands that fire in any text field of the window: new, open, save, save as,
    // import and export, each on the keys bound to it that the field does not use (only those with
    // Control, Alt or Meta that no field edits with: a command bound to Control+C, Control+Left or
    // a plain letter leaves the field its key).
    static bool isFieldCommand(TarnActionType type);
    // Releases every held key, oldest first (release bindings fire), then forgets the modifiers:
    // whatever opens something modal calls it first, as the window then misses the releases.
    void releaseAllPressedKeys();

    bool hasFocus() const { return mFocus; }
    // The Qt modifier flags of the modifier keys held down.
    std::uint32_t keyModFlags() const { return mKeyModFlags; }
    const DynamicArray<Qt::Key>& heldKeys() const { return mKeyBuffer; }
    // The focus is on the view and the modifier is among the held ones.
    bool isHeld(Qt::KeyboardModifier modifier) const { return mFocus && (mKeyModFlags & modifier) != 0; }

    static bool isModifierKey(int key) { return TarnKeyboardKey::isQtKeyModKey(std::uint32_t(key)); }
    // The modifier flag of a modifier key (none for Caps Lock and other keys).
    static std::uint32_t modifierFlag(int key) { return TarnKeyboardKey::getQtKeyAsModFlag(std::uint32_t(key)); }

    // The steps of the operations above.
    void addToActionMap(const TarnAction& action);
    void removeFromActionMap(const TarnAction& action);
    void createKeyActionMapFromActions(const DynamicArray<TarnAction>& actions);
    void updateKeyModFlags(Qt::Key key, bool pressed);
    void addKeyToKeyBuffer(Qt::Key key);
    void removeKeyFromKeyBuffer(Qt::Key key);
    // Looks the code up in the map of the event type; when found and the focus lets it fire (the
    // view's focus: any action; another control's: a window action; a text field's: a field
    // command, and in an undoing field undo and redo), accepts the event (when given) and fires the
    // action, a file command from a text field after leavingField. Whether it fired.
    bool handleKeyEvent(TarnActionEventType type, std::uint64_t code, QKeyEvent* event);

private:
    using ActionMap = std::unordered_map<std::uint64_t, TarnActionType>;
    ActionMap& mapOf(TarnActionEventType type);

    std::uint32_t mKeyModFlags = 0;
    bool mFocus = true;
    bool mWindowFocus = false;
    bool mTextFieldFocus = false;
    bool mUndoFieldFocus = false;
    ActionMap mKeyPressActionMap;
    ActionMap mKeyReleaseActionMap;
    DynamicArray<TarnAction> mActions;
    DynamicArray<Qt::Key> mKeyBuffer;
    DynamicArray<ActionSignal> mSignals;
    // Handed out for a type outside 0 to 30; never fired.
    ActionSignal mUnusedSignal;
};

} // namespace tarn::app
