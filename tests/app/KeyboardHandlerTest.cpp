#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <QKeyEvent>

#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {
namespace {

// Whether the handler took the event.
bool press(KeyboardHandler& handler, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
    event.ignore();
    handler.onKeyPressEvent(&event);
    return event.isAccepted();
}

bool release(KeyboardHandler& handler, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyRelease, key, modifiers);
    event.ignore();
    handler.onKeyReleaseEvent(&event);
    return event.isAccepted();
}

TarnKeyboardKey keyOf(int key, std::uint32_t modifiers = 0)
{
    return TarnKeyboardKey::create(std::uint32_t(key), modifiers);
}

TarnAction actionOf(TarnActionType type, std::vector<TarnKeyboardKey> keys,
                    TarnActionEventType eventType = TarnActionEventType::KeyPress)
{
    TarnAction action;
    action.type = type;
    action.eventType = eventType;
    action.keys = DynamicArray<TarnKeyboardKey>(keys);
    action.defaultKeys = action.keys;
    return action;
}

// Counts how often each action fires.
struct Fired {
    std::map<TarnActionType, int> counts;
    struct Counter {
        Fired* fired;
        TarnActionType type;
        void operator()() { ++fired->counts[type]; }
    };
    std::vector<std::unique_ptr<Counter>> counters;
    void watch(KeyboardHandler& handler)
    {
        for (int type = 1; type < 31; ++type) {
            counters.push_back(std::make_unique<Counter>(Counter{this, TarnActionType(type)}));
            handler.getSignal(TarnActionType(type)).connect<&Counter::operator()>(counters.back().get());
        }
    }
    int operator[](TarnActionType type) const
    {
        const auto found = counts.find(type);
        return found != counts.end() ? found->second : 0;
    }
    int total() const
    {
        int sum = 0;
        for (const auto& [type, count] : counts)
            sum += count;
        return sum;
    }
};

KeyboardSettings factorySettings()
{
    KeyboardSettings settings;
    settings.settings = KeyboardHandler::createDefaultSettings();
    return settings;
}

TEST(KeyboardHandler, HoldsTheModifiersWhileTheViewHasTheFocus)
{
    KeyboardHandler handler;
    EXPECT_TRUE(handler.hasFocus()) << "focus on at start";
    press(handler, Qt::Key_Control, Qt::ControlModifier);
    press(handler, Qt::Key_A, Qt::ControlModifier);
    press(handler, Qt::Key_A, Qt::ControlModifier, true);
    EXPECT_TRUE(handler.isHeld(Qt::ControlModifier));
    EXPECT_FALSE(handler.isHeld(Qt::ShiftModifier));
    ASSERT_EQ(handler.heldKeys().size(), 1u) << "a key is held once, repeats aside";

    // Without the focus the held keys are forgotten, the modifiers stay until released.
    handler.setFocus(false);
    EXPECT_TRUE(handler.heldKeys().empty());
    EXPECT_EQ(handler.keyModFlags(), std::uint32_t(Qt::ControlModifier));
    EXPECT_FALSE(handler.isHeld(Qt::ControlModifier)) << "gestures read the modifiers only with the focus";
    press(handler, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(handler.keyModFlags(), std::uint32_t(Qt::ControlModifier)) << "presses count only with the focus";
    release(handler, Qt::Key_Control);
    EXPECT_EQ(handler.keyModFlags(), 0u) << "a release without the focus still lets go";

    handler.setFocus(true);
    press(handler, Qt::Key_Shift, Qt::ShiftModifier);
    press(handler, Qt::Key_B, Qt::ShiftModifier);
    handler.releaseAllPressedKeys();
    EXPECT_EQ(handler.keyModFlags(), 0u);
    EXPECT_TRUE(handler.heldKeys().empty());
    press(handler, Qt::Key_unknown);
    EXPECT_TRUE(handler.heldKeys().empty());
}

// The factory bindings: one action per press, auto-repeats and unknown keys aside; the modifiers
// are those the event reports; nothing without the focus, and the event then stays with QML.
TEST(KeyboardHandler, FiresTheFactoryActionsOncePerPress)
{
    KeyboardHandler handler;
    handler.setSettings(factorySettings());
    Fired fired;
    fired.watch(handler);
    struct Case {
        const char* label;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> presses;
        TarnActionType fires;
    };
    using T = TarnActionType;
    const std::vector<Case> cases = {
        {"Control+Z", {{Qt::Key_Control, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier}}, T::Undo},
        {"Shift+Control+Z", {{Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier}}, T::Redo},
        {"Control+Y", {{Qt::Key_Y, Qt::ControlModifier}}, T::Redo},
        // Z held, then Control pressed: the Control event reports Control.
        {"Z then Control", {{Qt::Key_Z, Qt::NoModifier}, {Qt::Key_Control, Qt::NoModifier}}, T::Undo},
        {"keypad Enter", {{Qt::Key_Enter, Qt::KeypadModifier}}, T::ApplyActiveTool},
        {"Return", {{Qt::Key_Return, Qt::NoModifier}}, T::ApplyActiveTool},
        {"Delete", {{Qt::Key_Delete, Qt::NoModifier}}, T::Delete},
        {"F", {{Qt::Key_F, Qt::NoModifier}}, T::FitSelectionToScreen},
        {"keypad Home", {{Qt::Key_Home, Qt::KeypadModifier}}, T::HomeTo},
        {"Control+Alt+S", {{Qt::Key_S, Qt::ControlModifier | Qt::AltModifier}}, T::SaveProjectAs},
        {"Escape", {{Qt::Key_Escape, Qt::NoModifier}}, T::Escape},
        {"W", {{Qt::Key_W, Qt::NoModifier}}, T::SelectMoveTool},
        {"unbound Q", {{Qt::Key_Q, Qt::NoModifier}}, T::Not_set},
    };
    for (const Case& c : cases) {
        fired.counts.clear();
        bool accepted = false;
        for (const auto& [key, modifiers] : c.presses)
            accepted = press(handler, key, modifiers);
        // Repeats of the last key fire nothing more.
        press(handler, c.presses.back().first, c.presses.back().second, true);
        EXPECT_EQ(accepted, c.fires != T::Not_set) << c.label;
        EXPECT_EQ(fired.total(), c.fires != T::Not_set ? 1 : 0) << c.label;
        if (c.fires != T::Not_set)
            EXPECT_EQ(fired[c.fires], 1) << c.label;
        handler.releaseAllPressedKeys();
    }

    // Without the focus nothing fires and the event stays unaccepted.
    fired.counts.clear();
    handler.setFocus(false);
    EXPECT_FALSE(press(handler, Qt::Key_Z, Qt::ControlModifier));
    EXPECT_FALSE(press(handler, Qt::Key_Delete));
    EXPECT_EQ(fired.total(), 0);
    handler.setFocus(true);
    EXPECT_TRUE(press(handler, Qt::Key_Delete));
    EXPECT_EQ(fired[T::Delete], 1);
}

// Where the keyboard is decides what fires: another control of the window takes the window's
// commands (undo, redo, framing, the file commands), neither those on the scene's objects, tools
// and page (select, copy, paste, delete, W, a page's digit) nor the control's own keys; a text field takes the commands it has no use for (new,
// open, save, import, export) and leaves itself first, every other key (digits, Delete, Home,
// Control+A, C, V, X) being its typing; one whose values are undo steps takes undo and redo too,
// without leaving itself; a popup's field takes nothing.
TEST(KeyboardHandler, TheFocusedControlDecidesWhichActionsFire)
{
    KeyboardHandler handler;
    handler.setSettings(factorySettings());
    Fired fired;
    fired.watch(handler);
    // What happened, in order: "leave" for the field's end, else the action fired.
    std::vector<std::string> events;
    struct Recorder {
        std::vector<std::string>* events;
        void leave() { events->push_back("leave"); }
    } recorder{&events};
    handler.leavingField.connect<&Recorder::leave>(&recorder);
    using T = TarnActionType;
    struct Press {
        int key;
        Qt::KeyboardModifiers modifiers;
        T action;
    };
    const Qt::KeyboardModifiers control = Qt::ControlModifier;
    const std::vector<Press> presses = {{Qt::Key_Z, control, T::Undo},
                                        {Qt::Key_Y, control, T::Redo},
                                        {Qt::Key_Z, Qt::ShiftModifier | control, T::Redo},
                                        {Qt::Key_Delete, Qt::NoModifier, T::Delete},
                                        {Qt::Key_A, control, T::SelectAll},
                                        {Qt::Key_C, control, T::Copy},
                                        {Qt::Key_V, control, T::Paste},
                                        {Qt::Key_X, control, T::Cut},
                                        {Qt::Key_Home, Qt::NoModifier, T::HomeTo},
                                        {Qt::Key_F, Qt::NoModifier, T::FitSelectionToScreen},
                                        {Qt::Key_2, Qt::NoModifier, T::SelectPreparePage},
                                        {Qt::Key_W, Qt::NoModifier, T::SelectMoveTool},
                                        {Qt::Key_D, control, T::DeselectAll},
                                        {Qt::Key_Return, Qt::NoModifier, T::ApplyActiveTool},
                                        {Qt::Key_N, control, T::NewProject},
                                        {Qt::Key_O, control, T::OpenProject},
                                        {Qt::Key_S, control, T::SaveProject},
                                        {Qt::Key_S, control | Qt::AltModifier, T::SaveProjectAs},
                                        {Qt::Key_I, Qt::AltModifier, T::ImportModel},
                                        {Qt::Key_E, Qt::AltModifier, T::ExportModel}};
    const std::set<T> files = {T::NewProject,    T::OpenProject, T::SaveProject,
                               T::SaveProjectAs, T::ImportModel, T::ExportModel};
    std::set<T> filesAndUndo = files;
    filesAndUndo.insert({T::Undo, T::Redo});
    // Another control than the 3D view (a panel's button, a combo): the window's own commands, none
    // that selects, copies, pastes or deletes the scene's objects, starts a tool or switches the page.
    std::set<T> windowCommands = filesAndUndo;
    windowCommands.insert({T::HomeTo, T::FitSelectionToScreen});
    struct Focus {
        const char* where;
        bool window;
        bool textField;
        bool undoField;
        // The actions that fire there.
        std::set<T> fire;
        // Whether a field is left before each file command among them.
        bool leaves;
    };
    const std::vector<Focus> places = {
        {"another control", true, false, false, windowCommands, false},
        {"a field whose values are undo steps", false, true, true, filesAndUndo, true},
        {"a field of its own typing", false, true, false, files, true},
        {"a popup's field", false, false, false, {}, false},
    };
    handler.setFocus(false);
    for (const Focus& place : places) {
        handler.setWindowFocus(place.window);
        handler.setTextFieldFocus(place.textField);
        handler.setUndoFieldFocus(place.undoField);
        for (const Press& each : presses) {
            fired.counts.clear();
            events.clear();
            const bool accepted = press(handler, each.key, each.modifiers);
            handler.releaseAllPressedKeys();
            const bool fires = place.fire.count(each.action) != 0;
            const std::string what = std::string(place.where) + ": " + TarnActionTypeToString(each.action);
            EXPECT_EQ(accepted, fires) << what;
            EXPECT_EQ(fired.total(), fires ? 1 : 0) << what;
            // Undo and redo leave the field to their command, which gives it the keyboard back.
            const bool leaves = fires && place.leaves && files.count(each.action) != 0;
            EXPECT_EQ(events, leaves ? std::vector<std::string>{"leave"} : std::vector<std::string>{}) << what;
        }
    }
}

// A file command bound to keys that a text field uses (a plain letter, Shift and a letter, an
// editing combination, a word move) leaves them to the field; its other keys still fire from it.
TEST(KeyboardHandler, AFileCommandLeavesAFieldTheKeysTheFieldUses)
{
    using T = TarnActionType;
    struct Press {
        const char* name;
        int key;
        std::uint32_t modifiers;
        bool fires;
    };
    const std::uint32_t control = Qt::ControlModifier;
    const std::vector<Press> presses = {{"S", Qt::Key_S, 0, false},
                                        {"Shift+S", Qt::Key_S, Qt::ShiftModifier, false},
                                        {"Control+C", Qt::Key_C, control, false},
                                        {"Control+Shift+Z", Qt::Key_Z, control | Qt::ShiftModifier, false},
                                        {"Control+Left", Qt::Key_Left, control, false},
                                        {"Control+Shift+End", Qt::Key_End, control | Qt::ShiftModifier, false},
                                        {"Control+F5", Qt::Key_F5, control, true},
                                        {"Control+Alt+C", Qt::Key_C, control | Qt::AltModifier, true},
                                        {"Alt+Q", Qt::Key_Q, Qt::AltModifier, true}};
    std::vector<TarnKeyboardKey> keys;
    for (const Press& each : presses)
        keys.push_back(keyOf(each.key, each.modifiers));
    KeyboardSettings settings;
    settings.settings.push_back(actionOf(T::SaveProject, keys));
    KeyboardHandler handler;
    handler.setSettings(settings);
    Fired fired;
    fired.watch(handler);
    handler.setFocus(false);
    handler.setTextFieldFocus(true);
    for (const Press& each : presses) {
        fired.counts.clear();
        EXPECT_EQ(press(handler, each.key, Qt::KeyboardModifiers(int(each.modifiers))), each.fires) << each.name;
        handler.releaseAllPressedKeys();
        EXPECT_EQ(fired[T::SaveProject], each.fires ? 1 : 0) << each.name;
    }
}

// Release bindings look up the last key held with the held modifiers, before the release.
TEST(KeyboardHandler, ReleaseActionsAndReleasingEverything)
{
    KeyboardHandler handler;
    KeyboardSettings settings;
    using T = TarnActionType;
    const auto release_ = TarnActionEventType::KeyRelease;
    settings.settings.push_back(actionOf(T::ShiftReleased, {keyOf(0, Qt::ShiftModifier)}, release_));
    settings.settings.push_back(actionOf(T::ControlShiftReleased, {keyOf(Qt::Key_B)}, release_));
    handler.setSettings(settings);
    Fired fired;
    fired.watch(handler);

    press(handler, Qt::Key_A);
    press(handler, Qt::Key_B);
    EXPECT_TRUE(release(handler, Qt::Key_A)) << "releasing A looks up B, the last key held";
    EXPECT_EQ(fired[T::ControlShiftReleased], 1);
    EXPECT_TRUE(release(handler, Qt::Key_B));
    EXPECT_EQ(fired[T::ControlShiftReleased], 2);
    EXPECT_FALSE(release(handler, Qt::Key_A)) << "nothing held: code 0 is bound to nothing";

    press(handler, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(release(handler, Qt::Key_Shift)) << "Shift alone: key 0 with the Shift flag";
    EXPECT_EQ(fired[T::ShiftReleased], 1);
    EXPECT_EQ(handler.keyModFlags(), 0u);

    // Released by a popup: oldest first, release bindings fire, the modifiers go.
    press(handler, Qt::Key_B);
    press(handler, Qt::Key_A);
    press(handler, Qt::Key_Control, Qt::ControlModifier);
    handler.releaseAllPressedKeys();
    EXPECT_TRUE(handler.heldKeys().empty());
    EXPECT_EQ(handler.keyModFlags(), 0u);
    EXPECT_EQ(fired[T::ControlShiftReleased], 2) << "B with Control is no binding";
    handler.releaseAllPressedKeys();
    EXPECT_EQ(handler.keyModFlags(), 0u);
}

// Editing the bindings: who owns a key, moving it, clearing and resetting.
TEST(KeyboardHandler, BindingEdits)
{
    KeyboardHandler handler;
    using T = TarnActionType;
    KeyboardSettings settings;
    settings.settings.push_back(actionOf(T::Copy, {keyOf(Qt::Key_K)}));
    settings.settings.push_back(actionOf(T::Paste, {keyOf(Qt::Key_K), keyOf(Qt::Key_P)}));
    settings.settings.push_back(actionOf(T::Cut, {keyOf(Qt::Key_X)}));
    handler.setSettings(settings);
    Fired fired;
    fired.watch(handler);
    int changes = 0;
    handler.bindingsChanged.connect([&changes] { ++changes; });

    press(handler, Qt::Key_K);
    EXPECT_EQ(fired[T::Copy], 1) << "the earlier record owns a key both list";
    EXPECT_EQ(handler.action(keyOf(Qt::Key_K))->type, T::Copy);
    EXPECT_EQ(handler.action(T::Paste)->keys.size(), 2u);

    // Bound to another action while Cut owns it: it still fires Cut.
    handler.boundKeyToAction(T::Copy, keyOf(Qt::Key_X));
    press(handler, Qt::Key_X);
    EXPECT_EQ(fired[T::Cut], 1);
    // Taken away first, it fires the new action.
    handler.unboundKey(keyOf(Qt::Key_X));
    EXPECT_TRUE(handler.action(T::Cut)->keys.empty());
    EXPECT_EQ(handler.action(keyOf(Qt::Key_X)), nullptr);
    handler.boundKeyToAction(T::Paste, keyOf(Qt::Key_X));
    press(handler, Qt::Key_X);
    EXPECT_EQ(fired[T::Paste], 1);

    // Reset takes the default keys away from any other action; clearing leaves the record.
    handler.resetActionToDefault(T::Cut);
    EXPECT_EQ(handler.action(T::Cut)->keys, DynamicArray<TarnKeyboardKey>{keyOf(Qt::Key_X)});
    EXPECT_EQ(handler.action(T::Paste)->keys, (DynamicArray<TarnKeyboardKey>{keyOf(Qt::Key_K), keyOf(Qt::Key_P)}));
    press(handler, Qt::Key_X);
    EXPECT_EQ(fired[T::Cut], 2);
    handler.clearAction(T::Cut);
    EXPECT_FALSE(press(handler, Qt::Key_X));
    ASSERT_NE(handler.action(T::Cut), nullptr);
    EXPECT_TRUE(handler.action(T::Cut)->keys.empty());
    handler.resetAllActionsToDefault();
    press(handler, Qt::Key_X);
    EXPECT_EQ(fired[T::Cut], 3);
    EXPECT_GT(changes, 0);
    // An action without a record changes nothing.
    handler.boundKeyToAction(T::Undo, keyOf(Qt::Key_U));
    EXPECT_FALSE(press(handler, Qt::Key_U));
}

// A stored document with the end marker, an unknown action name and a key of the wrong JSON kind:
// the other bindings load, one error each; no signal is read outside its table.
TEST(KeyboardHandler, LoadsTheGoodBindingsOfABadDocument)
{
    test::AllLinesLog log;
    app::AppSettings settings;
    fillPropertiesFromJson(settings, nlohmann::json::parse(R"({"keyboardSettings": {"settings": [
        {"type": "Undo", "keys": [{"encodedKey": 288230376151711834}]},
        {"type": "LAST_TarnActionType", "keys": [{"encodedKey": 70}]},
        {"type": "NoSuchAction", "keys": [{"encodedKey": 71}]},
        {"type": "Copy", "keys": [{"encodedKey": "C"}]},
        {"type": "Delete", "keys": [{"encodedKey": 16777223}]}]}})"));
    KeyboardHandler handler;
    handler.setSettings(settings.keyboardSettings);
    std::vector<TarnActionType> types;
    for (const TarnAction& action : handler.actions())
        types.push_back(action.type);
    EXPECT_EQ(types, (std::vector<TarnActionType>{TarnActionType::Undo, TarnActionType::Copy, TarnActionType::Delete}));
    EXPECT_EQ(handler.pressAction(288230376151711834ull), TarnActionType::Undo);
    EXPECT_EQ(handler.pressAction(16777223ull), TarnActionType::Delete);
    EXPECT_EQ(handler.pressAction(70), TarnActionType::Not_set);
    EXPECT_EQ(log.count("LAST_TarnActionType"), 1);
    EXPECT_EQ(log.count("NoSuchAction"), 1);
    EXPECT_EQ(log.count("settings[3].keys"), 1);
    handler.getSignal(TarnActionType::LAST_TarnActionType)();
    handler.getSignal(static_cast<TarnActionType>(4464))();
    EXPECT_EQ(log.count("No signal for the keyboard action type"), 2);
}

} // namespace
} // namespace tarn::app
