// Every value the factory strategy prints is one its field in the overrides editor accepts.
#include <gtest/gtest.h>

#include <string>

#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "OverridesEditorTestWorld.h"

namespace tarn::test {
namespace {

using app::CategoryPropertyItem;
using app::PropertyItem;

class FactoryValueRanges : public ::testing::Test, protected OverridesEditorTestWorld {
protected:
    void SetUp() override { setUpWorld(); }
};

// What the factory strategy prints is a value its field takes: no field of any row shows a value
// outside the range the field accepts (a linked value's factor is a factor, not the parameter).
TEST_F(FactoryValueRanges, EveryValueTheFactoryStrategyPrintsLiesInItsFieldsRange)
{
    app::OverridesListModel model(nullptr, app::Overrides::Panel, editorContext());
    model.init(mStrategy.paramsHandler.overrides(), nullptr, nullptr);
    std::string outside;
    int checked = 0;
    for (CategoryPropertyItem* row : model.container())
        for (PropertyItem* item : row->propertyItemListModel()->flattenedPropertyItems()) {
            auto* numeric = qobject_cast<app::NumericPropertyItem*>(item);
            if (numeric == nullptr)
                continue;
            for (int component = 0; component < 3; ++component) {
                if (numeric->outsideRange(component))
                    outside += row->strategy().toStdString() + " / " + row->viewName().toStdString() + ": "
                               + item->name().toStdString() + " = "
                               + numeric->displayValue(component).toString().toStdString() + " "
                               + numeric->postfix().toStdString() + ", the field says \""
                               + numeric->rangeText(component).toStdString() + "\"\n";
            }
            ++checked;
        }
    EXPECT_GT(checked, 20);
    EXPECT_EQ(outside, "");
}

} // namespace
} // namespace tarn::test
