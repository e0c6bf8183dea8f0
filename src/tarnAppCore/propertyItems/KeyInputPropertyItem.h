#pragma once

#include <cstdint>

#include <QString>

#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/settings/TarnAction.h"

namespace tarn::app {

class KeyboardHandler;
class KeyboardSettings;

// Edits the keyboard shortcuts of one action: its value is the readable text of every key bound
// to the action, joined by ", ". A capture dialog hands it the keys the user presses; a captured
// combination is checked against every action's bindings and, accepted, bound to the action,
// taken away first from any action that held it. Clear removes the action's keys, Reset gives
// back its default keys (taking them from other actions). The bindings live in the keyboard
// handler; an accepted key is written into the stored keyboard settings at once. Every item
// re-reads its value whenever the bindings change. GUI thread.
class KeyInputPropertyItem : public PropertyItem {
    Q_OBJECT
    Q_PROPERTY(QString dialogText READ dialogText NOTIFY dialogTextChanged)
    Q_PROPERTY(QString keyViewName READ keyViewName NOTIFY keyViewNameChanged)
    Q_PROPERTY(QString formattedKeyText READ formattedKeyText NOTIFY formattedKeyTextChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool isKeyValid READ isKeyValid NOTIFY isKeyValidChanged)
    Q_PROPERTY(bool isKeyModified READ isKeyModified NOTIFY isKeyModifiedChanged)

public:
    explicit KeyInputPropertyItem(QObject* parent = nullptr);
    ~KeyInputPropertyItem() override;

    // The keyboard handler holding the bindings, the stored settings that accepted keys are
    // written to (may be null) and the action; the item is enabled when the action is modifiable.
    void init(KeyboardHandler& keyboard, KeyboardSettings* stored, TarnActionType action);
    // The value becomes the action's keys (nothing without a handler or a record of the action).
    void setValueFromSettings();
    // Forgets the captured combination.
    void clear();

    // The dialog's key events (the text is not used).
    Q_INVOKABLE void OnKeyPressed(int key, int modifiers, const QString& text);
    Q_INVOKABLE void OnKeyReleased();
    Q_INVOKABLE void OnAcceptPressed();
    Q_INVOKABLE void OnCancelPressed();
    Q_INVOKABLE void OnClearPressed();
    Q_INVOKABLE void OnResetPressed();

    TarnActionType actionType() const { return mAction; }
    // The captured combination as one exact 64-bit code.
    std::uint64_t candidateKey() const { return TarnKeyboardKey::getKeyEventAsUInt64(mKey, mModifiers); }

    QString dialogText() const { return mDialogText; }
    QString keyViewName() const { return mKeyViewName; }
    QString formattedKeyText() const { return mFormattedKeyText; }
    QString errorText() const { return mErrorText; }
    bool isKeyValid() const { return mKeyValid; }
    bool isKeyModified() const { return mKeyModified; }
    void setDialogText(const QString& text);
    void setKeyViewName(const QString& text);
    void setFormattedKeyText(const QString& text);
    void setErrorText(const QString& text);
    void setKeyValid(bool valid);
    void setKeyModified(bool modified);

Q_SIGNALS:
    void dialogTextChanged(QString text);
    void keyViewNameChanged(QString text);
    void formattedKeyTextChanged(QString text);
    void errorTextChanged(QString text);
    void isKeyValidChanged(bool valid);
    void isKeyModifiedChanged(bool modified);

private:
    void onBindingsChanged();
    // The action's keys differ from its defaults: other lengths, or a key not among the defaults.
    bool keysDifferFromDefaults() const;
    void disconnectHandler();

    KeyboardHandler* mKeyboard = nullptr;
    KeyboardSettings* mStored = nullptr;
    TarnActionType mAction = TarnActionType::Not_set;
    std::uint32_t mModifiers = 0;
    std::uint32_t mKey = 0;
    bool mKeyValid = false;
    bool mKeyModified = false;
    QString mDialogText;
    QString mKeyViewName;
    QString mErrorText;
    QString mFormattedKeyText;
};

} // namespace tarn::app
