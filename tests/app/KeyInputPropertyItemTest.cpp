/*
 * Drives shortcut-editing items through key presses and a release, then accept, cancel, reset or
 * clear, and checks the text, validity and error they show. The items share one keyboard handler
 * and one stored settings object, so a key accepted in one item disappears from the other that
 * held it. Presses and the release only build a candidate; the bindings change on accept, reset or
 * clear.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/AppTestSupport.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/propertyItems/KeyInputPropertyItem.h"
#include "tarnAppCore/settings/KeyboardSettings.h"

namespace tarn::app {
namespace {

using T = TarnActionType;

// The factory bindings with two items over them, as the keyboard settings page shows them.
class KeyInputItem : public ::testing::Test {
protected:
    // The store and the handler get the same factory bindings before the items are initialised
    // over them.
    void SetUp() override
    {
        test::testApplication();
        stored.settings = KeyboardHandler::createDefaultSettings();
        keyboard.setSettings(stored);
        fit.init(keyboard, &stored, T::FitSelectionToScreen);
        move.init(keyboard, &stored, T::SelectMoveTool);
        selectAll.init(keyboard, &stored, T::SelectAll);
    }
    // Enters one whole capture: all presses, then a single release. Nothing is bound until the
    // test calls OnAcceptPressed.
    void type(KeyInputPropertyItem& item, std::initializer_list<std::pair<int, int>> presses)
    {
        for (const auto& [key, modifiers] : presses)
            item.OnKeyPressed(key, modifiers, QString());
        item.OnKeyReleased();
    }

    // Members are destroyed in reverse order, so the items go before the handler and the store
    // they were initialised with.
    KeyboardSettings stored;
    KeyboardHandler keyboard;
    KeyInputPropertyItem fit;
    KeyInputPropertyItem move;
    KeyInputPropertyItem selectAll;
};

TEST_F(KeyInputItem, ShowsTheActionAndItsKeys)
{
    EXPECT_EQ(fit.name(), QStringLiteral("Fit selection to screen"));
    EXPECT_EQ(fit.viewName(), fit.name());
    EXPECT_EQ(fit.value().toString(), QStringLiteral("F"));
    EXPECT_EQ(fit.dialogText(), QStringLiteral("Press a key for"));
    EXPECT_EQ(fit.keyViewName(), QStringLiteral("[Fit selection to screen]"));
    EXPECT_TRUE(fit.enabled());
    EXPECT_FALSE(fit.isKeyModified());
    EXPECT_FALSE(selectAll.enabled()) << "an action that is not modifiable";
    KeyInputPropertyItem redo;
    redo.init(keyboard, &stored, T::Redo);
    EXPECT_EQ(redo.value().toString(), QStringLiteral("Control+Y, Shift+Control+Z"));
}

TEST_F(KeyInputItem, CapturesChecksAndRefuses)
{
    // The last three fields are what the item reports after the release. A valid capture may still
    // carry an error text: W belongs to the move tool, so the item warns but lets it be accepted,
    // while F, already the item's own key, is refused.
    struct Case {
        const char* label;
        std::vector<std::pair<int, int>> presses;
        const char* shown;
        bool valid;
        const char* error;
    };
    const int control = Qt::ControlModifier;
    const int alt = Qt::AltModifier;
    const std::vector<Case> cases = {
        {"Control alone", {{Qt::Key_Control, control}}, "", false, ""},
        {"Control+G", {{Qt::Key_Control, control}, {Qt::Key_G, control}}, "Control + G", true, ""},
        {"plain letter", {{Qt::Key_G, 0}}, "G", true, ""},
        {"Control+Alt+S", {{Qt::Key_S, control | alt}}, "", false, ""},
        {"its own key", {{Qt::Key_F, 0}}, "F", false, "Shortcut is already bound."},
        {"another action's key", {{Qt::Key_W, 0}}, "W", true,
         "Shortcut is already bound to\n[Select Move Tool]\nPressing OK will replace this shortcut."},
        // Select All's keys cannot be edited: it could never get its key back.
        {"a fixed action's key", {{Qt::Key_A, control}}, "Control + A", false,
         "Shortcut is bound to\n[Select All]\nwhich cannot be changed."},
    };
    for (const Case& c : cases) {
        fit.clear();
        for (const auto& [key, modifiers] : c.presses)
            fit.OnKeyPressed(key, modifiers, QString());
        // Checked before the release, which drops a modifier pressed alone. The label is wrapped
        // in std::string because comparing two char pointers would compare addresses.
        if (std::string(c.label) == "Control alone") {
            EXPECT_EQ(fit.formattedKeyText(), QStringLiteral("Control"));
        }
        fit.OnKeyReleased();
        EXPECT_EQ(fit.formattedKeyText(), QString::fromUtf8(c.shown)) << c.label;
        EXPECT_EQ(fit.isKeyValid(), c.valid) << c.label;
        EXPECT_EQ(fit.errorText(), QString::fromUtf8(c.error)) << c.label;
    }
    fit.OnCancelPressed();
    EXPECT_FALSE(fit.isKeyValid());
    EXPECT_EQ(fit.formattedKeyText(), QString());
    EXPECT_EQ(fit.value().toString(), QStringLiteral("F")) << "cancel binds nothing";
}

// The steps build on each other, so their order matters. The fit action goes from F to F, W, stays
// there when Control+A is refused, gains Return, falls to F, Return when the move tool is reset,
// and ends empty.
TEST_F(KeyInputItem, AcceptMovesTheKeyAndResetAndClearEditTheAction)
{
    // Taken from another item's action: it moves, and both items show it.
    type(fit, {{Qt::Key_W, 0}});
    fit.OnAcceptPressed();
    EXPECT_EQ(fit.value().toString(), QStringLiteral("F, W"));
    EXPECT_EQ(move.value().toString(), QString());
    EXPECT_TRUE(move.isKeyModified());
    EXPECT_TRUE(fit.isKeyModified());
    EXPECT_EQ(keyboard.action(TarnKeyboardKey::create(Qt::Key_W, 0))->type, T::FitSelectionToScreen);
    EXPECT_EQ(keyboard.pressAction(TarnKeyboardKey::create(Qt::Key_W, 0).encodedKey), T::FitSelectionToScreen);
    // Starts false, so the check also fails when the move tool has no stored record at all.
    bool storedMoved = false;
    for (const TarnAction& action : stored.settings)
        if (action.type == T::SelectMoveTool)
            storedMoved = action.keys.empty();
    EXPECT_TRUE(storedMoved) << "accepting writes the stored settings at once";

    // Never from an action whose keys cannot be edited.
    type(fit, {{Qt::Key_A, Qt::ControlModifier}});
    fit.OnAcceptPressed();
    EXPECT_EQ(fit.value().toString(), QStringLiteral("F, W"));
    EXPECT_EQ(keyboard.action(TarnKeyboardKey::create(Qt::Key_A, Qt::ControlModifier))->type, T::SelectAll);

    // Also from an action no item shows ("Apply Active Tool" holds Return).
    type(fit, {{Qt::Key_Return, 0}});
    fit.OnAcceptPressed();
    EXPECT_TRUE(keyboard.action(T::ApplyActiveTool)->keys.size() == 1) << "only keypad Enter stays";
    EXPECT_EQ(keyboard.pressAction(TarnKeyboardKey::create(Qt::Key_Return, 0).encodedKey), T::FitSelectionToScreen);

    // Reset gives the move tool W back, taken from the fit action, and both items show it.
    move.OnResetPressed();
    EXPECT_EQ(move.value().toString(), QStringLiteral("W"));
    EXPECT_FALSE(move.isKeyModified());
    EXPECT_EQ(fit.value().toString(), QStringLiteral("F, Return"));

    // Clear empties the value and counts as modified.
    QSignalSpy values(&fit, &PropertyItem::valueChanged);
    // The spy is connected just before this call, so the count of one covers the clearing alone.
    fit.OnClearPressed();
    EXPECT_EQ(fit.value().toString(), QString());
    EXPECT_TRUE(fit.isKeyModified());
    EXPECT_EQ(values.count(), 1);
    // Not_set is the answer for a key bound to nothing, so F has left the handler too and not just
    // the item's text.
    EXPECT_EQ(keyboard.pressAction(TarnKeyboardKey::create(Qt::Key_F, 0).encodedKey), T::Not_set);
    // An invalid capture accepts nothing.
    fit.OnAcceptPressed();
    EXPECT_EQ(fit.value().toString(), QString());
}

} // namespace
} // namespace tarn::app
