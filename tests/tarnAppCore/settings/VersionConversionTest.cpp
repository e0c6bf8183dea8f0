// The machinery of the version conversion: which steps run, how paths and conditions select, what
// each operation does, and what a value of the wrong kind does.

#include <memory>

#include "SettingsTestSupport.h"
#include "tarnAppCore/files/JsonUtils.h"
#include "tarnAppCore/settings/versioning/SettingsVersionConverter.h"

namespace tarn::test {
namespace {

using app::ConversionCondition;
using app::SettingsConversionError;
using app::SettingsVersionConverter;
using app::VersionConverterBase;

// The trailing space belongs to the prefix: the version starts right after it and ends at the next
// space.
const std::string stepLine = "Settings conversion step ";

// The steps that one conversion ran, in order, as the log names them.
Names stepsRun(const LogCapture& log)
{
    Names steps;
    for (const std::string& line : log.lines()) {
        const std::size_t at = line.find(stepLine);
        if (at != std::string::npos)
            steps.push_back(line.substr(at + stepLine.size(), line.find(' ', at + stepLine.size()) - at - stepLine.size()));
    }
    return steps;
}

// A complete stored bed document in which only the version varies, so differences between cases
// come from the versions alone.
Json bedEntry(const std::string& version)
{
    return Json{{"actPath", "Glass.json"},   {"basePath", "Kestrel Bed.json"}, {"editable", true},
                {"mlSettingsVersion", version}, {"name", "Glass"},              {"setting", {{"Id", "Glass"}}},
                {"settingType", "Bed"},         {"visible", true}};
}

TEST(VersionConversion, StepsRunInVersionOrderBetweenTheStoredAndTheTargetVersion)
{
    struct Case {
        const char* stored;
        const char* target;
        Names steps;
    };
    // The full chain, expected for any stored version below the first step, even one as short as
    // "0.9".
    const Names all = {"1.0.0.141", "1.0.0.154", "1.0.1.0", "1.1.2.0", "1.1.3.0", "1.1.4.0", "1.2.0.0"};
    const Case cases[] = {
        {"1.0.0.141", "1.2.0.125", {"1.0.0.154", "1.0.1.0", "1.1.2.0", "1.1.3.0", "1.1.4.0", "1.2.0.0"}},
        {"1.0.0.100", "1.2.0.125", all},
        {"0.9", "1.2.0.125", all},
        {"1.1.2.0", "1.1.3.0", {"1.1.3.0"}},
        {"1.1.3.0", "1.1.4.0", {"1.1.4.0"}},
        {"1.0.1.0", "1.1.0.0", {}},
        {"1.2.0.125", "1.2.0.125", {}},
        {"1.2.0.126", "1.2.0.125", {}},
        {"2.0", "1.2.0.125", {}},
    };
    const SettingsVersionConverter converter;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " to " + c.target);
        const Version stored(c.stored);
        const Version target(c.target);
        // Three views of the same choice have to agree: the versions listed here, the number of
        // converters built for them, and the steps the log reports during the conversion.
        EXPECT_EQ(names(converter.versionsBetween(stored, target)), c.steps);
        EXPECT_EQ(converter.convertersBetween(stored, target).size(), c.steps.size());

        Json entry = bedEntry(c.stored);
        const std::string before = entry.dump();
        LogCapture log;
        const bool converted = converter.convert(AppSettingType::Bed, entry, stored, target);
        // The result tells whether a step ran, not whether the entry changed; the last part of
        // this test shows the difference.
        EXPECT_EQ(converted, !c.steps.empty());
        EXPECT_EQ(stepsRun(log), c.steps);
        // The converter never stamps a version: the store does when it saves the entry.
        EXPECT_EQ(entry["mlSettingsVersion"], c.stored);
        if (!converted) {
            EXPECT_EQ(entry.dump(), before) << "untouched";
        }
    }
    // A step without operations for the type still counts: the entry is converted, and unchanged.
    Json entry = bedEntry("1.1.2.0");
    const std::string before = entry.dump();
    EXPECT_TRUE(converter.convert(AppSettingType::Bed, entry, Version("1.1.2.0"), Version("1.1.3.0")));
    EXPECT_EQ(entry.dump(), before);
}

// A converter of its own versions, for the order of versions that the program has not reached yet.
class LaterVersions : public app::VersionsContainer<LaterVersions> {
public:
    LaterVersions()
    {
        addVersion("1.9.0.0", &LaterVersions::first);
        addVersion("1.10.0.0", &LaterVersions::second);
        addVersion("1.2.0.0", &LaterVersions::first);
        addVersion("1.10.0.0", &LaterVersions::first);
    }
    VersionConverterBase* first() const { return new VersionConverterBase(); }
    VersionConverterBase* second() const { return new VersionConverterBase(); }
};

TEST(VersionConversion, VersionsAreOrderedByTheirNumbersAndTheFirstRegistrationStays)
{
    const LaterVersions later;
    EXPECT_EQ(names(later.versionsBetween(Version("1.0.0.0"), Version("2.0.0.0"))),
              (Names{"1.2.0.0", "1.9.0.0", "1.10.0.0"}));
    // The builder is a pointer to a member function, so comparing it shows which of the two
    // registrations was kept: the earlier one, second.
    EXPECT_EQ(later.builder("1.10.0.0"), &LaterVersions::second);
    EXPECT_EQ(names(later.versionsBetween(Version("1.9.0.0"), Version("1.10.0.0"))), Names{"1.10.0.0"});
}

// The values a path selects as targets, as JSON, in order.
Json targets(Json& document, const std::string& path)
{
    // The lookup returns pointers into the document. The values are copied into an array here so
    // that a whole selection can be compared at once, order included.
    Json values = Json::array();
    for (const Json* value : app::JsonUtils::findObjectsAtPath(document, path))
        values.push_back(*value);
    return values;
}

TEST(VersionConversion, PathsAndConditionsSelectWithoutChangingTheEntry)
{
    // There is a single head, so index 0 is found and index 1 lies past the end.
    Json printer = Json::parse(R"({"name": "One", "setting": {"heads": [{"extruder": {"Id": "E"}}],
                                   "interfaces": [{"FilePrinterInterface": {"Name": "Export"}}]}})");
    // The two bindings have sources of different types, and only the second source has a path. The
    // second override has no bindings and a null condition, so a path through all overrides also
    // meets an empty list and a null on its way.
    Json strategy = Json::parse(R"({"setting": {"Overrides": [
        {"Bindings": [{"source": {"float_ConstValue": {"value": 1.0}}, "target": {"SlicerParameters_Value": {"path": "a"}}},
                      {"source": {"ComputedMaxFeedRateValue": {"path": "computed.maxFeedRate"}},
                       "target": {"SlicerParameters_Value": {"path": "b"}}}],
         "Condition": {"CompositeEventCondition": {"eventConditions": [
             {"ObjectEventCondition": {"id": {"id": {"strategy": "Default"}}}},
             {"AreaEventCondition": {"areaTypes": ["Perimeter", "Infill"]}}]}}},
        {"Bindings": [], "Condition": {"TrueCondition": null}}]}})");
    const Json printerBefore = printer;
    const Json strategyBefore = strategy;

    struct Case {
        const char* what;
        Json* document;
        const char* path;
        Json selected;
    };
    // A list met in the middle of a path is walked element by element, so
    // "setting.Overrides.Bindings.*" visits each binding of each override and yields its source
    // and then its target, in key order. A second * passes through the member named after the
    // type. Of the four values reached that way the constant has no path and is dropped without an
    // error, which leaves "a", "computed.maxFeedRate" and "b".
    const Case cases[] = {
        {"the empty path is the entry", &printer, "", Json::array({printerBefore})},
        {"a missing member", &printer, "setting.bed", Json::array()},
        {"a head that exists", &printer, "setting.heads[0].extruder", Json::parse(R"([{"Id": "E"}])")},
        {"a head that does not", &printer, "setting.heads[1].extruder", Json::array()},
        {"a list selects its elements", &printer, "setting.interfaces",
         Json::parse(R"([{"FilePrinterInterface": {"Name": "Export"}}])")},
        {"* of the bindings yields their sources and targets", &strategy, "setting.Overrides.Bindings.*",
         Json::parse(R"([{"float_ConstValue": {"value": 1.0}}, {"SlicerParameters_Value": {"path": "a"}},
                         {"ComputedMaxFeedRateValue": {"path": "computed.maxFeedRate"}},
                         {"SlicerParameters_Value": {"path": "b"}}])")},
        {"the paths inside them", &strategy, "setting.Overrides.Bindings.*.*.path",
         Json::parse(R"(["a", "computed.maxFeedRate", "b"])")},
        {"a list of texts by index", &strategy,
         "setting.Overrides.Condition.CompositeEventCondition.eventConditions[1].AreaEventCondition.areaTypes[1]",
         Json::parse(R"(["Infill"])")},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(targets(*c.document, c.path), c.selected) << c.what;
        // An index past the end selects nothing, as a missing member does, but it is also logged
        // with the whole path and the index.
        if (std::string(c.what) == "a head that does not") {
            EXPECT_TRUE(log.contains("Mapped element not found with subscript setting.heads[1].extruder : 1"));
        }
    }

    struct Condition {
        const char* what;
        Json* document;
        Json conditions;
        bool holds;
    };
    Json withVariants = Json::parse(R"({"setting": {"variants": []}})");
    Json withNullVariants = Json::parse(R"({"setting": {"variants": null}})");
    Json withoutVariants = Json::parse(R"({"setting": {"nozzleDiameter": 0.4}})");
    // A condition maps paths to expected values, and all of them must hold: name "One" matches,
    // yet the Id "F" beside it makes the whole condition fail. An expected null asks only whether
    // the path exists, so a member that is itself null satisfies it. Numbers compare by value, so
    // the integer 1 matches the stored 1.0. A path that finds nothing makes its condition fail
    // instead of raising an error.
    const Condition conditions[] = {
        {"null holds", &printer, Json(), true},
        {"no member holds", &printer, Json::object(), true},
        {"the member exists", &withVariants, Json{{"setting.variants", nullptr}}, true},
        {"the member exists, null", &withNullVariants, Json{{"setting.variants", nullptr}}, true},
        {"the member is missing", &withoutVariants, Json{{"setting.variants", nullptr}}, false},
        {"an equal text", &printer, Json{{"setting.heads[0].extruder.Id", "E"}}, true},
        {"another text", &printer, Json{{"setting.heads[0].extruder.Id", "F"}}, false},
        {"a head that does not exist", &printer, Json{{"setting.heads[1].extruder.Id", "E"}}, false},
        {"every member must hold", &printer, Json{{"name", "One"}, {"setting.heads[0].extruder.Id", "F"}}, false},
        {"numbers compare by value", &withoutVariants, Json{{"setting.nozzleDiameter", 0.4}}, true},
        {"an integer and a float", &strategy,
         Json{{"setting.Overrides.Bindings.source.float_ConstValue.value", 1}}, true},
        {"the empty path is the value itself", &printer, Json{{"name", "One"}, {"", printerBefore}}, true},
    };
    for (const Condition& c : conditions)
        EXPECT_EQ(ConversionCondition::checkConditions(*c.document, c.conditions), c.holds) << c.what;

    // The lookups take a document that can be changed, and indexing such a JSON object by a
    // missing key would insert a null member. Comparing with the copies taken at the start shows
    // that no path above left one behind.
    EXPECT_EQ(printer, printerBefore) << "a lookup changes nothing";
    EXPECT_EQ(strategy, strategyBefore) << "a lookup changes nothing";
}

// One step of a single operation, built by the case.
using Register = void (*)(VersionConverterBase&);

TEST(VersionConversion, EachOperationChangesItsTargets)
{
    struct Case {
        const char* what;
        Register add;
        const char* before;
        const char* after;
    };
    constexpr auto type = AppSettingType::Printer;
    // The lambdas below have to convert to plain function pointers and therefore cannot capture. A
    // static object can be used in them without a capture.
    static const ConversionCondition always;
    // Each case registers its operations on an empty step and gives the entry before and after.
    // When appending, elements are compared with the list as it was: adding 2, 3, 3 to [1, 2]
    // skips the 2 but keeps both 3s, giving [1, 2, 3, 3]. A shallow merge replaces a nested object
    // whole, so {"a": 1} becomes {"b": 2} and "a" is lost. Lists of objects with a "key" act like
    // maps: remove and rename find an element by that key.
    const Case cases[] = {
        {"add replaces a list without the append flag",
         [](VersionConverterBase& s) { s.addAddOp(type, "s", Json{{"l", {3}}}, always, false); },
         R"({"s": {"l": [1, 2]}})", R"({"s": {"l": [3]}})"},
        {"add appends with the flag, an element already there once",
         [](VersionConverterBase& s) { s.addAddOp(type, "s", Json{{"l", {2, 3, 3}}}, always, true); },
         R"({"s": {"l": [1, 2]}})", R"({"s": {"l": [1, 2, 3, 3]}})"},
        {"add with the flag creates a missing list and fills a null one",
         [](VersionConverterBase& s) { s.addAddOp(type, "s", Json{{"l", {1}}, {"m", {2}}}, always, true); },
         R"({"s": {"m": null}})", R"({"s": {"l": [1], "m": [2]}})"},
        {"add on a list target works on each element",
         [](VersionConverterBase& s) { s.addAddOp(type, "s", Json{{"x", 1}}, always, false); },
         R"({"s": [{"a": 1}, null]})", R"({"s": [{"a": 1, "x": 1}, {"x": 1}]})"},
        {"merge is shallow",
         [](VersionConverterBase& s) { s.addMergeOp(type, "s", Json{{"o", {{"b", 2}}}, {"n", 1}}, always); },
         R"({"s": {"o": {"a": 1}, "k": 0}})", R"({"s": {"k": 0, "n": 1, "o": {"b": 2}}})"},
        {"modify sets members",
         [](VersionConverterBase& s) { s.addModifyOp(type, "s.bed", Json{{"Id", "New"}}, always); },
         R"({"s": {"bed": {"Id": "Old", "size": 2}}})", R"({"s": {"bed": {"Id": "New", "size": 2}}})"},
        {"modify with a text replaces the target",
         [](VersionConverterBase& s) {
             // The second part of a condition is tested on each target, and its empty path means
             // the target itself. Only the path whose text is "old" is replaced.
             s.addModifyOp(type, "s.*.path", Json("new"), ConversionCondition{Json(), Json{{"", "old"}}});
         },
         R"({"s": [{"v": {"path": "old"}}, {"v": {"path": "other"}}]})",
         R"({"s": [{"v": {"path": "new"}}, {"v": {"path": "other"}}]})"},
        {"move places the entry's member and removes it",
         [](VersionConverterBase& s) { s.addMoveOp(type, "old", "s", "inner", always); },
         R"({"old": {"a": 1}, "s": {"inner": {}}})", R"({"s": {"inner": {"a": 1}}})"},
        {"move places a copy in every destination",
         [](VersionConverterBase& s) { s.addMoveOp(type, "old", "d.*", "inner", always); },
         R"({"old": {"a": 1}, "d": {"x": {}, "y": {"k": 0}}})",
         R"({"d": {"x": {"inner": {"a": 1}}, "y": {"inner": {"a": 1}, "k": 0}}})"},
        {"move into the member itself leaves nothing",
         [](VersionConverterBase& s) { s.addMoveOp(type, "old", "old.x", "inner", always); },
         R"({"old": {"x": {}}, "k": 1})", R"({"k": 1})"},
        {"move of a missing member does nothing",
         [](VersionConverterBase& s) { s.addMoveOp(type, "old", "s", "inner", always); },
         R"({"s": {"inner": {"b": 2}}})", R"({"s": {"inner": {"b": 2}}})"},
        {"move of an empty list does nothing",
         [](VersionConverterBase& s) { s.addMoveOp(type, "old", "s", "inner", always); },
         R"({"old": [], "s": {}})", R"({"old": [], "s": {}})"},
        {"remove takes a member",
         [](VersionConverterBase& s) { s.addRemoveOp(type, "s", "x", always); },
         R"({"s": {"x": 1, "y": 2}})", R"({"s": {"y": 2}})"},
        {"remove takes, for each target, the first keyed element of the list holding it",
         [](VersionConverterBase& s) { s.addRemoveOp(type, "m", "b", always); },
         R"({"m": [{"key": "a", "value": 1}, {"key": "b", "value": 2}, {"key": "b", "value": 3}, {"key": "c", "value": 4}]})",
         R"({"m": [{"key": "a", "value": 1}, {"key": "c", "value": 4}]})"},
        {"remove passes over the targets that left the list",
         [](VersionConverterBase& s) { s.addRemoveOp(type, "l", "x", always); },
         R"({"l": [{"key": "x"}, {"key": "y"}, {"key": "x"}]})", R"({"l": [{"key": "y"}]})"},
        {"elements moved by a removal are visited where they went",
         [](VersionConverterBase& s) {
             // Two elements have n equal to 1, and each removes the first "k" still in the list,
             // so the third "k" with its "v" stays. The first removal shifts "b" from index 1 + 1
             // to index 1; going by its old index, the step would meet a "k" element in its place.
             s.addRemoveOp(type, "l", "k", ConversionCondition{Json(), Json{{"n", 1}}});
         },
         R"({"l": [{"key": "a", "n": 1}, {"key": "k"}, {"key": "b", "n": 1}, {"key": "k"}, {"key": "k", "v": 3}]})",
         R"({"l": [{"key": "a", "n": 1}, {"key": "b", "n": 1}, {"key": "k", "v": 3}]})"},
        {"rename onto an existing member overwrites it",
         [](VersionConverterBase& s) { s.addRenameOp(type, "s", "feedRate", "speed", always); },
         R"({"s": {"feedRate": 60.0, "speed": 10.0}})", R"({"s": {"speed": 60.0}})"},
        {"rename of a keyed element moves it to the end under its new key",
         [](VersionConverterBase& s) { s.addRenameOp(type, "m", "a", "z", always); },
         R"({"m": [{"key": "a", "value": 1}, {"key": "b", "value": 2}]})",
         R"({"m": [{"key": "b", "value": 2}, {"key": "z", "value": 1}]})"},
        {"rename of a scalar target in an object does nothing",
         [](VersionConverterBase& s) { s.addRenameOp(type, "s.*", "a", "b", always); },
         R"({"s": {"a": 1, "c": 2}})", R"({"s": {"a": 1, "c": 2}})"},
        {"delete setting empties the named entry",
         [](VersionConverterBase& s) { s.addDeleteSettingOp(type, "Old"); },
         R"({"name": "Old", "setting": {"a": 1}})", R"({"name": "Old", "setting": {}})"},
        {"delete setting leaves other names alone",
         [](VersionConverterBase& s) { s.addDeleteSettingOp(type, "Old"); },
         R"({"name": "Older", "setting": {"a": 1}})", R"({"name": "Older", "setting": {"a": 1}})"},
        {"entry conditions decide for the whole entry",
         [](VersionConverterBase& s) {
             // The first part of a condition is tested on the entry, here before anything is set.
             // As visible is false, the base path stays "b.json". The empty target path stands for
             // the entry itself.
             s.addModifyOp(type, "", Json{{"basePath", ""}}, ConversionCondition{Json{{"visible", true}}, Json()});
         },
         R"({"basePath": "b.json", "visible": false})", R"({"basePath": "b.json", "visible": false})"},
        {"target conditions decide for each target",
         [](VersionConverterBase& s) {
             // The stored 1.0 equals the expected 1, so the first and third elements get the
             // member and the second does not.
             s.addAddOp(type, "l", Json{{"hit", true}}, ConversionCondition{Json(), Json{{"k", 1}}}, false);
         },
         R"({"l": [{"k": 1}, {"k": 2}, {"k": 1.0}]})", R"({"l": [{"hit": true, "k": 1}, {"k": 2}, {"hit": true, "k": 1.0}]})"},
        {"later operations see the earlier ones",
         [](VersionConverterBase& s) {
             // The order matters. The rename turns {"setting": {"a": 1}} into {"old": {"a": 1}}
             // and frees the name, the add creates a new "setting" with an empty "inner", and the
             // move then fills "inner" from "old" and removes "old". Moving before the add would
             // find no "setting" to move into.
             s.addRenameOp(type, "", "setting", "old", always);
             s.addAddOp(type, "", Json{{"setting", {{"inner", Json::object()}}}}, always, true);
             s.addMoveOp(type, "old", "setting", "inner", always);
         },
         R"({"setting": {"a": 1}})", R"({"setting": {"inner": {"a": 1}}})"},
    };
    for (const Case& c : cases) {
        // A fresh step for each case keeps operations registered by earlier cases from running on
        // this entry.
        VersionConverterBase step;
        c.add(step);
        Json entry = Json::parse(c.before);
        step.convert(type, entry);
        EXPECT_EQ(entry, Json::parse(c.after)) << c.what;
        // Operations of another type never meet this entry.
        Json other = Json::parse(c.before);
        step.convert(AppSettingType::Bed, other);
        EXPECT_EQ(other, Json::parse(c.before)) << c.what;
    }
}

TEST(VersionConversion, AValueOfTheWrongKindFailsItsEntryWhichStaysAsItWas)
{
    struct Case {
        const char* what;
        Register add;
        const char* entry;
    };
    constexpr auto type = AppSettingType::Printer;
    static const ConversionCondition always;
    // Each entry holds a text, an object or a number where the operation needs another kind:
    // members set on a text, a list appended to an object, an index into a text, a member placed
    // in the number 5.
    const Case cases[] = {
        {"a member set on a list", [](VersionConverterBase& s) { s.addModifyOp(type, "s.t", Json{{"a", 1}}, always); },
         R"({"s": {"t": "text"}})"},
        {"a list appended to an object",
         [](VersionConverterBase& s) { s.addAddOp(type, "s", Json{{"l", {1}}}, always, true); },
         R"({"s": {"l": {"a": 1}}})"},
        {"a subscript on a text", [](VersionConverterBase& s) { s.addModifyOp(type, "s.heads[0]", Json{{"a", 1}}, always); },
         R"({"s": "text"})"},
        {"a member moved into a number", [](VersionConverterBase& s) { s.addMoveOp(type, "m", "s", "k", always); },
         R"({"m": {"a": 1}, "s": 5})"},
    };
    for (const Case& c : cases) {
        VersionConverterBase step;
        c.add(step);
        Json entry = Json::parse(c.entry);
        // A single step lets the JSON library's own exception through. Only the exception is
        // checked here; that the entry survives is checked below, through the converter.
        EXPECT_THROW(step.convert(type, entry), nlohmann::json::exception) << c.what;
    }

    // Through the converter: 1.0.1.0 clears the base path of the visible printer before it meets the
    // text where the heads are looked up; the entry is as it was stored, and the error names the step.
    Json printer = Json::parse(R"({"basePath": "Kestrel.json", "mlSettingsVersion": "1.0.0.154", "name": "Mine",
                                   "setting": "not a printer", "settingType": "Printer", "visible": true})");
    // The conversion works on its argument by reference, so a copy is needed to compare with
    // afterwards.
    const Json stored = printer;
    try {
        SettingsVersionConverter().convert(type, printer, Version("1.0.0.154"), Version(app::currentSettingsVersion));
        // Reached only when the conversion returns normally; without this line a conversion that
        // raised nothing would skip the checks in the handler and go unnoticed there.
        ADD_FAILURE() << "no error";
    } catch (const SettingsConversionError& error) {
        EXPECT_EQ(error.step(), "1.0.1.0");
        // The converter raises its own error type but keeps the library's message inside it;
        // "type_error" is how that library labels a value of the wrong kind.
        EXPECT_NE(std::string(error.what()).find("type_error"), std::string::npos) << error.what();
    }
    // The base path has to read "Kestrel.json" again although the failing step had already cleared
    // it, so a failure must not leave partial changes in the caller's entry.
    EXPECT_EQ(printer, stored);
}

} // namespace
} // namespace tarn::test
