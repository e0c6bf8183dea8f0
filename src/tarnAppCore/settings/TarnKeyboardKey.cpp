/*
 * Turns key codes and modifier flags into readable text and builds the factory list of keyboard
 * actions. Names of action types come from a table indexed by enum value, so the table and the
 * enum must keep the same order. getReadableKey() passes its pair through a QKeyEvent and leaves
 * the wording to getKeyEventAsString(), which uses isQtKeyModKey() to keep a modifier key from
 * being written as an ordinary one.
 */
#include <array>

#include <QKeyEvent>
#include <QKeySequence>

#include "tarnAppCore/settings/TarnAction.h"

namespace tarn::app {

namespace {

// Indexed by the action type's value.
constexpr std::array<const char*, 31> actionNames = {
    "Not_set",
    "Escape",
    "Select All",
    "Deselect All",
    "Copy",
    "Paste",
    "Cut",
    "Delete",
    "Fit selection to screen",
    "Home to Printer/Project",
    "Set focus to active tool",
    "Undo",
    "Redo",
    "New Project",
    "Open Project",
    "Save Project",
    "Save Project As",
    "Import Model/G-code",
    "Export Selected",
    "Select Move Tool",
    "Select Rotate Tool",
    "Select Scale Tool",
    "Select Transformation Tool",
    "Select Design Page",
    "Select Prepare Page",
    "Select G-code Page",
    "Apply Active Tool",
    "ShiftPressed",
    "ShiftReleased",
    "ControlShiftPressed",
    "ControlShiftReleased",
};

constexpr std::uint32_t KeyAltGr = 0x01001103;

} // namespace

std::string TarnActionTypeToString(TarnActionType type)
{
    // A negative value wraps to a huge index, so the one upper bound catches it as well; index 31,
    // just past the last name, gives an empty text.
    const auto index = static_cast<std::size_t>(type);
    return index < actionNames.size() ? actionNames[index] : std::string();
}

bool isActionType(TarnActionType type)
{
    // Both ends are exclusive: Not_set and the end marker are values of the enum but not actions.
    return type > TarnActionType::Not_set && type < TarnActionType::LAST_TarnActionType;
}

bool TarnKeyboardKey::isQtKeyModKey(std::uint32_t key)
{
    // Relies on Qt numbering these keys in one run. Key_CapsLock lies inside it too, though
    // getQtKeyAsModFlag() has no flag for it.
    return key >= std::uint32_t(Qt::Key_Shift) && key <= std::uint32_t(Qt::Key_NumLock);
}

std::uint32_t TarnKeyboardKey::getQtKeyAsModFlag(std::uint32_t key)
{
    // Zero stands for a key without a flag, so the result can be or-ed into a modifier mask
    // without a test.
    switch (key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Meta: return Qt::MetaModifier;
    case Qt::Key_Alt:
    case KeyAltGr: return Qt::AltModifier;
    case Qt::Key_NumLock: return Qt::KeypadModifier;
    default: return 0;
    }
}

std::string TarnKeyboardKey::getKeyEventAsString(std::uint32_t key, std::uint32_t modifiers, const std::string& separator)
{
    // This order fixes the order in the text, however the flags were combined: Key_Z with control
    // and shift and the separator "+" gives "Shift+Control+Z".
    static const std::array<std::pair<std::uint32_t, const char*>, 5> names = {{
        {Qt::ShiftModifier, "Shift"},
        {Qt::ControlModifier, "Control"},
        {Qt::AltModifier, "Alt"},
        {Qt::MetaModifier, "Meta"},
        {Qt::KeypadModifier, "Keypad"},
    }};
    std::string text;
    for (const auto& [flag, name] : names) {
        if ((modifiers & flag) == 0)
            continue;
        if (!text.empty())
            text += separator;
        text += name;
    }
    // A modifier key is written through its flag alone, so no key text of its own follows. Key 0
    // leaves just the modifiers.
    if (key != 0 && !isQtKeyModKey(key)) {
        // The portable form does not depend on the user's language.
        const std::string keyText = QKeySequence(int(key)).toString(QKeySequence::PortableText).toStdString();
        if (!keyText.empty()) {
            if (!text.empty())
                text += separator;
            text += keyText;
        }
    }
    return text;
}

std::string TarnKeyboardKey::getReadableKey() const
{
    // QKeyEvent::modifiers() toggles the flag that belongs to a pressed modifier key, so Key_Shift
    // stored with no modifiers reads "Shift"; the raw pair would give an empty text.
    const QKeyEvent event(QEvent::KeyPress, int(key()), Qt::KeyboardModifiers(int(modifiers())));
    return getKeyEventAsString(std::uint32_t(event.key()), std::uint32_t(event.modifiers()), "+");
}

DynamicArray<TarnAction> factoryKeyboardActions()
{
    using Type = TarnActionType;
    // Plain integers, because or-ing the Qt enumerators themselves yields a QFlags object instead
    // of the number a key pair holds.
    constexpr std::uint32_t control = Qt::ControlModifier;
    constexpr std::uint32_t shift = Qt::ShiftModifier;
    constexpr std::uint32_t alt = Qt::AltModifier;
    constexpr std::uint32_t keypad = Qt::KeypadModifier;
    struct Record {
        Type type;
        const char* category;
        bool modifiable;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> keys; // key, modifiers
    };
    // Qt marks keys of the numeric pad with KeypadModifier, so the same key pressed there is a
    // different pair and needs its own entry. Pairs must differ between actions, not keys: Key_E
    // alone selects the rotate tool, with alt it exports.
    const std::vector<Record> records = {
        {Type::Escape, "", true, {{Qt::Key_Escape, 0}}},
        {Type::SelectAll, "General", false, {{Qt::Key_A, control}}},
        {Type::DeselectAll, "General", false, {{Qt::Key_D, control}}},
        {Type::ApplyActiveTool, "", true, {{Qt::Key_Return, 0}, {Qt::Key_Enter, keypad}}},
        {Type::SetFocusToActiveTool, "", true, {{Qt::Key_Tab, 0}}},
        {Type::Copy, "General", false, {{Qt::Key_C, control}}},
        {Type::Paste, "General", false, {{Qt::Key_V, control}}},
        {Type::Cut, "General", false, {{Qt::Key_X, control}}},
        {Type::Delete, "General", false, {{Qt::Key_Delete, 0}, {Qt::Key_Delete, keypad}}},
        {Type::FitSelectionToScreen, "General", true, {{Qt::Key_F, 0}}},
        {Type::HomeTo, "General", false, {{Qt::Key_Home, 0}, {Qt::Key_Home, keypad}}},
        {Type::Undo, "General", false, {{Qt::Key_Z, control}}},
        {Type::Redo, "General", false, {{Qt::Key_Y, control}, {Qt::Key_Z, shift | control}}},
        {Type::SelectDesignPage, "General", true, {{Qt::Key_1, 0}, {Qt::Key_1, keypad}}},
        {Type::SelectPreparePage, "General", true, {{Qt::Key_2, 0}, {Qt::Key_2, keypad}}},
        {Type::SelectGCodePage, "General", true, {{Qt::Key_3, 0}, {Qt::Key_3, keypad}}},
        {Type::NewProject, "File operations", true, {{Qt::Key_N, control}}},
        {Type::OpenProject, "File operations", true, {{Qt::Key_O, control}}},
        {Type::SaveProject, "File operations", true, {{Qt::Key_S, control}}},
        {Type::SaveProjectAs, "File operations", true, {{Qt::Key_S, control | alt}}},
        {Type::ImportModel, "File operations", true, {{Qt::Key_I, alt}}},
        {Type::ExportModel, "File operations", true, {{Qt::Key_E, alt}}},
        {Type::SelectMoveTool, "Transformation", true, {{Qt::Key_W, 0}}},
        {Type::SelectRotateTool, "Transformation", true, {{Qt::Key_E, 0}}},
        {Type::SelectScaleTool, "Transformation", true, {{Qt::Key_R, 0}}},
        {Type::SelectTransformationTool, "Transformation", true, {{Qt::Key_T, 0}}},
    };
    DynamicArray<TarnAction> actions;
    for (const Record& record : records) {
        TarnAction action;
        action.type = record.type;
        action.eventType = TarnActionEventType::KeyPress;
        action.category = record.category;
        action.modifiable = record.modifiable;
        for (const auto& [key, modifiers] : record.keys)
            action.keys.push_back(TarnKeyboardKey::create(key, modifiers));
        // Copied after the last key is added, so that both lists start out equal.
        action.defaultKeys = action.keys;
        actions.push_back(std::move(action));
    }
    return actions;
}

} // namespace tarn::app
