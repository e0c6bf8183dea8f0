#include "tarnAppCore/handlers/KeyboardHandler.h"

#include <algorithm>

#include <QKeyEvent>

namespace tarn::app {

bool KeyboardHandler::isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: return false;
    }
}

std::uint32_t KeyboardHandler::modifierFlag(int key)
{
    switch (key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Meta: return Qt::MetaModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    default: return 0;
    }
}

void KeyboardHandler::onKeyPressEvent(QKeyEvent* event)
{
    if (event == nullptr || !mFocus || event->key() == Qt::Key_unknown || event->isAutoRepeat())
        return;
    if (isModifierKey(event->key()))
        updateKeyModFlags(event->key(), true);
    else
        addKeyToKeyBuffer(static_cast<Qt::Key>(event->key()));
}

void KeyboardHandler::onKeyReleaseEvent(QKeyEvent* event)
{
    if (event == nullptr || event->key() == Qt::Key_unknown || event->isAutoRepeat())
        return;
    if (isModifierKey(event->key()))
        updateKeyModFlags(event->key(), false);
    else
        removeKeyFromKeyBuffer(static_cast<Qt::Key>(event->key()));
}

void KeyboardHandler::setFocus(bool focus)
{
    mFocus = focus;
    if (!focus)
        mKeyBuffer.clear();
}

void KeyboardHandler::releaseAllPressedKeys()
{
    mKeyBuffer.clear();
    mKeyModFlags = 0;
}

void KeyboardHandler::updateKeyModFlags(int key, bool pressed)
{
    const std::uint32_t flag = modifierFlag(key);
    if (pressed)
        mKeyModFlags |= flag;
    else
        mKeyModFlags &= ~flag;
}

void KeyboardHandler::addKeyToKeyBuffer(Qt::Key key)
{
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
