#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QString>

#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/bindings/TarnBinding.h"
#include "tarnAppCore/qmlModels/MissingStrategyRemedy.h"
#include "tarnAppCore/settings/SettingSet.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app {
namespace {

// Slicer settings: "Active" (active, with "Own"), "Mine" and "Other" (both with the easy strategy
// "Fast"), "Mine" also with the smart strategy "Strong", "Expert" with overrides naming "Sharp",
// and the hidden "Hidden" with "Fast" and "Secret".
SettingSet<SlicerSettingParams> slicerSettings()
{
    SettingSet<SlicerSettingParams> set(AppSettingType::Slicer);
    const auto add = [&set](const std::string& name, const SlicerSettingParams& setting, bool visible = true) {
        SetEntry<SlicerSettingParams> entry;
        entry.settingType = AppSettingType::Slicer;
        entry.name = name;
        entry.visible = visible;
        entry.setting = setting;
        EXPECT_EQ(set.addSetting(name, entry, SettingImportOptions::Skip), name);
    };
    SlicerSettingParams active;
    active.easyParamsMap["Own"] = {};
    add("Active", active);
    SlicerSettingParams mine;
    mine.easyParamsMap["Fast"] = {};
    mine.smartParamsMap["Strong"] = {};
    add("Mine", mine);
    SlicerSettingParams other;
    other.easyParamsMap["Fast"] = {};
    add("Other", other);
    SlicerSettingParams expert;
    expert.paramsHandler.addOverride(slicer::SlicerParamsOverride(
        slicer::ObjectEventCondition::roleStrategyEventCondition("Contour", "Sharp"),
        DynamicArray<TarnBinding>{
            TarnBinding::createValued<slicer::SlicerParameters<float>, bool>(true, "faceSlicerParams.perMeshSlice")}));
    add("Expert", expert);
    SlicerSettingParams hidden;
    hidden.easyParamsMap["Fast"] = {};
    hidden.easyParamsMap["Secret"] = {};
    add("Hidden", hidden, false);
    set.setActSetting("Active");
    return set;
}

// Where each strategy is: the visible settings but the active one, by an easy or smart strategy of
// theirs or by their overrides.
TEST(MissingStrategyRemedy, FindsTheOtherVisibleSettingsThatHaveTheStrategy)
{
    const SettingSet<SlicerSettingParams> set = slicerSettings();
    using Names = std::vector<std::string>;
    EXPECT_EQ(slicerSettingsWithStrategy(set, "Fast"), (Names{"Mine", "Other"}));
    EXPECT_EQ(slicerSettingsWithStrategy(set, "Strong"), (Names{"Mine"}));
    EXPECT_EQ(slicerSettingsWithStrategy(set, "Sharp"), (Names{"Expert"}));
    EXPECT_EQ(slicerSettingsWithStrategy(set, "Own"), Names{}) << "the active setting is not another";
    EXPECT_EQ(slicerSettingsWithStrategy(set, "Secret"), Names{}) << "a hidden setting is named";
    EXPECT_EQ(slicerSettingsWithStrategy(set, "Gone"), Names{});
}

// The sentence's end names the slicer setting to make active, each one when several have the
// strategy, or says that none has it; names as written, or escaped for markup.
TEST(MissingStrategyRemedy, NamesTheSlicerSettingToMakeActive)
{
    const SettingSet<SlicerSettingParams> set = slicerSettings();
    struct Case {
        std::vector<std::string> strategies;
        bool markup;
        const char* remedy;
    };
    const Case cases[] = {
        {{"Strong"}, false, ", or make the slicer setting \u201CMine\u201D, which has \u201CStrong\u201D, the active one."},
        {{"Fast"}, false,
         ", or make one of the slicer settings that have \u201CFast\u201D the active one: \u201CMine\u201D, \u201COther\u201D."},
        {{"Gone"}, false, ". No other slicer setting has \u201CGone\u201D."},
        {{"Gone", "Secret"}, false, ". No other slicer setting has \u201CGone\u201D, \u201CSecret\u201D."},
        {{"Strong", "Sharp"}, false,
         ", or make a slicer setting that has them the active one: \u201CStrong\u201D is in \u201CMine\u201D; "
         "\u201CSharp\u201D is in \u201CExpert\u201D."},
        {{"Fast", "Gone"}, false,
         ", or make a slicer setting that has them the active one: \u201CFast\u201D is in \u201CMine\u201D, "
         "\u201COther\u201D; \u201CGone\u201D is in none."},
        {{"<b>Gone</b>"}, true, ". No other slicer setting has \u201C&lt;b&gt;Gone&lt;/b&gt;\u201D."},
        {{"<b>Gone</b>"}, false, ". No other slicer setting has \u201C<b>Gone</b>\u201D."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remedy);
        EXPECT_EQ(missingStrategyRemedy(c.strategies, set, c.markup).toStdString(), c.remedy);
    }

    // The same strategies in one setting: that setting, once.
    SettingSet<SlicerSettingParams> both = slicerSettings();
    both.getSettingByName("Mine").easyParamsMap["Sharp"] = {};
    both.getSettingByName("Expert").paramsHandler = {};
    EXPECT_EQ(missingStrategyRemedy({"Strong", "Sharp"}, both, false).toStdString(),
              ", or make the slicer setting \u201CMine\u201D, which has \u201CStrong\u201D, \u201CSharp\u201D, the active one.");
}

} // namespace
} // namespace tarn::app
