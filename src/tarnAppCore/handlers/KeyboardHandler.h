#pragma once

#include <cstdint>

#include <Qt>

#include "core/DynamicArray.h"

class QKeyEvent;

namespace tarn::app {

// The keyboard state of the main window that mouse gestures read: the modifier keys held down now
// and whether the 3D view has the keyboard focus. Fed with the window's key presses and releases
// and with its focus changes; key events count only while the view has the focus. GUI thread.
class KeyboardHandler {
public:
    KeyboardHandler() = default;
    KeyboardHandler(const KeyboardHandler&) = delete;
    KeyboardHandler& operator=(const KeyboardHandler&) = delete;

    void onKeyPressEvent(QKeyEvent* event);
    void onKeyReleaseEvent(QKeyEvent* event);
    // False also forgets the held keys other than the modifiers.
    void setFocus(bool focus);
    // Forgets every held key and modifier: whatever opens something modal calls it first, as the
    // window then misses the releases.
    void releaseAllPressedKeys();

    bool hasFocus() const { return mFocus; }
    // The Qt modifier flags of the modifier keys held down.
    std::uint32_t keyModFlags() const { return mKeyModFlags; }
    const DynamicArray<Qt::Key>& heldKeys() const { return mKeyBuffer; }
    // The focus is on the view and the modifier is among the held ones.
    bool isHeld(Qt::KeyboardModifier modifier) const { return mFocus && (mKeyModFlags & modifier) != 0; }

    static bool isModifierKey(int key);
    // The modifier flag of a modifier key (none for Caps Lock, Num Lock and other keys).
    static std::uint32_t modifierFlag(int key);

private:
    void updateKeyModFlags(int key, bool pressed);
    void addKeyToKeyBuffer(Qt::Key key);
    void removeKeyFromKeyBuffer(Qt::Key key);

    std::uint32_t mKeyModFlags = 0;
    bool mFocus = true;
    DynamicArray<Qt::Key> mKeyBuffer;
};

} // namespace tarn::app
