#pragma once

#include <cstdint>
#include <string>

#include "core/DynamicArray.h"
#include "reflection/EnumNames.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"

namespace tarn::app {

// What a keyboard action does. LAST_TarnActionType marks the end (one past the last action) and is
// named so that it is written and read like the others.
enum class TarnActionType : std::uint16_t {
    Not_set = 0,
    Escape = 1,
    SelectAll = 2,
    DeselectAll = 3,
    Copy = 4,
    Paste = 5,
    Cut = 6,
    Delete = 7,
    FitSelectionToScreen = 8,
    HomeTo = 9,
    SetFocusToActiveTool = 10,
    Undo = 11,
    Redo = 12,
    NewProject = 13,
    OpenProject = 14,
    SaveProject = 15,
    SaveProjectAs = 16,
    ImportModel = 17,
    ExportModel = 18,
    SelectMoveTool = 19,
    SelectRotateTool = 20,
    SelectScaleTool = 21,
    SelectTransformationTool = 22,
    SelectDesignPage = 23,
    SelectPreparePage = 24,
    SelectGCodePage = 25,
    ApplyActiveTool = 26,
    ShiftPressed = 27,
    ShiftReleased = 28,
    ControlShiftPressed = 29,
    ControlShiftReleased = 30,
    LAST_TarnActionType = 31,
};

TARN_ENUM_NAMES(TarnActionType,
    {TarnActionType::Not_set, "Not_set"},
    {TarnActionType::Escape, "Escape"},
    {TarnActionType::SelectAll, "SelectAll"},
    {TarnActionType::DeselectAll, "DeselectAll"},
    {TarnActionType::Copy, "Copy"},
    {TarnActionType::Paste, "Paste"},
    {TarnActionType::Cut, "Cut"},
    {TarnActionType::Delete, "Delete"},
    {TarnActionType::FitSelectionToScreen, "FitSelectionToScreen"},
    {TarnActionType::HomeTo, "HomeTo"},
    {TarnActionType::SetFocusToActiveTool, "SetFocusToActiveTool"},
    {TarnActionType::Undo, "Undo"},
    {TarnActionType::Redo, "Redo"},
    {TarnActionType::NewProject, "NewProject"},
    {TarnActionType::OpenProject, "OpenProject"},
    {TarnActionType::SaveProject, "SaveProject"},
    {TarnActionType::SaveProjectAs, "SaveProjectAs"},
    {TarnActionType::ImportModel, "ImportModel"},
    {TarnActionType::ExportModel, "ExportModel"},
    {TarnActionType::SelectMoveTool, "SelectMoveTool"},
    {TarnActionType::SelectRotateTool, "SelectRotateTool"},
    {TarnActionType::SelectScaleTool, "SelectScaleTool"},
    {TarnActionType::SelectTransformationTool, "SelectTransformationTool"},
    {TarnActionType::SelectDesignPage, "SelectDesignPage"},
    {TarnActionType::SelectPreparePage, "SelectPreparePage"},
    {TarnActionType::SelectGCodePage, "SelectGCodePage"},
    {TarnActionType::ApplyActiveTool, "ApplyActiveTool"},
    {TarnActionType::ShiftPressed, "ShiftPressed"},
    {TarnActionType::ShiftReleased, "ShiftReleased"},
    {TarnActionType::ControlShiftPressed, "ControlShiftPressed"},
    {TarnActionType::ControlShiftReleased, "ControlShiftReleased"},
    {TarnActionType::LAST_TarnActionType, "LAST_TarnActionType"})

// Whether an action fires when its keys are pressed or when they are released.
enum class TarnActionEventType : std::uint8_t {
    KeyPress = 0,
    KeyRelease = 1,
};

TARN_ENUM_NAMES(TarnActionEventType,
    {TarnActionEventType::KeyPress, "KeyPress"},
    {TarnActionEventType::KeyRelease, "KeyRelease"})

// The display name of an action type ("Select All", "Fit selection to screen" ...): the action
// name table of the 31 values 0 to 30; any other value has none (an empty text).
std::string TarnActionTypeToString(TarnActionType type);
// Whether the value names one of the 30 actions (1 to 30).
bool isActionType(TarnActionType type);

// One key combination as one exact 64-bit value: the Qt key code in the low 32 bits and the Qt
// keyboard modifier flags in the high 32 bits. A key part of 0 stands for the modifiers alone.
class TarnKeyboardKey {
public:
    std::uint64_t encodedKey = 0;

    static TarnKeyboardKey create(std::uint32_t key, std::uint32_t modifiers)
    {
        return TarnKeyboardKey{getKeyEventAsUInt64(key, modifiers)};
    }
    static constexpr std::uint64_t getKeyEventAsUInt64(std::uint32_t key, std::uint32_t modifiers)
    {
        return (std::uint64_t(modifiers) << 32) | key;
    }
    std::uint32_t key() const { return std::uint32_t(encodedKey & 0xFFFFFFFFu); }
    std::uint32_t modifiers() const { return std::uint32_t(encodedKey >> 32); }

    // The six Qt keys Shift, Control, Meta, Alt, CapsLock and NumLock (not AltGr).
    static bool isQtKeyModKey(std::uint32_t key);
    // The modifier flag a modifier key sets (AltGr sets Alt, NumLock Keypad); 0 for CapsLock and
    // every other key.
    static std::uint32_t getQtKeyAsModFlag(std::uint32_t key);
    // The names of the set modifiers in the order Shift, Control, Alt, Meta, Keypad, then the key's
    // portable text (none for key 0 and the modifier keys), joined by the separator.
    static std::string getKeyEventAsString(std::uint32_t key, std::uint32_t modifiers, const std::string& separator);
    // The text of this key as a key press reports it (a modifier key flips its own flag), joined
    // by "+".
    std::string getReadableKey() const;

    friend bool operator==(const TarnKeyboardKey&, const TarnKeyboardKey&) = default;

    TARN_PROPERTIES(TarnKeyboardKey,
        TARN_PROP(encodedKey))
};

// One keyboard action: what it does, on press or release, the group the user sees it in, whether
// the user may change its shortcut, and its current and factory shortcuts.
class TarnAction {
public:
    TarnActionType type = TarnActionType::Not_set;
    TarnActionEventType eventType = TarnActionEventType::KeyPress;
    std::string category;
    bool modifiable = true;
    DynamicArray<TarnKeyboardKey> keys;
    DynamicArray<TarnKeyboardKey> defaultKeys;

    TARN_PROPERTIES(TarnAction,
        TARN_PROP(type),
        TARN_PROP(eventType),
        TARN_PROP(category),
        TARN_PROP(modifiable),
        TARN_PROP(keys),
        TARN_PROP(defaultKeys))
};

// The factory bindings: 26 actions, each fired on key press with its keys as its default keys.
DynamicArray<TarnAction> factoryKeyboardActions();

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::TarnKeyboardKey)
TARN_EXTERN_REFLECTION(tarn::app::TarnAction)
