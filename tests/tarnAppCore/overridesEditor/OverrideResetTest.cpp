// The reset buttons of the Prepare page's overrides editor: a value ticked in one of the person's
// overrides starts at what the strategy prints where the override acts and shows no reset button
// until it differs from it; the button sets it back to that value, as an undo step; the factor of
// a linked value resets to the linked value as it is. Rows built anew (an undo, a page switch, a
// restart) show the buttons where the rows made by hand do, and the printed values are read again
// only where what they depend on changed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QVector2D>

#include "OverridesEditorTestWorld.h"
#include "reflection/Reflection.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/dictionaryItems/ConditionManager.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/ComboTree.h"
#include "tarnAppCore/strategies/PrintedValueProbe.h"

namespace tarn::test::overridereset {
namespace {

using app::CategoryPropertyItem;
using app::OverridesListModel;
using app::PropertyItem;

const QString Density = QStringLiteral("areaGenerationParams.fill.density");
const QString Speed = QStringLiteral("segmentParams.speed");
const QString Loops = QStringLiteral("contourCreationRules.Loop.loopCount");
const QString Temperature = QStringLiteral("segmentParams.temperature");

QVariant object(QObject* item)
{
    return QVariant::fromValue(item);
}

// A number or a switch read from the strategy; -1 for anything else.
double numberOf(const heterogenous_value& value)
{
    if (value.holds<float>())
        return static_cast<double>(value.as<float>());
    if (value.holds<int>())
        return static_cast<double>(value.as<int>());
    if (value.holds<bool>())
        return value.as<bool>() ? 1.0 : 0.0;
    return -1.0;
}

class OverrideReset : public ::testing::Test, protected OverridesEditorTestWorld {
protected:
    void SetUp() override
    {
        setUpWorld();
        makeModel();
    }
    // The Prepare page's editor on the strategy.
    void makeModel()
    {
        app::OverridesEditorContext context = editorContext();
        context.undoEngine = &mUndo;
        context.bindingSwitches = true;
        mModel = std::make_unique<OverridesListModel>(nullptr, app::Overrides::Panel, context);
        mModel->init(mStrategy.paramsHandler.overrides(), nullptr, nullptr);
    }

    std::string listJson() const { return createPropertiesJson(mStrategy.paramsHandler.overrides()).dump(); }
    static QString title(float bottom, float top)
    {
        return QStringLiteral("Layer from %1 mm to %2 mm").arg(QString::number(bottom, 'f', 1), QString::number(top, 'f', 1));
    }
    // "Add override" on the Default tab with the layer range, as the window does; the step closed.
    void addOverride(float bottom, float top)
    {
        mModel->initializeConditionManager(QVariant(0), QStringLiteral("Default"));
        auto* manager = mModel->conditionManager().value<app::ConditionManager*>();
        ASSERT_NE(manager, nullptr);
        for (PropertyItem* item : manager->propertyItems()) {
            if (item->name() == QStringLiteral("layerRangeCheck"))
                item->setValue(true);
            if (item->name() == QStringLiteral("layerRange"))
                item->setValue(QVector2D(bottom, top));
        }
        ASSERT_TRUE(mModel->addOverrideToSelectedStrategy(QStringLiteral("Default")));
        mUndo.closePendingOperationGroup();
    }
    CategoryPropertyItem* row(float bottom, float top) const
    {
        for (CategoryPropertyItem* shown : mModel->container())
            if (shown->viewName() == title(bottom, top))
                return shown;
        return nullptr;
    }
    // The row's item of the path (rows built anew hold new items), or null.
    PropertyItem* item(float bottom, float top, const QString& path) const
    {
        CategoryPropertyItem* shown = row(bottom, top);
        return shown != nullptr ? shown->propertyItemListModel()->findPropertyItem(path) : nullptr;
    }
    // Ticked in the row's binding manager; the step closed.
    PropertyItem* tick(float bottom, float top, const QString& path)
    {
        CategoryPropertyItem* shown = row(bottom, top);
        EXPECT_NE(shown, nullptr);
        if (shown == nullptr || !mModel->addBinding(object(shown->comboTree()), path))
            return nullptr;
        mUndo.closePendingOperationGroup();
        return item(bottom, top, path);
    }
    // An override of the layers with the path ticked and given the value.
    void overrideWith(float bottom, float top, const QString& path, const QVariant& value)
    {
        addOverride(bottom, top);
        PropertyItem* ticked = tick(bottom, top, path);
        ASSERT_NE(ticked, nullptr);
        ticked->setValue(value);
        mUndo.closePendingOperationGroup();
    }
    // What the strategy prints for the path where the row's override acts, read alone.
    double printed(float bottom, float top, const QString& path)
    {
        const auto value = app::PrintedValueProbe::printedValue(
            mSettings.printers.getActSetting(), mStrategy,
            *mStrategy.paramsHandler.overrides().find_id(static_cast<unsigned>(row(bottom, top)->overrideUID())),
            path.toStdString());
        return value ? numberOf(*value) : -1.0;
    }

    app::UndoEngine mUndo;
    std::unique_ptr<OverridesListModel> mModel;
};

// A number ticked, typed, reset, and the steps undone and redone: the reset button shows exactly
// where the value differs from what prints there, and rows built anew agree at every moment.
TEST_F(OverrideReset, AResetButtonShowsWhereAValueDiffersFromWhatPrintsAndSetsIt)
{
    struct Case {
        const char* name;
        QString path;
        QVariant typed;
        double start;
    };
    const std::vector<Case> cases = {
        {"the fill density, the infill's", Density, QVariant(0.6), 0.15},
        {"the speed, the base's", Speed, QVariant(17.0), -1.0},
        {"the loop count, the loops' rule's", Loops, QVariant(4), 1.0},
    };
    float bottom = 2.0f;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const float top = bottom + 3.0f;
        addOverride(bottom, top);
        PropertyItem* value = tick(bottom, top, each.path);
        ASSERT_NE(value, nullptr);
        const QVariant start = value->value();
        EXPECT_NEAR(start.toDouble(), each.start >= 0.0 ? each.start : printed(bottom, top, each.path), 1e-6);
        EXPECT_FALSE(value->resetAllowed()) << "ticked, the value is what prints there";
        EXPECT_EQ(value->defaultValue(), start);
        EXPECT_EQ(shownRows(*mModel), rowsBuiltAnew());
        const std::string ticked = listJson();

        value->setValue(each.typed);
        mUndo.closePendingOperationGroup();
        EXPECT_TRUE(value->resetAllowed());
        EXPECT_EQ(shownRows(*mModel), rowsBuiltAnew());
        const std::string typed = listJson();

        const std::size_t steps = mUndo.undoStack().size();
        value->resetValue();
        mUndo.closePendingOperationGroup();
        EXPECT_EQ(value->value(), start);
        EXPECT_FALSE(value->resetAllowed());
        EXPECT_TRUE(listJson() == ticked) << "reset, the override is as ticked";
        EXPECT_EQ(mUndo.undoStack().size(), steps + 1) << "the reset is an undo step";
        EXPECT_EQ(shownRows(*mModel), rowsBuiltAnew());

        // Undone: the typed value with its button, in rows built anew.
        ASSERT_TRUE(mUndo.undo());
        EXPECT_TRUE(listJson() == typed);
        ASSERT_NE(item(bottom, top, each.path), nullptr);
        EXPECT_NEAR(item(bottom, top, each.path)->value().toDouble(), each.typed.toDouble(), 1e-6);
        EXPECT_TRUE(item(bottom, top, each.path)->resetAllowed());
        EXPECT_EQ(item(bottom, top, each.path)->defaultValue(), start);
        EXPECT_EQ(shownRows(*mModel), rowsBuiltAnew());
        ASSERT_TRUE(mUndo.undo());
        EXPECT_FALSE(item(bottom, top, each.path)->resetAllowed());
        ASSERT_TRUE(mUndo.redo());
        EXPECT_TRUE(item(bottom, top, each.path)->resetAllowed());
        ASSERT_TRUE(mUndo.redo());
        EXPECT_FALSE(item(bottom, top, each.path)->resetAllowed());
        EXPECT_TRUE(listJson() == ticked);
        EXPECT_EQ(shownRows(*mModel), rowsBuiltAnew());
        bottom = top + 1.0f;
    }
    // A restart: a new editor on the stored strategy shows the same.
    const std::string shown = shownRows(*mModel);
    makeModel();
    EXPECT_EQ(shownRows(*mModel), shown);
}

// Without a printer nothing prints: a ticked value starts at the dictionary's default, which its
// reset button sets.
TEST_F(OverrideReset, WithoutAPrinterTheDictionarysDefaultIsTheStart)
{
    mSettings.printers.container().clear();
    makeModel();
    addOverride(2.0f, 5.0f);
    PropertyItem* density = tick(2.0f, 5.0f, Density);
    ASSERT_NE(density, nullptr);
    EXPECT_NEAR(density->value().toDouble(), 1.0, 1e-6);
    EXPECT_FALSE(density->resetAllowed());
    density->setValue(QVariant(0.6));
    EXPECT_TRUE(density->resetAllowed());
    density->resetValue();
    EXPECT_NEAR(density->value().toDouble(), 1.0, 1e-6);
    EXPECT_EQ(shownRows(*mModel), rowsBuiltAnew());
}

// A linked value's factor resets to 100 %, the linked value as it is; back to a constant, the
// value's reset button sets what prints there again.
TEST_F(OverrideReset, ALinkedValuesFactorResetsToTheLinkedValueAsItIs)
{
    addOverride(2.0f, 5.0f);
    PropertyItem* speed = tick(2.0f, 5.0f, Speed);
    ASSERT_NE(speed, nullptr);
    const QVariant start = speed->value();
    mModel->toggleBinding(object(speed));
    mUndo.closePendingOperationGroup();
    EXPECT_NEAR(speed->value().toDouble(), 1.0, 1e-6);
    EXPECT_FALSE(speed->resetAllowed()) << "linked as it is";
    EXPECT_EQ(shownRows(*mModel), rowsBuiltAnew());
    speed->setValue(QVariant(0.5));
    mUndo.closePendingOperationGroup();
    EXPECT_TRUE(speed->resetAllowed());
    EXPECT_EQ(shownRows(*mModel), rowsBuiltAnew());
    speed->resetValue();
    mUndo.closePendingOperationGroup();
    EXPECT_NEAR(speed->value().toDouble(), 1.0, 1e-6);

    mModel->toggleBinding(object(speed));
    mUndo.closePendingOperationGroup();
    EXPECT_EQ(speed->defaultValue(), start) << "a constant again, it resets to what prints there";
    EXPECT_EQ(speed->resetAllowed(), speed->value() != start);
    EXPECT_EQ(shownRows(*mModel), rowsBuiltAnew());
}

// What prints where an override acts follows the strategy: another override that sets the value
// there, a linked value and the strategy's own values; rows made by hand follow as rows built anew do.
// Edits that cannot change it read nothing again.
TEST_F(OverrideReset, PrintedValuesAreReadAgainOnlyWhereWhatTheyDependOnChanged)
{
    addOverride(2.0f, 5.0f);
    PropertyItem* speed = tick(2.0f, 5.0f, Speed);
    ASSERT_NE(speed, nullptr);
    const double base = speed->value().toDouble();
    const std::size_t probes = mModel->printedDefaults().probes();
    mModel->rebuild();
    EXPECT_EQ(mModel->printedDefaults().probes(), probes) << "a rebuild of the same list";
    item(2.0f, 5.0f, Speed)->setValue(QVariant(17.0));
    mUndo.closePendingOperationGroup();
    mModel->rebuild();
    EXPECT_EQ(mModel->printedDefaults().probes(), probes) << "the override's own value";
    EXPECT_NEAR(item(2.0f, 5.0f, Speed)->defaultValue().toDouble(), base, 1e-4);

    // Another value on other layers: the speed's start is read no more.
    overrideWith(10.0f, 15.0f, Density, QVariant(0.5));
    const std::size_t withDensity = mModel->printedDefaults().probes();
    ASSERT_TRUE(mUndo.undo());
    ASSERT_TRUE(mUndo.redo());
    EXPECT_EQ(mModel->printedDefaults().probes(), withDensity) << "undo and redo of an unrelated value";

    // A lower override on some of the same layers sets the speed: that prints there now, in the
    // row made by hand as in one built anew.
    overrideWith(3.0f, 4.0f, Speed, QVariant(40.0));
    EXPECT_NEAR(item(2.0f, 5.0f, Speed)->defaultValue().toDouble(), 40.0, 1e-4);
    EXPECT_EQ(shownRows(*mModel), rowsBuiltAnew());
    // Linked to the width, it prints something else again.
    mModel->toggleBinding(object(item(3.0f, 4.0f, Speed)));
    mUndo.closePendingOperationGroup();
    EXPECT_GT(std::abs(item(2.0f, 5.0f, Speed)->defaultValue().toDouble() - 40.0), 1e-3);
    EXPECT_EQ(shownRows(*mModel), rowsBuiltAnew());
    // Undone to before the lower override (the link, its value, the tick, the override).
    for (int step = 0; step < 4; ++step)
        ASSERT_TRUE(mUndo.undo());
    EXPECT_EQ(row(3.0f, 4.0f), nullptr);
    EXPECT_NEAR(item(2.0f, 5.0f, Speed)->defaultValue().toDouble(), base, 1e-4);

    // The strategy's own value (the nozzle's temperature, which its overrides leave as it is).
    PropertyItem* temperature = tick(2.0f, 5.0f, Temperature);
    ASSERT_NE(temperature, nullptr);
    EXPECT_NEAR(temperature->defaultValue().toDouble(), 200.0, 1e-4);
    mStrategy.paramsHandler.baseParameters().segmentParams.temperature = 233.0f;
    mModel->rebuild();
    EXPECT_NEAR(item(2.0f, 5.0f, Temperature)->defaultValue().toDouble(), 233.0, 1e-4);
    EXPECT_EQ(shownRows(*mModel), rowsBuiltAnew());
}

// Another nozzle on the active printer prints another width: the shown rows take it as the width's
// default at once, as rows built anew do, and offer the reset where the typed width now differs.
TEST_F(OverrideReset, AnotherNozzleChangesTheDefaultOfTheShownWidth)
{
    const QString width = QStringLiteral("segmentParams.ew");
    addOverride(2.0f, 5.0f);
    PropertyItem* ticked = tick(2.0f, 5.0f, width);
    ASSERT_NE(ticked, nullptr);
    EXPECT_NEAR(ticked->defaultValue().toDouble(), 0.4, 1e-4) << "the width of the 0.4 mm nozzle";
    EXPECT_FALSE(ticked->resetAllowed());

    slicer::FdmPrinter<float>& printer = mSettings.printers.getActSetting();
    printer.heads[0].extruder.nozzleDiameter = 0.6f;
    mModel->onSettings_printerExtruderChanged(printer, "E", 0);
    ASSERT_NE(item(2.0f, 5.0f, width), nullptr);
    EXPECT_NEAR(item(2.0f, 5.0f, width)->defaultValue().toDouble(), 0.6, 1e-4);
    EXPECT_TRUE(item(2.0f, 5.0f, width)->resetAllowed()) << "the width typed for the old nozzle";
    EXPECT_EQ(shownRows(*mModel), rowsBuiltAnew());
}

// Several values of an override read through one slicer are what each reads alone.
TEST_F(OverrideReset, ValuesReadTogetherAreWhatEachReadsAlone)
{
    addOverride(2.0f, 5.0f);
    const slicer::SlicerParamsOverride& override =
        *mStrategy.paramsHandler.overrides().find_id(static_cast<unsigned>(row(2.0f, 5.0f)->overrideUID()));
    const std::vector<std::string> paths = {Density.toStdString(), Speed.toStdString(), Loops.toStdString(),
                                            "contourCreationRules.Shell.topThickness", "no.such.path"};
    const auto together = app::PrintedValueProbe::printedValues(mSettings.printers.getActSetting(), mStrategy, override, paths);
    ASSERT_EQ(together.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        const auto alone = app::PrintedValueProbe::printedValue(mSettings.printers.getActSetting(), mStrategy, override, paths[i]);
        ASSERT_EQ(together[i].has_value(), alone.has_value());
        if (alone)
            EXPECT_EQ(numberOf(*together[i]), numberOf(*alone));
    }
    EXPECT_FALSE(together.back().has_value());
}

} // namespace
} // namespace tarn::test::overridereset
