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

// One key combination in the keyboard handler's 64-bit encoding.
class TarnKeyboardKey {
public:
    std::uint64_t encodedKey = 0;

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

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::TarnKeyboardKey)
TARN_EXTERN_REFLECTION(tarn::app::TarnAction)
