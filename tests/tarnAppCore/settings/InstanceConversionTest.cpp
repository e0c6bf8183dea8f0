// The conversion of imported objects of older versions: which converters run on an entry, how an
// entry reaches them, and what each converter does to printers and strategies.

#include <functional>
#include <limits>
#include <memory>

#include "SettingsTestSupport.h"
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/settings/versioning/SettingInstanceConverter.h"
#include "tarnAppCore/settings/versioning/StoredStrategyValues.h"

namespace tarn::test {
namespace {

using app::ComputedDrawSpeedValue;
using app::ComputedMaxSpeedValue;
using app::GeneralSettings;
using app::SetEntryBase;
using app::SettingInstanceConverter;
using app::StoredStrategyValues;
using slicer::AddresserId;
using slicer::AreaEventCondition;
using slicer::CompositeEventCondition;
using slicer::DrawingGroup;
using slicer::ObjectEventCondition;
using slicer::SlicerParamsOverride;
using DataConverter = SettingInstanceConverter::DataConverter;

// Only name, version and setting are filled in; the other members, such as conversionFailed, keep
// the values a new entry has. T must be default-constructible for the callers that pass no
// setting.
template <typename T>
SetEntry<T> entryOf(const std::string& name, const std::string& version, T setting = T())
{
    SetEntry<T> entry;
    entry.name = name;
    entry.mlSettingsVersion = version;
    entry.setting = std::move(setting);
    return entry;
}

// The tests compare objects through their property JSON, so a difference shows up only if
// createPropertiesJson writes it. Two results of this function can be held and compared after the
// objects themselves have changed.
template <typename T>
Json jsonOf(const T& setting)
{
    return createPropertiesJson(setting);
}

// The logged lines that begin with the level's tag, without the tag and the line end.
Names linesOf(const LogCapture& log, const std::string& level)
{
    // The level is passed with its trailing space, as in "[info] ", because the tag is cut off by
    // length: "[info] Upgrading" becomes "Upgrading".
    Names found;
    for (std::string line : log.lines()) {
        // Searching backwards from position 0 can only match at the very start, so a tag quoted
        // further inside a message does not count.
        if (line.rfind(level, 0) != 0)
            continue;
        // The loop removes "\n" as well as "\r\n", so the expected texts in the tests need no line
        // ends.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        found.push_back(line.substr(level.size()));
    }
    return found;
}

// The lines that name a converter step.
Names stepLines(const LogCapture& log)
{
    // Other info lines are skipped, so a test that compares this list checks the steps and their
    // order but not what else was logged at that level.
    Names steps;
    for (const std::string& line : linesOf(log, "[info] "))
        if (line.rfind("Upgrading component data: ", 0) == 0)
            steps.push_back(line);
    return steps;
}

// The list is complete for its level. Comparing it with an empty list therefore also proves that a
// conversion logged no error.
Names errorLines(const LogCapture& log)
{
    return linesOf(log, "[error] ");
}

// The converter of a settings load over its own general settings.
struct ConverterFixture {
    // The order of these members matters: they are built from top to bottom, and each of the later
    // two is built from the one above it. Tests fill general.items() after construction, and
    // values still sees those items when a strategy is converted.
    GeneralSettings general;
    StoredStrategyValues values{general};
    SettingInstanceConverter converter{values};
};

// Records which of its overloads an entry reached; changes what it is given and may throw.
class RecordingConverter : public DataConverter {
public:
    // The list of calls is held by reference and must outlive the converter. The tests declare it
    // before the fixture that owns the converter, so it is destroyed after it.
    RecordingConverter(std::string target, Names& calls, bool throws = false)
        : mTarget(std::move(target)), mCalls(calls), mThrows(throws)
    {
    }

    std::string targetVersion() const override { return mTarget; }
    bool convert(const SetEntryBase& entry, Printer& printer) const override
    {
        // The object is changed before record() is called, so a converter told to throw does so
        // with its object already altered. The test of a failed conversion needs exactly that.
        printer.setDescription("converted");
        return record(entry, "printer");
    }
    bool convert(const SetEntryBase& entry, Filament& filament) const override
    {
        filament.setDescription("converted");
        return record(entry, "filament");
    }
    bool convert(const SetEntryBase& entry, Bed& bed) const override
    {
        bed.setDescription("converted");
        return record(entry, "bed");
    }
    bool convert(const SetEntryBase& entry, Extruder& extruder) const override
    {
        extruder.setDescription("converted");
        return record(entry, "extruder");
    }
    bool convert(const SetEntryBase& entry, SlicerSettingParams& strategy) const override
    {
        // A strategy is marked by an additional easy strategy instead of a description; the test
        // finds it again through easyStrategies().
        strategy.easyParamsMap["Converted"] = app::EasySettingParams{};
        return record(entry, "strategy");
    }

private:
    bool record(const SetEntryBase& entry, const std::string& kind) const
    {
        // The call is noted before the throw, so a failing converter still leaves a trace that it
        // was reached, for example "Twin as printer to 1.1.5".
        mCalls.push_back(entry.name + " as " + kind + " to " + mTarget);
        if (mThrows)
            throw std::runtime_error("the test converter gives up");
        // Reporting a change every time makes the result of convertComponent depend only on
        // whether an overload was reached.
        return true;
    }

    std::string mTarget;
    Names& mCalls;
    bool mThrows;
};

// A printer of the maker's two-head model as earlier versions stored it, with an extruder step of
// its own.
Printer twoHeadPrinter(const std::string& id, float parallel, float mirror)
{
    // The step of 0.02 is not near the old default of 0.01, so the 1.1.4 converter leaves it alone
    // and the offset cases change nothing but the modes. A test that wants the step converted sets
    // 0.01 itself.
    Printer made(2);
    made.setId(id);
    made.eStep = 0.02f;
    made.modes.add(new slicer::OneHeadPrintingMode<float>("Parallel", parallel));
    made.modes.add(new slicer::OneHeadPrintingMode<float>("Mirror", mirror));
    return made;
}

TEST(InstanceConversion, ConvertersAfterTheStoredVersionRunInVersionOrder)
{
    struct Case {
        const char* stored;
        Names steps;
        bool result;
    };
    const Case cases[] = {
        {"1.1.3.0",
         {"Upgrading component data: Shop, 1.1.3.0 -> 1.1.4 (step 1/2)",
          "Upgrading component data: Shop, 1.1.4 -> 1.2.0 (step 2/2)"},
         false},
        {"1.1.2.0",
         {"Upgrading component data: Shop, 1.1.2.0 -> 1.1.3 (step 1/3)",
          "Upgrading component data: Shop, 1.1.3 -> 1.1.4 (step 2/3)",
          "Upgrading component data: Shop, 1.1.4 -> 1.2.0 (step 3/3)"},
         true},
        // No dot: the version stands for 0.0.0.0.
        {"",
         {"Upgrading component data: Shop,  -> 1.1.3 (step 1/3)", "Upgrading component data: Shop, 1.1.3 -> 1.1.4 (step 2/3)",
          "Upgrading component data: Shop, 1.1.4 -> 1.2.0 (step 3/3)"},
         true},
        {"1.1.4.0", {"Upgrading component data: Shop, 1.1.4.0 -> 1.2.0 (step 1/1)"}, false},
        {"1.2.0.0", {}, false},
        {"1.2.0.124", {}, false},
        {"1.2.0.125", {}, false},
        {"1.3.0.0", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ConverterFixture fixture;
        // A printer of no known model: only the speeds of 1.1.3 report a change.
        SetEntry<Printer> entry = entryOf<Printer>("Shop", c.stored);
        // A fresh capture for each row keeps the lines of the earlier rows out of the comparison.
        LogCapture log;
        EXPECT_EQ(fixture.converter.convertComponent(entry), c.result);
        EXPECT_EQ(stepLines(log), c.steps);
        EXPECT_EQ(entry.mlSettingsVersion, c.stored) << "the version is stamped later, by the upgrader";
        if (c.steps.empty() && std::string(c.stored).find('.') != std::string::npos) {
            // Without a step the log must stay empty at every level. The message after the check
            // is built only when the check fails, and then there is a first line to show.
            EXPECT_EQ(log.size(), 0u) << log.lines().front();
        }
    }

    // A version that cannot be read runs nothing, with a warning naming the entry.
    ConverterFixture fixture;
    SetEntry<Printer> entry = entryOf<Printer>("Shop", "a.b");
    // This is the value the 1.1.3 step would replace, so a converter that ran by mistake would
    // show in the data as well as in the log.
    entry.setting.zMaxSpeed = static_cast<float>(2.99792458e11);
    LogCapture log;
    EXPECT_FALSE(fixture.converter.convertComponent(entry));
    EXPECT_EQ(stepLines(log), Names{});
    EXPECT_EQ(log.count("[warning] The setting \"Shop\" names the version \"a.b\", which cannot be read"), 1);
    EXPECT_EQ(entry.setting.zMaxSpeed, static_cast<float>(2.99792458e11));
}

TEST(InstanceConversion, EveryKindOfEntryReachesItsOverloadAndKeepsWhatItWasGiven)
{
    // Declared before the fixture because the converters write to it through a reference.
    Names calls;
    ConverterFixture fixture;
    fixture.converter.addConverter(std::make_unique<RecordingConverter>("1.2.0.100", calls));
    // Registered out of order and outside the versions that run: never called.
    fixture.converter.addConverter(std::make_unique<RecordingConverter>("1.2.1", calls));
    fixture.converter.addConverter(std::make_unique<RecordingConverter>("1.1.0", calls));

    const std::string version = "1.2.0.0";
    auto printer = entryOf<Printer>("P", version);
    PrinterTemplate templatePrinter;
    // The overload for printers sees a template only as a Printer. A bed id set here would be lost
    // if the converted printer replaced the whole template.
    templatePrinter.bedIds = {"Glass"};
    auto printerTemplate = entryOf<PrinterTemplate>("PT", version, templatePrinter);
    auto extruder = entryOf<Extruder>("E", version);
    auto extruderTemplate = entryOf<ExtruderTemplate>("ET", version);
    auto filament = entryOf<Filament>("F", version);
    auto filamentTemplate = entryOf<FilamentTemplate>("FT", version);
    auto bed = entryOf<Bed>("B", version);
    auto bedTemplate = entryOf<BedTemplate>("BT", version);
    auto strategy = entryOf<SlicerSettingParams>("S", version);
    // An entry of the base type has no setting and so matches no overload. It must yield false and
    // add nothing to the calls, which is why "Bare" is absent from the expected list.
    SetEntryBase bare;
    bare.name = "Bare";
    bare.mlSettingsVersion = version;
    // Going through base pointers means that the converter has to find the kind of an entry at run
    // time, not from the type the caller happens to hold.
    for (SetEntryBase* entry : std::initializer_list<SetEntryBase*>{
             &printer, &printerTemplate, &extruder, &extruderTemplate, &filament, &filamentTemplate, &bed,
             &bedTemplate, &strategy})
        EXPECT_TRUE(fixture.converter.convertComponent(*entry)) << entry->name;
    EXPECT_FALSE(fixture.converter.convertComponent(bare));

    // Templates arrive at the overload of the object they stand for, so "PT" is converted as a
    // printer and "BT" as a bed. The order is that of the loop above, and each entry is listed
    // once.
    EXPECT_EQ(calls, (Names{"P as printer to 1.2.0.100", "PT as printer to 1.2.0.100", "E as extruder to 1.2.0.100",
                            "ET as extruder to 1.2.0.100", "F as filament to 1.2.0.100", "FT as filament to 1.2.0.100",
                            "B as bed to 1.2.0.100", "BT as bed to 1.2.0.100", "S as strategy to 1.2.0.100"}));
    // What the converter changed on its copy is in the entry; a template keeps its own members.
    EXPECT_EQ(printer.setting.description(), "converted");
    EXPECT_EQ(printerTemplate.setting.description(), "converted");
    EXPECT_EQ(names(printerTemplate.setting.bedIds), Names{"Glass"});
    EXPECT_EQ(bedTemplate.setting.description(), "converted");
    EXPECT_EQ(names(strategy.setting.easyStrategies()), Names{"Converted"});
}

// A conversion is all or nothing. If one step throws, the results of the steps before it are
// dropped too, and the entry is marked instead of being left half converted.
TEST(InstanceConversion, AConverterThatThrowsLeavesTheObjectAsItWasRead)
{
    Names calls;
    ConverterFixture fixture;
    fixture.converter.addConverter(std::make_unique<RecordingConverter>("1.1.5", calls, true));
    Printer stored = twoHeadPrinter("Kestrel Rill Idex", 177.5f, 200.0f);
    // With the old default step and the old mirror offset of 200, the 1.1.4 step really changes
    // this printer, so there is something to undo when the next step throws.
    stored.eStep = 0.01f;
    SetEntry<Printer> entry = entryOf<Printer>("Twin", "1.1.4.0", stored);
    entry.mlSettingsVersion = "1.1.3.0";
    // Taken before the conversion, as the state the entry must come back to.
    const Json read = createPropertiesJson(entry.setting);

    LogCapture log;
    EXPECT_FALSE(fixture.converter.convertComponent(entry));
    // Nothing of the 1.1.4 step stays, and the steps after the throwing one did not run.
    EXPECT_EQ(createPropertiesJson(entry.setting), read);
    EXPECT_EQ(entry.setting.eStep, 0.01f);
    EXPECT_TRUE(entry.conversionFailed);
    EXPECT_EQ(entry.mlSettingsVersion, "1.1.3.0");
    // The step count of three is fixed before the first step runs: 1.1.4, 1.1.5 and 1.2.0. The
    // third line is missing because the second step threw.
    EXPECT_EQ(stepLines(log), (Names{"Upgrading component data: Twin, 1.1.3.0 -> 1.1.4 (step 1/3)",
                                     "Upgrading component data: Twin, 1.1.4 -> 1.1.5 (step 2/3)"}));
    EXPECT_EQ(errorLines(log), Names{"The setting \"Twin\" could not be brought to version 1.1.5: the test converter "
                                     "gives up; it keeps its data and its version 1.1.3.0 as they were read"});
    EXPECT_EQ(calls, Names{"Twin as printer to 1.1.5"});

    // Mended, the next conversion of the entry runs every step and clears the mark.
    ConverterFixture mended;
    EXPECT_TRUE(mended.converter.convertComponent(entry));
    EXPECT_FALSE(entry.conversionFailed);
    EXPECT_EQ(entry.setting.eStep, 0.022933627f);
}

// Each row builds a stored printer and applies the expected change to a copy. Comparing the whole
// JSON then proves both that the change was made and that nothing else in the printer moved.
TEST(InstanceConversion, PrintersOfTheMakerTakeTheirNewStepsOffsetsAndSpeedLimits)
{
    const float unlimitedBefore = static_cast<float>(2.99792458e11);
    const float unlimited = std::numeric_limits<float>::max();
    struct Case {
        const char* what;
        bool speeds; // the 1.1.3 converter, else the 1.1.4 one
        std::function<Printer()> stored;
        std::function<void(Printer&)> change;
        bool result;
        Names errors;
    };
    const auto printerWith = [](const std::string& id, float eStep) {
        Printer made;
        made.setId(id);
        made.eStep = eStep;
        return made;
    };
    // A step is replaced only near the old default: 0.0100005 is, 0.0102 is not. The new value
    // depends on the model id, 0.16964601 for "Kestrel" and 0.022933627 for "Kestrel Rill WXL".
    // The 1.1.3 converter reports a change even for ordinary speeds, so its result does not show
    // whether a speed was replaced.
    const Case cases[] = {
        {"the old unlimited z speed only", true,
         [&] {
             Printer made;
             made.zMaxSpeed = unlimitedBefore;
             made.xyMaxSpeed = 180.0f;
             // A speed one thousandth below the old limit counts as an ordinary one and stays.
             // Each of the three speeds is judged by itself.
             made.eMaxSpeed = unlimitedBefore * 0.999f;
             return made;
         },
         [&](Printer& p) { p.zMaxSpeed = unlimited; }, true, {}},
        {"all three speeds", true,
         [&] {
             Printer made;
             made.zMaxSpeed = made.xyMaxSpeed = made.eMaxSpeed = unlimitedBefore;
             return made;
         },
         [&](Printer& p) { p.zMaxSpeed = p.xyMaxSpeed = p.eMaxSpeed = unlimited; }, true, {}},
        {"ordinary speeds still report", true, [] { return Printer(); }, [](Printer&) {}, true, {}},
        {"a step near the old default", false, [&] { return printerWith("Kestrel", 0.0100005f); },
         [](Printer& p) { p.eStep = 0.16964601f; }, true, {}},
        {"a step of the other line", false, [&] { return printerWith("Kestrel Rill WXL", 0.01f); },
         [](Printer& p) { p.eStep = 0.022933627f; }, true, {}},
        {"a step the user set", false, [&] { return printerWith("Kestrel", 0.0102f); }, [](Printer&) {}, false, {}},
        {"a printer of no known model", false, [&] { return printerWith("Acme One", 0.01f); }, [](Printer&) {}, false,
         {}},
        {"both offsets", false, [] { return twoHeadPrinter("Kestrel 3", 148.0f, 171.5f); },
         [](Printer& p) {
             // Only the modes of the helper printer are used. Parallel goes from 148 to 187 and
             // Mirror from 171.5 to 210.5, while the id and the extruder step stay as stored.
             p.modes = twoHeadPrinter("", 187.0f, 210.5f).modes;
         },
         true, {}},
        {"an offset the user moved", false, [] { return twoHeadPrinter("Kestrel Rill Idex XL", 177.5001f, 200.0f); },
         [](Printer& p) { p.modes = twoHeadPrinter("", 177.5001f, 235.0f).modes; }, true, {}},
        {"a missing mode", false,
         [] {
             Printer made = twoHeadPrinter("Kestrel Rill Idex", 177.5f, 200.0f);
             made.modes.clear();
             made.modes.add(new slicer::OneHeadPrintingMode<float>("Mirror", 200.0f));
             return made;
         },
         [](Printer& p) {
             // The missing mode is logged and not created, and the other one is still converted:
             // Mirror moves from 200 to 235. The error therefore goes together with a result of
             // true.
             p.modes.clear();
             p.modes.add(new slicer::OneHeadPrintingMode<float>("Mirror", 235.0f));
         },
         true, {"Assertion failed [false] : Kestrel Rill Idex: One headed printing mode 'Parallel' not found"}},
        {"a mode of two heads", false,
         [] {
             Printer made = twoHeadPrinter("Kestrel 3", 148.0f, 171.5f);
             made.modes.clear();
             made.modes.add(new slicer::OneHeadPrintingMode<float>("Parallel", 148.0f));
             // This mode has the right name but another type, so it has no single offset to move.
             // It is logged and kept, while Parallel still moves from 148 to 187.
             made.modes.add(new slicer::CommonPrintingMode<float>("Mirror"));
             return made;
         },
         [](Printer& p) {
             p.modes.clear();
             p.modes.add(new slicer::OneHeadPrintingMode<float>("Parallel", 187.0f));
             p.modes.add(new slicer::CommonPrintingMode<float>("Mirror"));
         },
         true, {"Assertion failed [mode != nullptr] : Mirror mode is not one headed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Printer stored = c.stored();
        Printer expected = stored;
        c.change(expected);
        // The converter is called directly, without the choice by version, so the row is tested
        // against this one step alone.
        const auto converter =
            c.speeds ? SettingInstanceConverter::converter_v1_1_3_0() : SettingInstanceConverter::converter_v1_1_4_0();
        SetEntry<Printer> entry = entryOf<Printer>("Shop", "1.1.0.0", stored);
        LogCapture log;
        EXPECT_EQ(converter->convert(entry), c.result);
        EXPECT_EQ(jsonOf(entry.setting), jsonOf(expected));
        EXPECT_EQ(errorLines(log), c.errors);
    }
}

// A strategy with overrides of every kind that the converters look at.
SlicerSettingParams olderStrategy()
{
    using Parameters = slicer::SlicerParameters<float>;
    SlicerSettingParams strategy;
    // The constant fan values differ on purpose from override to override: 0.3, 0.2, 0.4 and 0.6.
    // The tests find an override by path and value, so a repeated value would make them look at
    // the wrong one.
    auto& overrides = strategy.paramsHandler.overrides();
    // Bindings into single rules of the rule list go; the others stay in their order.
    overrides.push_back(SlicerParamsOverride(
        slicer::PrintingModeEventCondition("Fast"),
        {TarnBinding::createValued<Parameters, float>(0.3f, "segmentParams.fan"),
         TarnBinding::createValued<Parameters, bool>(true, "contourCreationRules.items[Perimeter]"),
         TarnBinding::createValued<Parameters, bool>(false, "contourCreationRules.Raft.enabled"),
         TarnBinding::createValued<Parameters, float>(2.0f, "contourCreationRules.Brim.items[0]"),
         TarnBinding::createValued<Parameters, float>(0.5f, "segmentParams.ew")}));
    // Brim and skirt areas become roles.
    const auto composite = [](std::initializer_list<std::string> areas, bool withObject) {
        // The object condition has to come first, because objectOf reads the first part of the
        // composite. The extra "Brim" area at the end shows that a second area condition is
        // ignored: the "Infill" override must not become a brim.
        CompositeEventCondition condition;
        if (withObject)
            condition.add(ObjectEventCondition::strategyEventCondition("Fine"));
        condition.add(AreaEventCondition(areas));
        condition.add(AreaEventCondition("Brim"));
        return condition;
    };
    overrides.push_back(SlicerParamsOverride(composite({"Skirt", "Brim"}, true),
                                             {TarnBinding::createValued<Parameters, float>(0.2f, "segmentParams.fan")}));
    overrides.push_back(SlicerParamsOverride(composite({"Infill"}, true),
                                             {TarnBinding::createValued<Parameters, float>(0.4f, "segmentParams.fan")}));
    // This composite has area conditions only. There is no object condition whose role could be
    // set, so the converter has to leave it as it is.
    overrides.push_back(SlicerParamsOverride(composite({"Skirt"}, false),
                                             {TarnBinding::createValued<Parameters, float>(0.6f, "segmentParams.fan")}));
    // The raft switch of a strategy; the same path with another kind of source is left alone.
    overrides.push_back(SlicerParamsOverride(
        ObjectEventCondition::strategyEventCondition("Fine"),
        {TarnBinding::createValued<Parameters, bool>(true, "contourCreationRules.Raft.enabled")}));
    // This path merely begins like that of the raft switch, and its source is a number. Its
    // condition must go on testing the role, so a match on the start of the path would be too
    // wide.
    overrides.push_back(SlicerParamsOverride(
        ObjectEventCondition::strategyEventCondition("Draft"),
        {TarnBinding::createValued<Parameters, float>(1.0f, "contourCreationRules.Raft.enabledLayers")}));
    // Computed speeds named after the parameter they fed, as the document step of 1.2.0 leaves them.
    ComputedMaxSpeedValue max(0.5f);
    max.TarnValue<app::FdmHandler>::setPath("segmentParams.speed");
    // Both computed values carry the same path here, and this one feeds the travel speed. Neither
    // the stored path nor the target can tell which name belongs to which value.
    ComputedDrawSpeedValue draw(0.8f, 1.0f);
    draw.TarnValue<app::FdmHandler>::setPath("segmentParams.speed");
    overrides.push_back(SlicerParamsOverride(
        ObjectEventCondition::strategyEventCondition("Fine"),
        {TarnBinding(max, TarnValue<Parameters>(nullptr, "segmentParams.speed")),
         TarnBinding(draw, TarnValue<Parameters>(nullptr, "travelParameters.travel.travelDrawParam.speed"))}));
    // The list is sorted once it is complete, so the position of an override says nothing about
    // the order in which it was added above.
    strategy.paramsHandler.overrides().sortByScope();
    return strategy;
}

// The override with a binding that sets the parameter to that constant.
template <typename T>
const SlicerParamsOverride& overrideWithBinding(const SlicerSettingParams& strategy, const std::string& path, T value)
{
    // The first match wins. The reference returned points into the strategy passed in, which must
    // live as long as the reference is used.
    for (const SlicerParamsOverride& override : strategy.paramsHandler.overrides())
        for (const TarnBinding& binding : override.bindings().items)
            if (binding.targetPath() == path) {
                // The value is kept in a local variable because the pointer taken from it in the
                // next line points into it.
                const heterogenous_value source = binding.sourceValue();
                const T* held = source.get<T>();
                // A source of another type gives a null pointer and is passed over, so the type of
                // the value argument matters: 0.3f finds a float, 0.3 would look for a double.
                if (held != nullptr && *held == value)
                    return override;
            }
    // Throwing ends the test with the path in the message, so callers can use the reference
    // without checking it.
    throw std::logic_error("no override sets " + path);
}

Names targetPaths(const SlicerParamsOverride& override)
{
    // The paths keep the order of the bindings, so comparing them also shows that the remaining
    // ones were not rearranged.
    Names paths;
    for (const TarnBinding& binding : override.bindings().items)
        paths.push_back(binding.targetPath());
    return paths;
}

const ObjectEventCondition& objectOf(const SlicerParamsOverride& override)
{
    // The override must have a condition, either an object condition itself or a composite that
    // starts with one. Any other type makes the reference casts below throw.
    if (const auto* object = dynamic_cast<const ObjectEventCondition*>(override.condition()))
        return *object;
    return dynamic_cast<const ObjectEventCondition&>(
        *dynamic_cast<const CompositeEventCondition&>(*override.condition()).container().front());
}

// The vase strategy is added under two conditions: the entry has the exact name "FDM Default",
// including upper and lower case, and it has no strategy "Vase" yet.
TEST(InstanceConversion, TheFactoryStrategyGetsItsVaseStrategyOnce)
{
    SlicerSettingParams withVase;
    // The expected overrides come from the factory setup itself instead of a list written here, so
    // the test compares the converter with that setup.
    app::SlicerDefaultSetup().applyVase(withVase.paramsHandler, 1.0f, 1.0f, {0.4f, 0.8f}, 4.0f, 0.75f, 1.5f, "Vase");
    struct Case {
        const char* name;
        SlicerSettingParams stored;
        bool result;
    };
    const Case cases[] = {
        {"FDM Default", olderStrategy(), true},
        {"FDM Default", withVase, false},
        {"Fine", olderStrategy(), false},
        {"fdm default", olderStrategy(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(c.result ? " without" : " as it is"));
        SetEntry<SlicerSettingParams> entry = entryOf<SlicerSettingParams>(c.name, "1.1.0.0", c.stored);
        EXPECT_EQ(SettingInstanceConverter::converter_v1_1_3_0()->convert(entry), c.result);
        if (!c.result) {
            // A result of false must mean that the strategy is unchanged, not merely that no vase
            // strategy was added.
            EXPECT_EQ(jsonOf(entry.setting), jsonOf(c.stored));
            continue;
        }
        // Exactly the overrides the factory's own vase strategy has, besides those it had.
        EXPECT_EQ(entry.setting.paramsHandler.overrides().strategies().count("Vase"), 1u);
        EXPECT_EQ(entry.setting.paramsHandler.overrides().size(),
                  c.stored.paramsHandler.overrides().size() + withVase.paramsHandler.overrides().size());
        // Together with the total above, this shows that every added override belongs to "Vase"
        // and that none went to another strategy.
        EXPECT_EQ(entry.setting.paramsHandler.overrides().overridesByStrategy("Vase").size(),
                  withVase.paramsHandler.overrides().size());
    }
}

TEST(InstanceConversion, StrategiesOf114DropRuleElementsMoveAreasToRolesAndDrawInGroups)
{
    SetEntry<SlicerSettingParams> entry = entryOf<SlicerSettingParams>("Fine", "1.1.3.0", olderStrategy());
    // Taken before the conversion, to show later that one override was added. Dropping bindings
    // must not remove the override that held them.
    const std::size_t before = entry.setting.paramsHandler.overrides().size();
    EXPECT_TRUE(SettingInstanceConverter::converter_v1_1_4_0()->convert(entry));
    const SlicerSettingParams& converted = entry.setting;

    EXPECT_EQ(targetPaths(overrideWithBinding(converted, "segmentParams.fan", 0.3f)),
              (Names{"segmentParams.fan", "contourCreationRules.Raft.enabled", "segmentParams.ew"}));

    // The first area condition decides; "Skirt" wins over "Brim"; without an object condition
    // nothing changes.
    EXPECT_EQ(objectOf(overrideWithBinding(converted, "segmentParams.fan", 0.2f)).id.id.objectRoleString(), "Skirt");
    EXPECT_EQ(objectOf(overrideWithBinding(converted, "segmentParams.fan", 0.4f)).id.id.objectRoleString(), "Contour");
    // The unconverted strategy on the other side is a temporary. It lives until the end of the
    // statement, long enough for the reference into it to be turned into JSON.
    const auto& skirtOnly = overrideWithBinding(converted, "segmentParams.fan", 0.6f);
    EXPECT_EQ(jsonOf(skirtOnly), jsonOf(overrideWithBinding(olderStrategy(), "segmentParams.fan", 0.6f)));

    // The raft switch of the strategy no longer tests the role.
    EXPECT_EQ(objectOf(overrideWithBinding(converted, "contourCreationRules.Raft.enabled", true)).id.roleOp,
              AddresserId::Any);
    EXPECT_EQ(objectOf(overrideWithBinding(converted, "contourCreationRules.Raft.enabledLayers", 1.0f)).id.roleOp,
              AddresserId::Exactly);

    // One protected override for every role of "Default" with the eight drawing groups.
    ASSERT_EQ(converted.paramsHandler.overrides().size(), before + 1);
    const ObjectEventCondition everyRole = ObjectEventCondition::anyRoleStrategyEventCondition("Default");
    const SlicerParamsOverride* groups = nullptr;
    // An override may have no condition, so the pointer is tested before the comparison reads
    // through it.
    for (const SlicerParamsOverride& override : converted.paramsHandler.overrides())
        if (override.condition() != nullptr && *override.condition() == everyRole)
            groups = &override;
    // A failed ASSERT leaves the test here, before the checks below read through the null pointer.
    ASSERT_NE(groups, nullptr);
    EXPECT_TRUE(groups->isProtected());
    ASSERT_EQ(groups->bindings().size(), 1u);
    const TarnBinding& binding = groups->bindings().items.front();
    EXPECT_EQ(binding.targetPath(), "layerParams.areaDrawingGroups");
    const auto drawn = binding.sourceValue<DynamicArray<DrawingGroup>>();
    std::vector<Names> ids;
    for (const DrawingGroup& group : drawn)
        ids.push_back(names(group.ids));
    // The order of the groups and the order of the ids inside each group are both part of the
    // expected result.
    EXPECT_EQ(ids, (std::vector<Names>{{"Skirt", "Brim", "Raft"},
                                       {"Pillar", "Ooze"},
                                       {"SupportPerimeter", "Support", "SupportInterface"},
                                       {"Perimeter", "BladeWall"},
                                       {"Loop", "Shell"},
                                       {"Infill", "Contraction", "Modifier"},
                                       {"Bridge"},
                                       {"Ironing"}}));
}

// The values stored in the general settings become the "Easy" and "Smart" entries of every
// converted strategy. A value of the wrong kind costs one warning and leaves that one field at its
// default; the others are still taken.
TEST(InstanceConversion, StrategiesOf120TakeTheStoredEasyAndSmartValues)
{
    using Item = GeneralSettings::Item;
    struct Case {
        const char* what;
        std::map<std::string, Item> stored;
        std::function<void(app::EasySettingParams&, app::SmartSettingParams&)> expected;
        Names warnings;
    };
    const std::map<std::string, Item> every = {
        {"EasyStrategy.LayerThicknessMin", 30.0f}, {"EasyStrategy.LayerThicknessMax", 70.5f},
        {"EasyStrategy.InfillDensityMin", 10.0f},  {"EasyStrategy.InfillDensityMax", 45.0f},
        {"EasyStrategy.WallThickness", 1.6f},      {"EasyStrategy.Speed", 80.0f},
        {"EasyStrategy.Adhesion", 3},              {"EasyStrategy.Ironing", true},
        {"EasyStrategy.Vase", true},               {"SmartStrategy.SpeedQuality", 0.8f},
        {"SmartStrategy.EconomyStrength", 0.9f},   {"Other.Key", 5},
    };
    // Whole numbers are accepted for number fields, so 75 becomes 75.0. The reverse does not hold:
    // an adhesion of 1.0 is refused, as are 1 for a truth value and 7 for an adhesion.
    const Case cases[] = {
        {"every key", every,
         [](app::EasySettingParams& easy, app::SmartSettingParams& smart) {
             easy.layerThickness = {30.0f, 70.5f};
             easy.infillDensity = {10.0f, 45.0f};
             easy.wallThickness = 1.6f;
             easy.speed = 80.0f;
             easy.adhesion = slicer::AdhesionType::Raft;
             easy.ironing = easy.vase = true;
             // Support has no stored key. It is passed through here and set later for each
             // strategy, from what that strategy had.
             smart = {0.8f, 0.9f, smart.support};
         },
         {}},
        {"no key", {}, [](app::EasySettingParams&, app::SmartSettingParams&) {}, {}},
        {"values of other kinds",
         {{"EasyStrategy.LayerThicknessMin", std::string("thin")},
          {"EasyStrategy.LayerThicknessMax", 75},
          {"EasyStrategy.Speed", std::numeric_limits<float>::quiet_NaN()},
          {"EasyStrategy.WallThickness", true},
          {"EasyStrategy.Adhesion", 7},
          {"EasyStrategy.Ironing", 1},
          {"EasyStrategy.Vase", glm::vec4(1.0f)},
          {"SmartStrategy.SpeedQuality", 0.25f},
          {"SmartStrategy.EconomyStrength", 2.0f}},
         [](app::EasySettingParams& easy, app::SmartSettingParams& smart) {
             easy.layerThickness.max = 75.0f;
             smart.quality = 0.25f;
             // The value is taken as stored: 2.0 is not limited to a smaller range and gives no
             // warning.
             smart.strength = 2.0f;
         },
         {"\"EasyStrategy.LayerThicknessMin\" holds a text", "\"EasyStrategy.WallThickness\" holds a truth value",
          "\"EasyStrategy.Speed\" holds a number that is not finite", "\"EasyStrategy.Adhesion\" holds 7",
          "\"EasyStrategy.Ironing\" holds a whole number", "\"EasyStrategy.Vase\" holds a colour"}},
        {"an adhesion stored as a float",
         {{"EasyStrategy.Adhesion", 1.0f}},
         [](app::EasySettingParams&, app::SmartSettingParams&) {},
         {"\"EasyStrategy.Adhesion\" holds a number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConverterFixture fixture;
        // The items are put in after the fixture was built, which works because they are read only
        // when the first strategy is converted.
        fixture.general.items() = c.stored;
        // One strategy with its own easy strategy and a support switch, one without any.
        SlicerSettingParams own = olderStrategy();
        own.easyParamsMap["Easy"].support = true;
        // This speed is there to be overwritten. The converted strategy has the stored speed or,
        // without a key, the default one; of its own easy strategy only the support switch
        // survives.
        own.easyParamsMap["Easy"].speed = 20.0f;
        own.smartParamsMap["Smart"].support = true;
        auto first = entryOf<SlicerSettingParams>("Fine", "1.1.4.0", own);
        auto second = entryOf<SlicerSettingParams>("Draft", "1.1.4.0");
        LogCapture log;
        EXPECT_TRUE(fixture.converter.convertComponent(first));
        // The second strategy starts with neither an "Easy" nor a "Smart" entry. The converter
        // creates both, so it reports a change even if no key is stored.
        EXPECT_TRUE(fixture.converter.convertComponent(second));

        app::EasySettingParams easy;
        app::SmartSettingParams smart;
        c.expected(easy, smart);
        for (const auto* entry : {&first, &second}) {
            SCOPED_TRACE(entry->name);
            app::EasySettingParams expectedEasy = easy;
            app::SmartSettingParams expectedSmart = smart;
            // Only the first strategy had the support switches on, so they must be true there and
            // false in the second one. This shows that the values shared between strategies do not
            // carry the switch along.
            expectedEasy.support = expectedSmart.support = entry == &first;
            EXPECT_EQ(jsonOf(entry->setting.easyParamsMap.at("Easy")), jsonOf(expectedEasy));
            EXPECT_EQ(jsonOf(entry->setting.smartParamsMap.at("Smart")), jsonOf(expectedSmart));
        }
        // Read once for both strategies: each warning once.
        const Names warnings = linesOf(log, "[warning] ");
        // The warnings are compared by position, in the order in which the values are read and not
        // in the alphabetical order of the map. The size is asserted first because the loop uses
        // the same index for both lists.
        ASSERT_EQ(warnings.size(), c.warnings.size());
        for (std::size_t i = 0; i < warnings.size(); ++i)
            EXPECT_NE(warnings[i].find(c.warnings[i]), std::string::npos) << warnings[i];

        // The keys leave the store when the load ends; others stay.
        EXPECT_EQ(fixture.general.items().size(), c.stored.size());
        // Reading leaves the keys in place, and finish() removes them. Doing so earlier would take
        // the keys away while strategies may still have to be converted.
        fixture.values.finish();
        EXPECT_EQ(fixture.general.items().count("Other.Key"), c.stored.count("Other.Key"));
        // A map holds a key once at most, so this count is 0 or 1. Equal size means that nothing
        // but "Other.Key" is left.
        EXPECT_EQ(fixture.general.items().size(), c.stored.count("Other.Key"));
    }

    // A load that converted no strategy leaves the keys where they are.
    ConverterFixture fixture;
    fixture.general.items() = every;
    // The 1.2.0 step does run for this printer, but it has no use for the strategy values. Since
    // they were not read, finish() must not remove them, or they would be lost to a later load.
    auto printer = entryOf<Printer>("Shop", "1.1.4.0");
    fixture.converter.convertComponent(printer);
    fixture.values.finish();
    EXPECT_EQ(fixture.general.items().size(), every.size());
}

TEST(InstanceConversion, ComputedSpeedsGetTheirOwnNamesBack)
{
    ConverterFixture fixture;
    auto entry = entryOf<SlicerSettingParams>("Fine", "1.1.4.0", olderStrategy());
    fixture.converter.convertComponent(entry);
    Names sources;
    for (const SlicerParamsOverride& override : entry.setting.paramsHandler.overrides())
        for (const TarnBinding& binding : override.bindings().items)
            if (const auto* speed = dynamic_cast<const app::ComputedSpeedValue*>(binding.source()))
                sources.push_back(fmt::format("{} {} {} -> {}", speed->path(), speed->factor(), speed->offset(),
                                              binding.targetPath()));
    // Constant bindings fail the cast and are left out. Both sources were stored with the path
    // "segmentParams.speed"; each gets its own name back, while factor, offset and target stay as
    // they were.
    EXPECT_EQ(sources, (Names{"computed.maxSpeed 0.5 0 -> segmentParams.speed",
                              "computed.drawSpeed 0.8 1 -> travelParameters.travel.travelDrawParam.speed"}));
}

// This guards against rules whose result matches their own condition. Parallel, for example, moves
// from 148 to 187, and 187 must not be taken for an old offset. Likewise the second run must add
// neither another vase strategy nor another set of drawing groups.
TEST(InstanceConversion, EveryConverterRunAgainOnItsResultChangesNothing)
{
    ConverterFixture fixture;
    fixture.general.items() = {{"EasyStrategy.Speed", 70.0f}, {"SmartStrategy.SpeedQuality", 0.1f}};
    Printer printer = twoHeadPrinter("Kestrel 3", 148.0f, 171.5f);
    printer.eStep = 0.01f;
    printer.zMaxSpeed = static_cast<float>(2.99792458e11);
    const std::unique_ptr<DataConverter> converters[] = {SettingInstanceConverter::converter_v1_1_3_0(),
                                                         SettingInstanceConverter::converter_v1_1_4_0(),
                                                         SettingInstanceConverter::converter_v1_2_0_0(fixture.values)};
    for (const auto& converter : converters) {
        SCOPED_TRACE(converter->targetVersion());
        // Both entries are built anew for each converter, so it starts from the old data and not
        // from what the converter before it left.
        auto machine = entryOf<Printer>("Shop", "1.0.0.0", printer);
        auto strategy = entryOf<SlicerSettingParams>("FDM Default", "1.0.0.0", olderStrategy());
        // The results are ignored here because true is no proof of a change: the 1.1.3 converter
        // returns it for any printer. The JSON before and after decides.
        converter->convert(machine);
        converter->convert(strategy);
        const Json printerOnce = jsonOf(machine.setting);
        const Json strategyOnce = jsonOf(strategy.setting);
        // One changed object is enough, since a converter may concern only strategies. Without
        // this check a converter that does nothing would pass the test.
        EXPECT_FALSE(printerOnce == jsonOf(printer) && strategyOnce == jsonOf(olderStrategy()))
            << "the fixture gives every converter something to change";
        converter->convert(machine);
        converter->convert(strategy);
        EXPECT_EQ(jsonOf(machine.setting), printerOnce);
        EXPECT_EQ(jsonOf(strategy.setting), strategyOnce);
    }
}

} // namespace
} // namespace tarn::test
