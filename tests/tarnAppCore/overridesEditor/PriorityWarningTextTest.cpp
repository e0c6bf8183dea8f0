// The warning beside an override row whose value a machine component sets too says which value the
// print takes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/OverridePriorityWarning.h"

namespace tarn::test {
namespace {

using app::OverridePriorityEvaluator;

TEST(PriorityWarningText, SaysWhichValueThePrintTakes)
{
    // The wording follows overwrites and the noun and setting type follow component. Filament
    // appears with both values of overwrites, so the two sentences are compared for the same
    // component.
    const struct {
        int component;
        bool overwrites;
        const char* text;
        app::AppSettingType type;
    } cases[] = {
        {OverridePriorityEvaluator::Filament, true,
         "The selected filament sets this value too, and its value wins: the value set here is not printed.",
         app::AppSettingType::Filament},
        {OverridePriorityEvaluator::Filament, false,
         "The selected filament changes this value: what is printed is the filament's change applied to the value "
         "set here.",
         app::AppSettingType::Filament},
        {OverridePriorityEvaluator::Printer, true,
         "The selected printer sets this value too, and its value wins: the value set here is not printed.",
         app::AppSettingType::Printer},
        {OverridePriorityEvaluator::Bed, false,
         "The selected bed changes this value: what is printed is the bed's change applied to the value set here.",
         app::AppSettingType::Bed},
        {OverridePriorityEvaluator::Extruder, true,
         "The selected extruder sets this value too, and its value wins: the value set here is not printed.",
         app::AppSettingType::Extruder},
    };
    for (const auto& each : cases) {
        // Only the component type and the overwrites flag are set. The other fields keep their
        // initial state, so the expected text and type have to follow from these two.
        OverridePriorityEvaluator::OverridePriorityResult result;
        result.componentType = each.component;
        result.overwrites = each.overwrites;
        // The unique_ptr owns the warning, so each pass frees its own before the next one is made.
        const std::unique_ptr<app::OverridePriorityWarning> warning(app::OverridesListModel::createOpwFromOpr(result));
        // The whole sentence is compared, so any rewording in the model has to be repeated in the
        // table above.
        EXPECT_EQ(warning->toolTip().toStdString(), each.text);
        EXPECT_EQ(warning->settingType(), each.type);
        // No "Warning!" shout and no word of bindings: the person set a value.
        EXPECT_EQ(warning->toolTip().indexOf(QStringLiteral("binding")), -1);
    }
    // This warning is made without a result, so its text can name no single component and speaks
    // of several.
    const std::unique_ptr<app::OverridePriorityWarning> several(app::OverridesListModel::createMultipleComponentsWarning());
    EXPECT_EQ(several->toolTip().toStdString(),
              "Several machine components of the selected printer set this value too, and theirs wins over the value "
              "set here.");
    // A result left as constructed stands for no finding. The call must still return an object,
    // because the tooltip is read from it, and the empty tooltip is what tells that there is
    // nothing to warn about.
    OverridePriorityEvaluator::OverridePriorityResult none;
    const std::unique_ptr<app::OverridePriorityWarning> nothing(app::OverridesListModel::createOpwFromOpr(none));
    EXPECT_TRUE(nothing->toolTip().isEmpty());
}

} // namespace
} // namespace tarn::test
