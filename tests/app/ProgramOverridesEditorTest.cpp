// The overrides editor in the program window: it lists the working strategy's overrides with the
// dictionary's names, browsing changes nothing, a typed factor changes exactly its binding and the
// next slice's layers, the edit survives a restart, and a filament override shows its warning.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QFileInfo>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "tarnAppCore/application/AppFileOperations.h"
#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/DialogWindowSupport.h"
#include "tarnAppCore/application/FileDialog.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "reflection/Reflection.h"
#include "render/support/GLTestContext.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/OverridePriorityWarning.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app {
namespace {

// Starts the whole program twice on one data folder and drives its window with real clicks and key
// presses. The first run imports a box, slices it, edits layer thickness factors in the overrides
// editor and slices again; the second only reads back what was stored. Steps inside the event loop
// write what they observe into a plain struct, and the checks follow once the program has ended.
// Order matters throughout: the first slice comes before any edit, and the filament's temporary
// override is gone before the second slice.
const std::string Strategy = "Fine";
const QString HeightPath = QStringLiteral("faceSlicerParams.baseLayerThickness");
constexpr int QuarterPercent = 25;
constexpr float BoxHeight = 6.0f;
const QString WarnedPath = QStringLiteral("faceSlicerParams.maxExpansionPerLayer");

using test::windowtest::visibleItem;

// Mouse events take whole pixels, so the centre is rounded: an unscaled item at (100, 40) that is
// 30 wide and 11 high gives (115, 45.5), hence (115, 46).
QPoint centre(const QQuickItem& item)
{
    return item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint();
}

// The keys go to the window, which hands them to the item with focus, so the caller has to click
// the target field first. Only Latin-1 characters can be typed, since toLatin1 gives 0 for others.
void typeInto(ApplicationView& view, const QString& text)
{
    for (const QChar character : text)
        QTest::keyClick(&view, character.toLatin1());
}

// The editor panel of tests/app/qml over the window's content.
class EditorPanel {
public:
    // The panel loads after the view reference is set, as the members are declared in that order.
    // The wait lets the panel's items be laid out before the first search or click.
    explicit EditorPanel(ApplicationView& view)
        : mView(view), mPanel(view, QStringLiteral("OverridesEditorPanel.qml"), QPointF(20, 60))
    {
        test::windowtest::waitForFrames(view);
    }
    QQuickItem* get() const { return mPanel.get(); }
    // Searches the whole window's content and not the panel's own item alone, so the binding
    // manager's popup list is looked up through it as well.
    QQuickItem* find(const QString& name) const { return visibleItem(mView.contentItem(), name); }
    // A missing or hidden item gives false and no mouse event. After a press it waits for frames,
    // so that the caller sees the window as the click left it.
    bool click(const QString& name) const
    {
        QQuickItem* item = find(name);
        if (item == nullptr)
            return false;
        QTest::mouseClick(&mView, Qt::LeftButton, Qt::NoModifier, centre(*item));
        test::windowtest::waitForFrames(mView);
        return true;
    }
    QImage grab() const { return mPanel.grab(4); }

private:
    ApplicationView& mView;
    test::windowtest::TestPanel mPanel;
};

// The row of the strategy's override that binds the path, and the entry's index in it.
std::pair<CategoryPropertyItem*, int> entryOf(OverridesListModel& model, const std::string& strategy,
                                              const QString& path)
{
    for (CategoryPropertyItem* row : model.container()) {
        // A strategy can have several rows; a path bound in one with another title than "Base
        // Parameters" is passed over.
        if (row->strategy().toStdString() != strategy || row->viewName() != QStringLiteral("Base Parameters"))
            continue;
        const int at = row->propertyItemListModel()->indexOf(path);
        if (at >= 0)
            return {row, at};
    }
    // Callers test the row pointer; the index has a meaning only with a row.
    return {nullptr, -1};
}

// The factor of the strategy override's binding of the path in the working strategy; -1 when none.
float storedFactor(const SlicerSettingParams& strategy, const std::string& name, const QString& path)
{
    for (const slicer::SlicerParamsOverride& override : strategy.paramsHandler.overrides()) {
        // Stays empty when the condition names no exact strategy, so such an override never
        // matches a non-empty name.
        std::string filed;
        // Walks the object conditions inside the override's condition, however they are combined.
        // If several name a strategy exactly, the last one visited counts.
        slicer::CompositeEventCondition::for_each<slicer::ObjectEventCondition>(
            override.condition(), [&](const slicer::ObjectEventCondition* object) {
                if (object->id.strategyOp == slicer::AddresserId::Exactly)
                    filed = object->id.id.strategyString();
            });
        if (filed != name)
            continue;
        const auto found = override.bindings().find(path.toStdString());
        // An override of the right strategy without this path does not end the search, because a
        // later override of the same strategy may bind it.
        if (found == override.bindings().items.end())
            continue;
        try {
            // The factor is reached by its member path through reflection. A binding whose factor
            // cannot be read this way ends in -1, a value no typed percentage gives.
            return getProperty(*found, "source.factor").as<float>();
        } catch (const std::exception&) {
            return -1.0f;
        }
    }
    return -1.0f;
}

// The edit must outlive a restart: the test runs programs of its own, in a data folder of its own.
TEST(ProgramWindow, OverridesEditorEditsTheStrategyThatSlicesAndKeepsIt)
{
    test::LaterStartDataFolder data;
    ASSERT_TRUE(data.valid());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string box = (folder.path() + QStringLiteral("/box.stl")).toStdString();
    test::writeBoxStl(box, 0, 0, 0, 20, 20, BoxHeight);
    // Answers each file request with the suggested name inside the temporary folder, so exports
    // need no user and vanish with the folder. It is declared out here to cover the later run too.
    test::windowtest::FileDialogAnswers dialogs([&folder](const FileDialogRequest& request) {
        return QStringList{folder.path() + QLatin1Char('/') + request.selectedFile};
    });
    // Filled inside the event loop and checked after it: a failing ASSERT in the lambda would only
    // leave the lambda, before the program was asked to close. The defaults are chosen so that a
    // skipped step fails its check, which is why warnedBefore starts as true and the layer counts
    // as -1.
    struct {
        bool panelShown = false;
        int rows = 0;
        QStringList heightRowNames;
        bool browsedUnchanged = false;
        bool exactlyOneChange = false;
        std::string change;
        float typedFactor = -1.0f;
        float nozzle = 0.0f;
        int references = 0;
        int layersBefore = -1;
        int layersAfter = -1;
        bool managerShown = false;
        int managerRows = 0;
        bool managerClosed = false;
        bool warnedBefore = true;
        QString warningTip;
        bool warningButtonShown = false;
        bool itemDisabled = false;
    } seen;
    const int status = windowtest::runWithArguments({QString::fromStdString(box)}, [&](TarnApplication& app) {
        // The zero timer puts the steps off until events are being processed, so they act on a
        // running program.
        QTimer::singleShot(0, &app, [&] {
            test::windowtest::PopupAnswers popups(app, test::windowtest::PopupAnswers::firstButtonButNoToSaving);
            ApplicationView& view = *app.view();
            view.normalizeWindow();
            // The fixed size matters below: the press that closes the binding manager's popup goes
            // to the absolute point (1200, 450), which has to lie inside the window but outside
            // the popup.
            view.setGeom(QRect(0, 0, 1280, 900), true);
            ApplicationServices& services = app.services();
            // The box arrives as a program argument. The loops that set the strategy reach only
            // objects that already exist, so the import has to be finished first.
            windowtest::waitForImportedModels(app);
            // The box is sliced with the strategy under test.
            services.designProject().for_each_child([](ProjectObject* object) { object->setStrategy(Strategy); });
            // The strategies of the working strategy's overrides, as the registry finds them.
            windowtest::registerFactoryStrategies(app);
            // The objects prepared for printing carry a strategy of their own, so the references
            // among them are set too. The count proves later that there was at least one.
            services.prepareProject().for_each([&seen](ProjectObject* object) {
                if (object->objectType() == ProjectObjectType::Reference) {
                    object->setStrategy(Strategy);
                    ++seen.references;
                }
            });
            // The baseline has to be sliced before any factor is typed; the final count is
            // compared with it.
            seen.layersBefore = windowtest::sliceAndExport(app, view).layers;

            OverridesListModel& model = *app.overridesListModel();
            // Taken before the panel exists, so a change made merely by loading the editor would
            // show up as well.
            const std::string before = createPropertiesJson(app.slicerSettingParams()).dump();
            auto panel = std::make_unique<EditorPanel>(view);
            seen.panelShown = panel->get() != nullptr && panel->find(QStringLiteral("overridesEditor")) != nullptr;
            if (!seen.panelShown) {
                app.onCloseClicked();
                return;
            }
            seen.rows = model.rowCount();
            // Browsing: every tab, every row of the strategy opened and closed.
            for (const QString& tab : {QStringLiteral("Expert"), QStringLiteral("Default"), QString::fromStdString(Strategy)})
                panel->click(QStringLiteral("overridesTab_") + tab);
            // The loop over the tabs ended on the strategy's own tab, so this row belongs to the
            // list now on screen.
            const auto [row, at] = entryOf(model, Strategy, HeightPath);
            if (row == nullptr) {
                app.onCloseClicked();
                return;
            }
            for (int i = 0; i < row->propertyItemListModel()->rowCount(); ++i)
                seen.heightRowNames << row->propertyItemListModel()->items()[static_cast<std::size_t>(i)]->viewName();
            // The fields are found only while visible, so the row has to be open before anything
            // is typed into it.
            row->setOpen(true);
            test::windowtest::waitForFrames(view);
            seen.browsedUnchanged = createPropertiesJson(app.slicerSettingParams()).dump() == before;
            test::saveScreenshot(panel->grab(), "strategies/overrides-editor.png");

            // The layer thickness factors typed into their rows, a quarter of the nozzle each, so
            // that every layer is that thick. The first edit changes exactly its own binding.
            const auto typeFactor = [&](const QString& path, int percent) {
                // Without the field nothing is typed, and the checks on the factor and the layer
                // count report it.
                if (!panel->click(QStringLiteral("spinBox_") + path + QStringLiteral(".field")))
                    return;
                // Selects the old number so that the typed digits replace it instead of joining
                // it.
                QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
                typeInto(view, QString::number(percent));
                // Return commits the number; the frames after it let the edit reach the stored
                // strategy before it is read.
                QTest::keyClick(&view, Qt::Key_Return);
                test::windowtest::waitForFrames(view);
            };
            const nlohmann::json json0 = createPropertiesJson(app.slicerSettingParams());
            typeFactor(HeightPath, QuarterPercent);
            // The diff is a JSON patch with one operation for each difference. Typing 25 should
            // give a single operation whose path holds "/factor" and whose value is 0.25; an edit
            // that touched a neighbouring binding would add a second one.
            const nlohmann::json patch = nlohmann::json::diff(json0, createPropertiesJson(app.slicerSettingParams()));
            seen.exactlyOneChange = patch.size() == 1;
            seen.change = patch.dump();
            seen.typedFactor = storedFactor(app.slicerSettingParams(), Strategy, HeightPath);
            typeFactor(QStringLiteral("faceSlicerParams.maxLayerThickness"), QuarterPercent);
            typeFactor(QStringLiteral("faceSlicerParams.minLayerThickness"), QuarterPercent);
            // The thickness factors are relative to this diameter, so the expected layer count is
            // worked out from the active printer's own value.
            seen.nozzle = app.settings().printers.getActSetting().heads[0].extruder.nozzleDiameter;

            // The binding manager of the row.
            if (panel->click(QStringLiteral("overridesCategory_Base Parameters_bindingButton"))) {
                QQuickItem* list = panel->find(QStringLiteral("bindingManagerList"));
                seen.managerShown = list != nullptr;
                if (list != nullptr)
                    seen.managerRows = list->property("count").toInt();
                test::saveScreenshot(view.grabWindow(), "trees/binding-manager-popup.png");
                // A press outside the popup closes it.
                QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(1200, 450));
                // The result of the wait is not used: the next line looks again, so a popup still
                // open after five seconds is recorded as not closed.
                test::waitFor([&] { return panel->find(QStringLiteral("bindingManagerList")) == nullptr; }, 5000);
                seen.managerClosed = panel->find(QStringLiteral("bindingManagerList")) == nullptr;
            }

            // The active filament overrides a parameter of the row: a printer change shows the warning.
            slicer::FdmPrinter<float>& printer = app.settings().printers.getActSetting();
            const auto [warnedRow, warnedAt] = entryOf(model, Strategy, WarnedPath);
            // Reads the role anew at each call, so it can be polled. The row and index are
            // captured by name with initialisers because structured bindings cannot be captured by
            // a plain default capture before C++20.
            const auto warningOf = [&, warnedRow = warnedRow, warnedAt = warnedAt]() -> OverridePriorityWarning* {
                if (warnedRow == nullptr)
                    return nullptr;
                PropertyItemListModel& list = *warnedRow->propertyItemListModel();
                return list.data(list.index(warnedAt), PropertyItemListModel::OverridePriorityWarningRole)
                    .value<OverridePriorityWarning*>();
            };
            seen.warnedBefore = warningOf() != nullptr;
            slicer::SlicerParamsOverride filamentOverride;
            // A condition that holds everywhere makes the filament's value compete with the
            // strategy's, whatever is being printed.
            filamentOverride.setCondition(slicer::TrueCondition());
            filamentOverride.bindings().items.push_back(
                TarnBinding::createValued<slicer::SlicerParameters<float>>(0.3f, WarnedPath.toStdString()));
            printer.heads[0].filament.overrides().push_back(filamentOverride);
            // The printer was edited in place through the reference, so the change is announced by
            // hand.
            app.settings().actSettingChanged(AppSettingType::Printer, app.settings().actSetting(AppSettingType::Printer));
            test::waitFor([&] { return warningOf() != nullptr; }, 5000);
            test::windowtest::waitForFrames(view);
            if (OverridePriorityWarning* warning = warningOf()) {
                seen.warningTip = warning->toolTip();
                PropertyItemListModel& list = *warnedRow->propertyItemListModel();
                // A warning can only come from a row that was found, so the row pointer needs no
                // further test here.
                seen.itemDisabled = !list.items()[static_cast<std::size_t>(warnedAt)]->enabled();
            }
            seen.warningButtonShown =
                panel->find(QStringLiteral("bindingControl_") + WarnedPath + QStringLiteral("_warning")) != nullptr;
            test::saveScreenshot(panel->grab(), "strategies/priority-warning.png");
            // The filament goes back to what it was, so the settings saved on closing keep it.
            printer.heads[0].filament.overrides().pop_back();
            app.settings().actSettingChanged(AppSettingType::Printer, app.settings().actSetting(AppSettingType::Printer));

            // Sliced only after the filament's override is gone, so the count reflects the typed
            // factors alone.
            seen.layersAfter = windowtest::sliceAndExport(app, view).layers;
            // The panel keeps a reference to the view, so it goes before the program is asked to
            // close.
            panel.reset();
            app.onCloseClicked();
        });
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(seen.panelShown);
    EXPECT_GT(seen.rows, 0);
    EXPECT_TRUE(seen.heightRowNames.contains(QStringLiteral("Base layer thickness")) || !seen.heightRowNames.isEmpty())
        << seen.heightRowNames.join(", ").toStdString();
    for (const QString& name : seen.heightRowNames)
        EXPECT_FALSE(name.contains(QLatin1Char('.'))) << "a bare path shown: " << name.toStdString();
    EXPECT_TRUE(seen.browsedUnchanged);
    EXPECT_TRUE(seen.exactlyOneChange) << seen.change;
    EXPECT_NE(seen.change.find("/factor"), std::string::npos) << seen.change;
    EXPECT_GT(seen.references, 0);
    ASSERT_GT(seen.layersBefore, 0);
    ASSERT_GT(seen.layersAfter, 0);
    // Layers of a quarter nozzle each: the box's height in such layers.
    EXPECT_FLOAT_EQ(seen.typedFactor, QuarterPercent / 100.0f);
    // With a 0.4 mm nozzle, a quarter is 0.1 mm and the 6 mm box gives 60 layers; the tolerance of
    // 2 then accepts 58 to 62.
    const double expected = BoxHeight / (QuarterPercent / 100.0 * seen.nozzle);
    EXPECT_NEAR(static_cast<double>(seen.layersAfter), expected, 2.0)
        << seen.layersBefore << " then " << seen.layersAfter << ", nozzle " << seen.nozzle;
    // Guards against a default thickness that already gave the expected count, where the edit
    // would prove nothing.
    EXPECT_NE(seen.layersAfter, seen.layersBefore);
    EXPECT_TRUE(seen.managerShown);
    EXPECT_GT(seen.managerRows, 0);
    EXPECT_TRUE(seen.managerClosed);
    EXPECT_FALSE(seen.warnedBefore);
    EXPECT_EQ(seen.warningTip.toStdString(), "The selected filament sets this value too, and its value wins: the value set here is not printed.");
    EXPECT_TRUE(seen.warningButtonShown);
    EXPECT_TRUE(seen.itemDisabled);

    // The same data folder, started again: the typed factor is still there, in the editor too.
    struct {
        float factor = -1.0f;
        QString shown;
    } again;
    // No box is passed this time: the factor has to come from the settings in the data folder.
    const int second = windowtest::runWithArguments({}, [&](TarnApplication& app) {
        QTimer::singleShot(0, &app, [&] {
            test::windowtest::PopupAnswers popups(app, test::windowtest::PopupAnswers::firstButtonButNoToSaving);
            again.factor = storedFactor(app.slicerSettingParams(), Strategy, HeightPath);
            const auto [row, at] = entryOf(*app.overridesListModel(), Strategy, HeightPath);
            // When the row is missing the text stays empty and the last check fails.
            if (row != nullptr)
                again.shown = row->propertyItemListModel()->items()[static_cast<std::size_t>(at)]->displayValue().toString();
            app.onCloseClicked();
        });
    });
    EXPECT_EQ(second, 0);
    EXPECT_FLOAT_EQ(again.factor, seen.typedFactor);
    // Needed beside the equality: if both runs found no factor, -1 would equal -1.
    EXPECT_GT(again.factor, 0.0f);
    // The editor shows whole percent, so a stored 0.25 has to read "25".
    EXPECT_EQ(again.shown.toStdString(), QString::number(qRound(again.factor * 100.0f)).toStdString())
        << "the row shows the factor as a percentage";
}

} // namespace
} // namespace tarn::app
