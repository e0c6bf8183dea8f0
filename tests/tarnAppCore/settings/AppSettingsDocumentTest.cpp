/*
 * Tests how application settings are written to JSON by createPropertiesJson and read back by
 * fillPropertiesFromJson. Most tests start from settings changed by fill, so that kept values can
 * be told apart from defaults. Reading works on an existing object: absent members stay as they
 * are, present ones are replaced, and a value that cannot be used costs as little as possible
 * while a log message gives its path. The tests compare whole documents as well as single members
 * and count log lines, so silent losses and surplus messages both show up.
 */
#include "SettingsTestSupport.h"

namespace tarn::test {
namespace {

using app::GeneralSettings;
using app::KeyboardSettings;
using app::TarnAction;
using app::TarnActionEventType;
using app::TarnActionType;

// The default key is the given key plus one, so the two lists differ and a mix-up between them
// would show.
TarnAction action(TarnActionType type, std::uint64_t key)
{
    TarnAction made;
    made.type = type;
    made.category = "Edit";
    made.keys.push_back(app::TarnKeyboardKey{key});
    made.defaultKeys.push_back(app::TarnKeyboardKey{key + 1});
    return made;
}

// Application settings with every kind of content changed from the defaults.
void fill(AppSettings& settings)
{
    fillPropertiesFromJson(settings.slicerSettings, Json{{"actSetting", "Fine"}});
    fillPropertiesFromJson(settings.beds, Json{{"actSetting", "Glass"}});
    settings.keyboardSettings.settings.push_back(action(TarnActionType::Undo, 90));
    // Bit 40 lies beyond 32 bits, so this key survives a round trip only if it is handled as a
    // 64-bit number throughout.
    TarnAction release = action(TarnActionType::ShiftReleased, 1ull << 40);
    release.eventType = TarnActionEventType::KeyRelease;
    release.modifiable = false;
    settings.keyboardSettings.settings.push_back(release);
    GeneralSettings& general = settings.generalSettings;
    general.setUIScale(1.1f);
    general.setMaxAsynchronousProcesses(4);
    general.setStartOnPrepare(false);
    general.setCameraControlMode(app::CameraControlMode::Direct);
    general.areaTypes() = {"Perimeter", "Infill"};
    general.defaultProjectObjectColors().pressedColor = {0.1f, 0.2f, 0.3f, 0.4f};
    // The int, float and text items all hold a two. Only their type tells them apart, which the
    // reader has to recover from the JSON alone.
    general.items()["bool"] = true;
    general.items()["int"] = 2;
    general.items()["float"] = 2.0f;
    // The explicit std::string matters: a bare literal is a pointer, which a variant that also
    // holds bool may convert to a flag.
    general.items()["text"] = std::string("2");
    general.items()["colour"] = glm::vec4(0.5f, 0.25f, 0.125f, 1.0f);
}

// Returns the keys in the order in which the JSON object iterates them, so comparing the result
// also checks the order in the document.
Names keysOf(const Json& object)
{
    Names result;
    for (const auto& item : object.items())
        result.push_back(item.key());
    return result;
}

TEST(AppSettingsDocument, WrittenForm)
{
    AppSettings settings;
    fill(settings);
    const Json document = createPropertiesJson(settings);
    EXPECT_EQ(keysOf(document), (Names{"beds", "extruders", "filaments", "generalSettings", "keyboardSettings", "printers",
                                       "slicerSettings"}));
    EXPECT_EQ(document["slicerSettings"], (Json{{"actSetting", "Fine"}}));
    // A group without an active setting is still written, with an empty name.
    EXPECT_EQ(document["printers"], (Json{{"actSetting", ""}}));

    const Json& general = document["generalSettings"];
    EXPECT_EQ(general.size(), 16u);
    // Keys are sorted by character code, so capitals come before lower case: "StartOnPrepare" and
    // "UIScale" precede "areaTypes".
    EXPECT_EQ(keysOf(general).front(), "StartOnPrepare");
    EXPECT_EQ(keysOf(general)[1], "UIScale");
    const std::string text = general.dump();
    EXPECT_LT(text.find("\"UIScale\""), text.find("\"areaTypes\""));
    // The float 1.1f is widened to double when written, and its nearest float value is slightly
    // above 1.1. The long number is therefore expected.
    EXPECT_EQ(general["UIScale"].dump(), "1.100000023841858");
    EXPECT_EQ(general["maxAsynchronousProcesses"], 4);
    EXPECT_EQ(general["cameraControlMode"], "Direct");
    EXPECT_EQ(general["defaultColors"]["pressedColor"].size(), 4u);
    EXPECT_EQ(general["areaTypes"], (Json{"Perimeter", "Infill"}));
    const Json& items = general["items"];
    // Items become an array of key and value pairs sorted by key: bool, colour, float, int, text.
    // That is why the colour is at index 1 and the integer at index 3.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0]["key"], "bool");
    EXPECT_TRUE(items[0]["value"].is_boolean());
    EXPECT_TRUE(items[2]["value"].is_number_float());
    EXPECT_TRUE(items[3]["value"].is_number_integer());
    EXPECT_TRUE(items[4]["value"].is_string());
    EXPECT_EQ(keysOf(items[1]["value"]), (Names{"w", "x", "y", "z"}));

    const Json& keyboard = document["keyboardSettings"];
    EXPECT_EQ(keysOf(keyboard), Names{"settings"});
    ASSERT_EQ(keyboard["settings"].size(), 2u);
    const Json& undo = keyboard["settings"][0];
    EXPECT_EQ(keysOf(undo), (Names{"category", "defaultKeys", "eventType", "keys", "modifiable", "type"}));
    EXPECT_EQ(undo["type"], "Undo");
    EXPECT_EQ(undo["eventType"], "KeyPress");
    // Json::array is spelled out because nested braces alone could be taken for an object instead
    // of a list with one object in it.
    EXPECT_EQ(undo["keys"], (Json::array({{{"encodedKey", 90}}})));
    EXPECT_EQ(keyboard["settings"][1]["eventType"], "KeyRelease");
}

TEST(AppSettingsDocument, WriteThenReadGivesTheSameValues)
{
    AppSettings original;
    fill(original);
    const std::string text = createPropertiesJson(original).dump();
    AppSettings read;
    LogCapture log;
    // Goes through text and not through the Json object, so number types have to survive printing
    // and parsing: 2.0 must not come back as the integer 2.
    fillPropertiesFromJson(read, Json::parse(text));
    // Equal text covers all written members at once, including those with no check of their own
    // below.
    EXPECT_EQ(createPropertiesJson(read).dump(), text);
    EXPECT_EQ(log.size(), 0u);
    EXPECT_EQ(read.beds.getActSettingName(), "Glass");
    const auto& items = read.generalSettings.items();
    EXPECT_TRUE(std::holds_alternative<bool>(items.at("bool")));
    EXPECT_TRUE(std::holds_alternative<int>(items.at("int")));
    EXPECT_TRUE(std::holds_alternative<float>(items.at("float")));
    EXPECT_TRUE(std::holds_alternative<std::string>(items.at("text")));
    EXPECT_TRUE(std::holds_alternative<glm::vec4>(items.at("colour")));
    // Exact comparison is valid here, because the double that was written converts back to the
    // same float.
    EXPECT_EQ(read.generalSettings.uiScale(), 1.1f);
    EXPECT_EQ(read.keyboardSettings.settings[1].keys[0].encodedKey, 1ull << 40);
}

TEST(AppSettingsDocument, ReadingKeepsWhatIsAbsent)
{
    AppSettings settings;
    const std::string defaults = createPropertiesJson(settings).dump();
    // An empty document must change nothing, not even reset members to some other default.
    fillPropertiesFromJson(settings, Json::object());
    EXPECT_EQ(createPropertiesJson(settings).dump(), defaults);

    fill(settings);
    // Mixes the cases: a fraction is cut, so 3.7 gives 3; an empty array empties the items; a
    // keyboard object without "settings" keeps both actions; an unknown key is ignored.
    fillPropertiesFromJson(settings, Json{{"generalSettings", {{"maxAsynchronousProcesses", 3.7}, {"items", Json::array()}}},
                                          {"keyboardSettings", Json::object()},
                                          {"unknown", 1}});
    EXPECT_EQ(settings.generalSettings.uiScale(), 1.1f);
    EXPECT_EQ(settings.generalSettings.maxAsynchronousProcesses(), 3);
    EXPECT_TRUE(settings.generalSettings.items().empty());
    EXPECT_EQ(settings.keyboardSettings.settings.size(), 2u);
    // Here the list is present but empty, and so it replaces the two actions. Absent and empty
    // mean different things.
    fillPropertiesFromJson(settings, Json{{"keyboardSettings", {{"settings", Json::array()}}}});
    EXPECT_TRUE(settings.keyboardSettings.settings.empty());

    // The active names are taken without a check.
    fillPropertiesFromJson(settings, Json{{"printers", {{"actSetting", "Nobody"}}}});
    EXPECT_EQ(settings.printers.getActSettingName(), "Nobody");
}

TEST(AppSettingsDocument, ItemTypesFollowTheJsonType)
{
    GeneralSettings settings;
    LogCapture log;
    // The key "a" appears twice with different types; the later entry wins and its type replaces
    // the earlier one. The value 3000000000 exceeds the largest 32-bit int, 2147483647.
    fillPropertiesFromJson(settings, Json::parse(R"({"items": [
        {"key": "a", "value": 1}, {"key": "a", "value": true},
        {"key": "int", "value": 2}, {"key": "float", "value": 2.0}, {"key": "text", "value": "2"},
        {"key": "big", "value": 3000000000},
        {"key": "colour", "value": {"x": 1, "y": 0.5, "z": 0, "w": 1}}]})"));
    const auto& items = settings.items();
    EXPECT_EQ(std::get<bool>(items.at("a")), true);
    EXPECT_EQ(std::get<int>(items.at("int")), 2);
    EXPECT_EQ(std::get<float>(items.at("float")), 2.0f);
    EXPECT_EQ(std::get<std::string>(items.at("text")), "2");
    EXPECT_EQ(std::get<glm::vec4>(items.at("colour")), glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(items.count("big"), 0u) << "an integer beyond 32 bits is no int item";
    // Position 5 counts from zero and includes the repeated "a". The path has no "generalSettings"
    // prefix because the general settings are read directly here.
    EXPECT_TRUE(log.contains("Settings value \"items[5]\" was not read and is left out"));
}

// A bad member costs that member only: it keeps its value, an error names its key, and the rest of
// the document is read.
TEST(AppSettingsDocument, ABadMemberCostsOnlyThatMember)
{
    // The members in "general" are laid over a good document, and "key" is the full path the log
    // message has to name.
    struct Case {
        const char* label;
        Json general;
        const char* key;
    };
    // A list or a colour is judged as a whole: one number among the area types, or a missing w,
    // costs the entire member and not just the bad element.
    const std::vector<Case> cases = {
        {"flag as a number", {{"StartOnPrepare", 1}}, "generalSettings.StartOnPrepare"},
        {"text as a flag", {{"enableAutoUpdate", "yes"}}, "generalSettings.enableAutoUpdate"},
        {"text as a number", {{"UIScale", "big"}}, "generalSettings.UIScale"},
        {"number beyond int", {{"maxAsynchronousProcesses", 1e12}}, "generalSettings.maxAsynchronousProcesses"},
        {"unknown camera mode", {{"cameraControlMode", "Wobbly"}}, "generalSettings.cameraControlMode"},
        {"colour without w", {{"defaultColors", {{"pressedColor", {{"x", 1}, {"y", 1}, {"z", 1}}}}}},
         "generalSettings.defaultColors.pressedColor"},
        {"area type not a text", {{"areaTypes", {"Perimeter", 3}}}, "generalSettings.areaTypes"},
        {"items of another type", {{"items", 5}}, "generalSettings.items"},
        {"colours not an object", {{"defaultColors", 5}}, "generalSettings.defaultColors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AppSettings settings;
        // Filled settings separate keeping the present value from falling back to the default: the
        // camera mode has to stay Direct, while a fresh object has Smooth.
        fill(settings);
        const Json before = createPropertiesJson(settings);
        Json document = before;
        for (const auto& item : c.general.items())
            document["generalSettings"][item.key()] = item.value();
        // Everything else of the document changes.
        document["generalSettings"]["statisticsEnabled"] = false;
        document["beds"]["actSetting"] = "Other";
        document["keyboardSettings"]["settings"][0]["category"] = "Changed";
        LogCapture log;
        fillPropertiesFromJson(settings, document);
        // Exactly one message per bad member; the last log line is printed to help when the count
        // differs.
        EXPECT_EQ(log.count(std::string("Settings value \"") + c.key + "\" was not read and keeps its present value"), 1)
            << (log.size() > 0 ? log.lines().back() : "");
        Json after = createPropertiesJson(settings);
        EXPECT_FALSE(after["generalSettings"]["statisticsEnabled"]);
        EXPECT_EQ(after["beds"]["actSetting"], "Other");
        EXPECT_EQ(after["keyboardSettings"]["settings"][0]["category"], "Changed");
        // The bad member kept its value.
        after["generalSettings"]["statisticsEnabled"] = before["generalSettings"]["statisticsEnabled"];
        // With the deliberate changes put back, the documents must match completely, so any other
        // member that moved would fail the comparison.
        after["beds"] = before["beds"];
        after["keyboardSettings"] = before["keyboardSettings"];
        EXPECT_EQ(after, before);
    }
    // The program's own enumeration messages stay.
    AppSettings settings;
    LogCapture log;
    fillPropertiesFromJson(settings, Json{{"generalSettings", {{"cameraControlMode", "Wobbly"}}}});
    EXPECT_TRUE(log.contains("There is no value provided for this enum key: "));
    // A number with a fraction part is refused as an enumeration value even when it is whole, and
    // it gives a different message from an unknown name.
    fillPropertiesFromJson(settings, Json{{"generalSettings", {{"cameraControlMode", 1.0}}}});
    EXPECT_TRUE(log.contains("Enum from Json deserialization error: "));
    EXPECT_EQ(settings.generalSettings.cameraControlMode(), app::CameraControlMode::Smooth);
}

TEST(AppSettingsDocument, BadItemsAreSkippedOneByOne)
{
    GeneralSettings settings;
    // This item must be gone afterwards: a readable array replaces the whole map, even if some of
    // its entries are skipped.
    settings.items()["old"] = 1;
    LogCapture log;
    fillPropertiesFromJson(settings, Json::parse(R"({"items": [
        {"key": "kept", "value": 1}, 7, {"value": 2}, {"key": 3, "value": 2},
        {"key": "colour", "value": {"x": 1}}, {"key": "last", "value": "x"}]})"));
    EXPECT_EQ(settings.items().size(), 2u);
    EXPECT_EQ(std::get<int>(settings.items().at("kept")), 1);
    EXPECT_EQ(std::get<std::string>(settings.items().at("last")), "x");
    // The bad positions are a bare number, an entry without a key, a key that is no text and a
    // colour with only x. Positions 0 and 5 around them are read.
    for (int position : {1, 2, 3, 4})
        EXPECT_EQ(log.count("Settings value \"items[" + std::to_string(position) + "]\""), 1) << position;
}

TEST(AppSettingsDocument, KeyboardActions)
{
    // One action to read, the number its type must end up with, and the messages expected in the
    // log.
    struct Case {
        const char* label;
        Json action;
        int type; // -1: the action is skipped
        Names messages;
    };
    // Only an unknown name drops the action. A value of the wrong kind leaves the type at 0 and
    // keeps the action, with a message for a float or a flag. Large numbers wrap to 16 bits
    // without a message: 70000 - 65536 = 4464.
    const std::vector<Case> cases = {
        {"by name", {{"type", "Undo"}}, 11, {}},
        {"by number", {{"type", 11}}, 11, {}},
        {"floating-point number", {{"type", 11.0}}, 0, {"Enum from Json deserialization error: "}},
        {"boolean", {{"type", true}}, 0, {"Enum from Json deserialization error: "}},
        {"wrong case", {{"type", "undo"}}, -1,
         {"There is no value provided for this enum key: ", "Keyboard action \"keyboardSettings.settings[1]\" was skipped"}},
        {"beyond 16 bits", {{"type", 70000}}, 70000 % 65536, {}},
        {"end marker", {{"type", "LAST_TarnActionType"}}, 31, {}},
        {"no type", Json::object(), 0, {}},
        {"not an object", 5, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AppSettings settings;
        // The tested action sits between Copy and Paste, so the checks also show that its
        // neighbours are read and stay in order. This makes its index 1 in the messages.
        const Json document = {{"keyboardSettings",
                                {{"settings", Json::array({{{"type", "Copy"}}, c.action, {{"type", "Paste"}}})}}}};
        LogCapture log;
        fillPropertiesFromJson(settings, document);
        const auto& actions = settings.keyboardSettings.settings;
        ASSERT_EQ(actions.size(), c.type < 0 ? 2u : 3u);
        EXPECT_EQ(actions[0].type, TarnActionType::Copy);
        EXPECT_EQ(actions.back().type, TarnActionType::Paste);
        // For a skipped action index 1 already holds Paste, so there is no type to compare.
        if (c.type >= 0) {
            EXPECT_EQ(static_cast<int>(actions[1].type), c.type);
        }
        // Comparing the total as well rules out messages that the case does not list.
        EXPECT_EQ(log.size(), c.messages.size());
        for (const auto& message : c.messages)
            EXPECT_EQ(log.count(message), 1) << message;
    }
    // Values without a name are written as numbers; the end marker by its name.
    KeyboardSettings keyboard;
    keyboard.settings.push_back(TarnAction());
    // 4464 is what 70000 wraps to in the table above; it has no name, so it has to be written as a
    // number to survive.
    keyboard.settings[0].type = static_cast<TarnActionType>(4464);
    keyboard.settings.push_back(TarnAction());
    keyboard.settings[1].type = TarnActionType::LAST_TarnActionType;
    const Json written = createPropertiesJson(keyboard);
    EXPECT_EQ(written["settings"][0]["type"], 4464);
    EXPECT_EQ(written["settings"][1]["type"], "LAST_TarnActionType");
}

TEST(AppSettingsDocument, KeyboardActionMembers)
{
    KeyboardSettings keyboard;
    // The Cut action exists beforehand to show that a list that is read replaces the old one and
    // does not add to it.
    keyboard.settings.push_back(action(TarnActionType::Cut, 5));
    LogCapture log;
    fillPropertiesFromJson(keyboard, Json::parse(R"({"settings": [
        {"type": "Undo"},
        {"type": "Redo", "modifiable": false, "keys": [{"encodedKey": 7}, 3, {}], "defaultKeys": [{"encodedKey": 8.9}]},
        {"type": "Copy", "modifiable": 1, "category": 2, "keys": [{"encodedKey": "x"}], "eventType": "KeyRelease"}]})"));
    ASSERT_EQ(keyboard.settings.size(), 3u);
    const TarnAction& undo = keyboard.settings[0];
    // Members missing from an action take the values of a new action, not those of the Cut that
    // stood at this position.
    EXPECT_TRUE(undo.modifiable);
    EXPECT_TRUE(undo.keys.empty());
    EXPECT_EQ(undo.category, "");
    const TarnAction& redo = keyboard.settings[1];
    EXPECT_FALSE(redo.modifiable);
    // Key entries that are no object or have no "encodedKey" are not dropped but become key 0, so
    // the list keeps its length of three.
    ASSERT_EQ(redo.keys.size(), 3u);
    EXPECT_EQ(redo.keys[0].encodedKey, 7u);
    EXPECT_EQ(redo.keys[1].encodedKey, 0u);
    EXPECT_EQ(redo.keys[2].encodedKey, 0u);
    // Key codes are cut like other whole numbers: 8.9 gives 8.
    EXPECT_EQ(redo.defaultKeys[0].encodedKey, 8u);
    // Bad members of an action keep the new action's values; the action is kept.
    const TarnAction& copy = keyboard.settings[2];
    EXPECT_EQ(copy.type, TarnActionType::Copy);
    EXPECT_TRUE(copy.modifiable);
    EXPECT_EQ(copy.category, "");
    // An "encodedKey" of the wrong type costs the whole key list, unlike the malformed entries of
    // Redo above, which only give zeros.
    EXPECT_TRUE(copy.keys.empty());
    EXPECT_EQ(copy.eventType, TarnActionEventType::KeyRelease);
    for (const char* key : {"settings[2].modifiable", "settings[2].category", "settings[2].keys"})
        EXPECT_EQ(log.count(std::string("Settings value \"") + key + "\""), 1) << key;
    // Three messages in total, all for the Copy action, so the zero keys of Redo pass without one.
    EXPECT_EQ(log.size(), 3u);

    // A "settings" value of another kind keeps the list.
    LogCapture second;
    // A text in place of the list leaves all three actions untouched, where an empty array would
    // have cleared them.
    fillPropertiesFromJson(keyboard, Json{{"settings", "none"}});
    EXPECT_EQ(keyboard.settings.size(), 3u);
    EXPECT_TRUE(second.contains("Settings value \"settings\" was not read"));
}

} // namespace
} // namespace tarn::test
