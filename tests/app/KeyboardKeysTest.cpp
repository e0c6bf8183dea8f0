/*
 * Pins down how a keyboard key is packed, shown as text and stored, then uses that text to check
 * the factory key bindings. A key goes through create(), its accessors, its readable text and a
 * JSON round trip that passes through real text. The later tests check which keys count as
 * modifiers, the display names of the action types, and the full list from
 * KeyboardHandler::createDefaultSettings(). That last test depends on the first: it compares
 * bindings by readable text, so a change of text format fails both.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "reflection/PropertyJson.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/settings/TarnAction.h"

namespace tarn::app {
namespace {

using Key = TarnKeyboardKey;
// Plain 32-bit integers, so that combining them with | stays a uint32_t as the tables need, where
// Qt's own enumerators would combine to a flags object.
constexpr std::uint32_t Shift = Qt::ShiftModifier;
constexpr std::uint32_t Control = Qt::ControlModifier;
constexpr std::uint32_t Alt = Qt::AltModifier;
constexpr std::uint32_t Meta = Qt::MetaModifier;
constexpr std::uint32_t Keypad = Qt::KeypadModifier;

TEST(TarnKeyboardKey, PacksExactlyAndReadsAsText)
{
    struct Case {
        std::uint32_t key;
        std::uint32_t modifiers;
        std::uint64_t encoded; // 0: not checked
        const char* text;
    };
    // The modifiers fill the upper 32 bits and the key code the lower 32. Control+A is 0x04000000
    // shifted up by 32, plus 0x41, which is 288230376151711809. The expected texts also fix the
    // order Shift, Control, Alt, Meta, Keypad, however the flags were combined.
    const std::vector<Case> cases = {
        {Qt::Key_A, Control, 288230376151711809ull, "Control+A"},
        {Qt::Key_Enter, Keypad, 2305843009230471173ull, "Keypad+Enter"},
        {Qt::Key_Z, Control | Shift, 0, "Shift+Control+Z"},
        {Qt::Key_Escape, 0, 0x01000000ull, "Esc"},
        {Qt::Key_Delete, Keypad, 0, "Keypad+Del"},
        {Qt::Key_1, 0, 0x31ull, "1"},
        {0, Shift, 0, "Shift"},
        {0, Control, 0, "Control"},
        // A modifier key flips its own flag as a key press reports it.
        {Qt::Key_Shift, 0, 0, "Shift"},
        {Qt::Key_Shift, Shift, 0, ""},
        {Qt::Key_CapsLock, 0, 0, ""},
        {Qt::Key_A, Shift | Control | Alt | Meta | Keypad, 0, "Shift+Control+Alt+Meta+Keypad+A"},
    };
    for (const Case& c : cases) {
        const Key key = Key::create(c.key, c.modifiers);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(key.key(), c.key);
        EXPECT_EQ(key.modifiers(), c.modifiers);
        // A zero here only skips the packed number; the accessors, the text and the round trip are
        // still checked for that case.
        if (c.encoded != 0)
            EXPECT_EQ(key.encodedKey, c.encoded);
        EXPECT_EQ(key.getReadableKey(), c.text);
        // Written and read as JSON text, the value stays exact.
        const nlohmann::json written = nlohmann::json::parse(createPropertiesJson(key).dump());
        // Packed keys with a modifier exceed 2^53, where a double no longer holds every integer,
        // so a detour through floating point would change a value such as 2305843009230471173.
        Key read;
        fillPropertiesFromJson(read, written);
        EXPECT_EQ(read, key);
    }
    // The shift binds tighter than the |, giving 0xFFFFFFFF00000041: all 32 modifier bits set
    // above the code of A, including bits that no Qt modifier uses.
    const Key every{~std::uint64_t(0) << 32 | 0x41};
    Key read;
    fillPropertiesFromJson(read, nlohmann::json::parse(createPropertiesJson(every).dump()));
    EXPECT_EQ(read.encodedKey, every.encodedKey) << "every modifier bit survives";
    EXPECT_EQ(Key::getKeyEventAsString(Qt::Key_S, Control | Alt, " + "), "Control + Alt + S");

    // A key object without the member, or a value of another kind, leaves the key as it was.
    for (const char* text : {R"({})", R"(5)", R"("x")", R"([1])"}) {
        // Starting from 7, which none of the inputs contains, makes both a reset and a wrongly
        // accepted 5 visible.
        Key kept{7};
        fillPropertiesFromJson(kept, nlohmann::json::parse(text));
        EXPECT_EQ(kept.encodedKey, 7u) << text;
    }
}

TEST(TarnKeyboardKey, ModifierKeysAndTheirFlags)
{
    // The two answers are independent: CapsLock is a modifier key without a flag, while AltGr has
    // the Alt flag but does not count as a modifier key.
    struct Case {
        int key;
        bool modifierKey;
        std::uint32_t flag;
    };
    const std::vector<Case> cases = {
        {Qt::Key_Shift, true, Shift},      {Qt::Key_Control, true, Control}, {Qt::Key_Meta, true, Meta},
        {Qt::Key_Alt, true, Alt},          {Qt::Key_CapsLock, true, 0},      {Qt::Key_NumLock, true, Keypad},
        {Qt::Key_AltGr, false, Alt},       {Qt::Key_A, false, 0},            {Qt::Key_Escape, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Key::isQtKeyModKey(std::uint32_t(c.key)), c.modifierKey) << std::hex << c.key;
        EXPECT_EQ(Key::getQtKeyAsModFlag(std::uint32_t(c.key)), c.flag) << std::hex << c.key;
    }
}

TEST(TarnKeyboardKey, ActionNamesStayInsideTheirTable)
{
    // The names are display texts and may differ from the enumerator, as HomeTo shows with "Home
    // to Printer/Project".
    EXPECT_EQ(TarnActionTypeToString(TarnActionType::Not_set), "Not_set");
    EXPECT_EQ(TarnActionTypeToString(TarnActionType::SelectAll), "Select All");
    EXPECT_EQ(TarnActionTypeToString(TarnActionType::HomeTo), "Home to Printer/Project");
    EXPECT_EQ(TarnActionTypeToString(TarnActionType::ControlShiftReleased), "ControlShiftReleased");
    // The end marker and a number far past it both give an empty text, so an unknown type must be
    // caught before the name table is indexed.
    EXPECT_EQ(TarnActionTypeToString(TarnActionType::LAST_TarnActionType), "");
    EXPECT_EQ(TarnActionTypeToString(static_cast<TarnActionType>(4464)), "");
}

// The factory bindings in order, with their key texts, and their JSON form read back unchanged.
TEST(KeyboardDefaults, TheTwentySixFactoryRecords)
{
    const DynamicArray<TarnAction> actions = KeyboardHandler::createDefaultSettings();
    struct Row {
        TarnActionType type;
        const char* category;
        bool modifiable;
        std::vector<std::string> keys;
    };
    using T = TarnActionType;
    // Row order is part of the check, since rows are compared by index and the JSON checks at the
    // end pick actions 1 and 3 by position. The order of keys within a row counts too.
    const std::vector<Row> rows = {
        {T::Escape, "", true, {"Esc"}},
        {T::SelectAll, "General", false, {"Control+A"}},
        {T::DeselectAll, "General", false, {"Control+D"}},
        {T::ApplyActiveTool, "", true, {"Return", "Keypad+Enter"}},
        {T::SetFocusToActiveTool, "", true, {"Tab"}},
        {T::Copy, "General", false, {"Control+C"}},
        {T::Paste, "General", false, {"Control+V"}},
        {T::Cut, "General", false, {"Control+X"}},
        {T::Delete, "General", false, {"Del", "Keypad+Del"}},
        {T::FitSelectionToScreen, "General", true, {"F"}},
        {T::HomeTo, "General", false, {"Home", "Keypad+Home"}},
        {T::Undo, "General", false, {"Control+Z"}},
        {T::Redo, "General", false, {"Control+Y", "Shift+Control+Z"}},
        {T::SelectDesignPage, "General", true, {"1", "Keypad+1"}},
        {T::SelectPreparePage, "General", true, {"2", "Keypad+2"}},
        {T::SelectGCodePage, "General", true, {"3", "Keypad+3"}},
        {T::NewProject, "File operations", true, {"Control+N"}},
        {T::OpenProject, "File operations", true, {"Control+O"}},
        {T::SaveProject, "File operations", true, {"Control+S"}},
        {T::SaveProjectAs, "File operations", true, {"Control+Alt+S"}},
        {T::ImportModel, "File operations", true, {"Alt+I"}},
        {T::ExportModel, "File operations", true, {"Alt+E"}},
        {T::SelectMoveTool, "Transformation", true, {"W"}},
        {T::SelectRotateTool, "Transformation", true, {"E"}},
        {T::SelectScaleTool, "Transformation", true, {"R"}},
        {T::SelectTransformationTool, "Transformation", true, {"T"}},
    };
    // Must stop the test on a mismatch, because the loop indexes actions by the number of rows.
    ASSERT_EQ(actions.size(), rows.size());
    std::set<TarnActionType> types;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TarnAction& action = actions[i];
        SCOPED_TRACE(TarnActionTypeToString(rows[i].type));
        EXPECT_EQ(action.type, rows[i].type);
        EXPECT_EQ(action.eventType, TarnActionEventType::KeyPress);
        EXPECT_EQ(action.category, rows[i].category);
        EXPECT_EQ(action.modifiable, rows[i].modifiable);
        std::vector<std::string> keys;
        for (const Key& key : action.keys)
            keys.push_back(key.getReadableKey());
        EXPECT_EQ(keys, rows[i].keys);
        // In the factory state the current keys and the defaults are the same list.
        EXPECT_EQ(action.defaultKeys, action.keys);
        types.insert(action.type);

        const nlohmann::json json = nlohmann::json::parse(createPropertiesJson(action).dump());
        // A fresh action, so that each field compared below has to come from the JSON.
        TarnAction read;
        fillPropertiesFromJson(read, json);
        EXPECT_EQ(read.type, action.type);
        EXPECT_EQ(read.keys, action.keys);
        EXPECT_EQ(read.defaultKeys, action.defaultKeys);
        EXPECT_EQ(read.category, action.category);
        EXPECT_EQ(read.modifiable, action.modifiable);
    }
    EXPECT_EQ(types.size(), rows.size()) << "no type twice";
    // Action 1 is SelectAll with Control+A, and the second key of action 3 is Keypad+Enter. Their
    // numbers match the first test's table, here found under keys, index, encodedKey.
    const nlohmann::json selectAll = createPropertiesJson(actions[1]);
    EXPECT_EQ(selectAll["keys"][0]["encodedKey"].get<std::uint64_t>(), 288230376151711809ull);
    EXPECT_EQ(createPropertiesJson(actions[3])["keys"][1]["encodedKey"].get<std::uint64_t>(), 2305843009230471173ull);
}

} // namespace
} // namespace tarn::app
