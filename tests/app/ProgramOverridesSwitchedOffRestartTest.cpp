// A binding of an expert strategy's override switched off with its eye outlives a restart in the
// same data folder: the program started again has it in the same override, at the same place, still
// off, and the Prepare panel's row shows its eye crossed. (The overrides of no named strategy are
// the factory's, rebuilt at every start and never stored, switched-off bindings or not.)
#include <gtest/gtest.h>

#include <string>

#include <QTimer>

#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "app/WindowTestSupport.h"
#include "reflection/Reflection.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/AppEnums.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app::switchedoffrestart {
namespace {

const QString Strategy = QStringLiteral("Vase");

// The first binding with an open eye in the strategy's rows, with its row; nulls when none.
std::pair<CategoryPropertyItem*, PropertyItem*> firstSwitchable(const OverridesListModel& model)
{
    for (CategoryPropertyItem* row : model.container()) {
        if (row->strategy() != Strategy)
            continue;
        PropertyItemListModel& list = *row->propertyItemListModel();
        for (PropertyItem* item : list.items())
            if (list.enabledCheckedState(item) == EnabledCheckboxType::EnabledCheckboxType_Checked)
                return {row, item};
    }
    return {nullptr, nullptr};
}

std::string workingOverrides(const TarnApplication& app)
{
    return createPropertiesJson(app.slicerSettingParams().paramsHandler.overrides()).dump();
}

TEST(ProgramWindow, ABindingSwitchedOffWithItsEyeOutlivesARestart)
{
    test::LaterStartDataFolder data;
    ASSERT_TRUE(data.valid());
    struct {
        QString row;
        QString binding;
        std::string overrides;
    } first;
    const int status = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            test::windowtest::PopupAnswers popups(app, test::windowtest::PopupAnswers::firstButtonButNoToSaving);
            // The strategies of the working strategy's overrides, as the registry finds them.
            windowtest::registerFactoryStrategies(app);
            OverridesListModel& model = *app.overridesListModel();
            const auto [row, item] = firstSwitchable(model);
            if (row != nullptr) {
                first.row = row->viewName();
                first.binding = item->name();
                // What the eye's press calls.
                model.toggleEnabledCheckbox(QVariant::fromValue(static_cast<QObject*>(item)));
                first.overrides = workingOverrides(app);
            }
            app.onCloseClicked();
        });
    });
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(first.binding.isEmpty()) << "the strategy's rows have no binding with an eye";
    EXPECT_NE(first.overrides.find("SwitchedOffBindings"), std::string::npos);

    struct {
        std::string overrides;
        int eye = -1;
        bool enabled = true;
    } again;
    const int second = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            test::windowtest::PopupAnswers popups(app, test::windowtest::PopupAnswers::firstButtonButNoToSaving);
            again.overrides = workingOverrides(app);
            windowtest::registerFactoryStrategies(app);
            for (CategoryPropertyItem* row : app.overridesListModel()->container()) {
                if (row->viewName() != first.row || row->strategy() != Strategy)
                    continue;
                PropertyItemListModel& list = *row->propertyItemListModel();
                if (PropertyItem* item = list.findPropertyItem(first.binding)) {
                    again.eye = static_cast<int>(list.enabledCheckedState(item));
                    again.enabled = item->enabled();
                }
            }
            app.onCloseClicked();
        });
    });
    EXPECT_EQ(second, 0);
    EXPECT_EQ(again.overrides, first.overrides) << "the working strategy's overrides, exactly";
    EXPECT_EQ(again.eye, static_cast<int>(EnabledCheckboxType::EnabledCheckboxType_Unchecked))
        << first.row.toStdString() << ": " << first.binding.toStdString();
    EXPECT_FALSE(again.enabled);
}

} // namespace
} // namespace tarn::app::switchedoffrestart
