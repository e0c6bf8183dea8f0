// The overrides editor names values, areas, roles and sources by the dictionary's labels where a
// person reads them: the rows' titles, the override manager's area types and the linked value's
// source list.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "app/DialogWindowSupport.h"
#include "app/ProgramOverridesWindowTest.h"
#include "slicer/parameters/DrawingGroup.h"
#include "support/MemberNames.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionaryItems/ConditionManager.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/gcodePreview/GCodeLegendItem.h"
#include "tarnAppCore/gcodePreview/GCodeLegendModel.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/AppEnums.h"
#include "tarnAppCore/qmlModels/DrawingOrderTreeViewModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/AppSettingType.h"

namespace tarn::app::overrideslabels {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

// Looks at the program's window as a person would, collecting the texts that are visible and
// failing on those that read like member names in the code. The fixture holds the shared text walk
// and filters; most tests show a box with this strategy, open the part of the window in question
// and pass its item to them. Waits stand between an action and its check, because the window
// updates only as events and frames are processed. Tests that change overrides take a snapshot
// first and restore it at their end.
const std::string Strategy = "Default";

// The helpers build on each other: shownTexts gathers, memberNamesIn filters out data and judges
// the rest, expectNoMemberNames reports. An empty result has two meanings, no offending text or no
// item at all, so a test that relies on it should first make sure the item is shown.
class ProgramOverridesLabels : public test::ProgramOverridesWindowTest {
protected:
    // The texts of the shown text items at or below the item, depth first.
    static void shownTexts(QQuickItem* item, std::vector<QString>& texts)
    {
        // Ends the walk for the whole subtree, so the texts inside a hidden item or one collapsed
        // to no height are not judged. A null item gives no texts instead of failing.
        if (item == nullptr || !item->isVisible() || item->height() <= 0)
            return;
        // A unit beside a number ("mm") is no name.
        if (item->inherits("QQuickText") && !item->objectName().endsWith(QStringLiteral("unit")))
            texts.push_back(item->property("text").toString());
        for (QQuickItem* child : item->childItems())
            shownTexts(child, texts);
    }
    // The shown texts below the item that read as member names. Web addresses and the names of
    // stored settings ("Tarn_PLA", "1: Tarn_PLA") are the data they show, no labels.
    std::vector<std::string> memberNamesIn(QQuickItem* item)
    {
        std::vector<QString> texts;
        shownTexts(item, texts);
        std::vector<std::string> members;
        // Texts of a single character are left out as well. The comparison with the stored
        // settings' names comes after the cheap tests, since it goes through the names of five
        // setting types.
        for (const QString& text : texts)
            if (!text.isEmpty() && text.size() > 1 && !text.contains(QStringLiteral("://")) && !namesASetting(text) &&
                test::readsAsMemberName(text.toStdString(), std::string()))
                members.push_back(text.toStdString());
        return members;
    }
    // Each text found once, all of them listed where any is.
    static void expectNoMemberNames(std::vector<std::string> members)
    {
        // Sorting comes first because std::unique drops only neighbouring duplicates: b, a, b
        // becomes a, b, b and then a, b. The vector is taken by value, so the caller's order stays
        // as it was.
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
        std::string listed;
        for (const std::string& each : members)
            listed += "\n  " + each;
        EXPECT_TRUE(members.empty()) << members.size() << " texts read as member names:" << listed;
    }
    bool namesASetting(const QString& text)
    {
        // Compares the end of the text and not the whole, so that a numbered entry such as "1:
        // Tarn_PLA" still matches the setting "Tarn_PLA". A label that happens to end in a
        // setting's name is passed over too.
        for (const AppSettingType type : {AppSettingType::Printer, AppSettingType::Bed, AppSettingType::Extruder,
                                          AppSettingType::Filament, AppSettingType::Slicer})
            for (const std::string& name : app().settings().settingNames(type, false))
                if (text.endsWith(QString::fromStdString(name)))
                    return true;
        return false;
    }
};

TEST_F(ProgramOverridesLabels, RowsAreaTypesAndSourcesReadAsTheDictionarysLabels)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    // Taken before the binding is toggled further down, so that restoring it undoes the link.
    const OverridesSnapshot atStart = model.snapshot();
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), Strategy));
    resizeWindow(1600, 900);

    // The rows' titles: the support's interface row, the blade wall's, every other one.
    ASSERT_TRUE(waitShown(QStringLiteral("overridesCategory_Support & Support interface_title")));
    // The wait before this one is an assertion, as the rest needs the rows; a missing blade wall
    // row is only recorded and the test goes on.
    EXPECT_TRUE(waitShown(QStringLiteral("overridesCategory_Blade wall_title")));
    // Titles are read from the model and not from the screen, so rows scrolled out of view are
    // judged as well.
    for (CategoryPropertyItem* row : model.container())
        if (row->strategy().toStdString() == Strategy)
            EXPECT_FALSE(test::readsAsMemberName(row->viewName().toStdString(), std::string()))
                << "a row titled " << row->viewName().toStdString();
    test::windowtest::saveScreenshot(scene(), "overrides", "labelled-row-titles");

    // The override manager's area types.
    click(QStringLiteral("overridesAddOverride"));
    ASSERT_TRUE(waitShown(QStringLiteral("overrideManagerTitle")));
    click(QStringLiteral("overrideCondition_areaTypeCheck"));
    // The manager comes wrapped as a plain QObject in a variant. The cast gives null for an object
    // of another type, which the next line catches.
    auto* manager = qobject_cast<ConditionManager*>(model.conditionManager().value<QObject*>());
    ASSERT_NE(manager, nullptr);
    ChoicesPropertyItem* areaType = nullptr;
    // The item is found by its internal name, while the texts checked below are labels: names
    // serve to identify, labels to show.
    for (PropertyItem* item : manager->propertyItems())
        if (item->name() == QStringLiteral("areaType"))
            areaType = qobject_cast<ChoicesPropertyItem*>(item);
    ASSERT_NE(areaType, nullptr);
    // Chosen as the list's click chooses it.
    areaType->setCurrentText(QStringLiteral("Support perimeter"));
    const QString combo = QStringLiteral("comboBox_areaType");
    // The combo follows the item's value through the window's own updates, so its text is polled
    // rather than read once.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* text = shown(combo + QStringLiteral(".text"));
        return text != nullptr && text->property("text").toString() == QStringLiteral("Support perimeter");
    })) << "the combo does not show the area type's label";
    ASSERT_TRUE(click(combo));
    QQuickItem* list = nullptr;
    // The assignment inside the condition keeps the list that the last poll found, for use after
    // the wait.
    ASSERT_TRUE(waitUntil([&] { return (list = shown(combo + QStringLiteral(".list"))) != nullptr; }));
    waitFrames(scene());
    test::windowtest::saveScreenshot(scene(), "overrides", "labelled-area-types");
    // Proves that the list has content before it is searched for member names; an empty list would
    // pass that search.
    EXPECT_FALSE(test::windowtest::visibleTextWith(list, QStringLiteral("Support perimeter")).isEmpty());
    const std::vector<std::string> listed = memberNamesIn(list);
    // The message is built only when the check fails, and then the vector has a first entry.
    EXPECT_TRUE(listed.empty()) << listed.front();
    // Escape is meant for the combo's list and Cancel for the manager, in that order, as the list
    // lies on top. Nothing is applied, so the area type chosen above adds no override.
    QTest::keyClick(&view(), Qt::Key_Escape);
    click(QStringLiteral("overrideManagerCancel"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("overrideManagerTitle")) == nullptr; }));

    // The linked value's sources: the first constant of the strategy's rows linked, its list
    // filtered for the model offsets of the printer and its parts.
    PropertyItem* linked = nullptr;
    CategoryPropertyItem* linkedRow = nullptr;
    for (CategoryPropertyItem* each : model.container()) {
        // Once a constant is found the remaining rows are skipped, so linkedRow stays the row that
        // holds it.
        if (each->strategy().toStdString() != Strategy || linked != nullptr)
            continue;
        PropertyItemListModel& rows = *each->propertyItemListModel();
        for (int i = 0; i < rows.rowCount() && linked == nullptr; ++i)
            if (rows.data(rows.index(i), PropertyItemListModel::BindingRole).toInt() ==
                static_cast<int>(BindingTypes::ConstValue)) {
                linked = rows.items()[static_cast<std::size_t>(i)];
                linkedRow = each;
            }
    }
    ASSERT_NE(linked, nullptr) << "the strategy has no constant to link";
    // Turns the constant into a linked value, which brings up the source control that the rest of
    // the test uses.
    model.toggleBinding(QVariant::fromValue(static_cast<QObject*>(linked)));
    const QString source = QStringLiteral("bindingControl_") + linked->name() + QStringLiteral("_source");
    // A click on the title opens or closes the row, so it is made only when the control is not
    // visible; in an open row it would hide the control.
    if (shown(source) == nullptr)
        click(QStringLiteral("overridesCategory_") + linkedRow->name() + QStringLiteral("_title"));
    ASSERT_TRUE(waitShown(source));
    QQuickItem* field = test::windowtest::visibleItem(shown(source), QStringLiteral("filteringComboText"));
    ASSERT_NE(field, nullptr);
    // The filter brings the wanted entries into view, and only visible texts can be checked.
    test::windowtest::typeIntoVisible(scene(), field, QStringLiteral("filteringComboText"),
                                      QStringLiteral("model offset"));
    QQuickItem* sources = nullptr;
    // The list may be up before the filter has taken effect, so the wait asks for a matching entry
    // and not just for the list.
    ASSERT_TRUE(waitUntil([&] {
        sources = shown(QStringLiteral("filteringComboList"));
        return sources != nullptr &&
               !test::windowtest::visibleTextWith(sources, QStringLiteral("Model offset Y")).isEmpty();
    })) << "the sources show no model offset";
    test::windowtest::saveScreenshot(scene(), "overrides", "labelled-linked-value-sources");
    const std::vector<std::string> members = memberNamesIn(sources);
    EXPECT_TRUE(members.empty()) << members.size() << " rows such as \"" << members.front() << "\"";
    // Each with its unit, the printer's and its parts' as the slicer state's.
    EXPECT_FALSE(test::windowtest::visibleTextWith(sources, QStringLiteral("Model offset Y [mm]")).isEmpty())
        << "the model offsets show no unit";
    // The popup is reached as a property of the control and closed by its method's name, without
    // needing its C++ type.
    QMetaObject::invokeMethod(shown(source)->property("popup").value<QObject*>(), "close");

    // Takes back the link made by toggleBinding.
    model.restore(atStart);
}

// The binding manager and the linked value's sources show each number's label with its unit, as
// the rows show it; a value without a unit shows its label alone.
TEST_F(ProgramOverridesLabels, TheBindingManagerAndTheSourcesShowTheUnits)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    // Holds the state without the layer range override, which the restore at the end removes
    // again.
    const OverridesSnapshot atStart = model.snapshot();
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), Strategy));
    resizeWindow(1600, 900);
    // Typed as "5" and "10", the bounds appear in the row's title with one decimal, which is why
    // the name below reads 5.0 and 10.0.
    ASSERT_TRUE(openNewLayerRangeOverride(QStringLiteral("5"), QStringLiteral("10")));
    click(QStringLiteral("overrideManagerApply"));
    const QString row = QStringLiteral("overridesCategory_Layer from 5.0 mm to 10.0 mm");
    ASSERT_TRUE(waitShown(row + QStringLiteral("_bindingButton")));
    click(row + QStringLiteral("_bindingButton"));
    ASSERT_TRUE(waitShown(QStringLiteral("bindingManagerFilter")));
    // Each case gives the word to type and the full text to find. The degree sign lies outside
    // ASCII, so the texts are decoded as UTF-8. "Loops" is the case without a unit.
    const struct {
        const char* word;
        const char* shown;
    } cases[] = {
        {"Print speed", "Print speed [mm/s]"},
        {"Nozzle temperature", "Nozzle temperature [\u00b0C]"},
        {"Fill density", "Fill density [%]"},
        {"Loops", "Loops"},
    };
    for (const auto& each : cases) {
        // Names the word in failure messages. The checks inside the loop are not fatal, so a
        // missing entry does not keep the others from being tried.
        SCOPED_TRACE(each.word);
        type(QStringLiteral("bindingManagerFilter"), QString::fromUtf8(each.word));
        // Declared outside the wait because the text found is judged once more after it.
        QString found;
        EXPECT_TRUE(waitUntil([&] {
            QQuickItem* list = shown(QStringLiteral("bindingManagerList"));
            found = list != nullptr ? test::windowtest::visibleTextWith(list, QString::fromUtf8(each.shown)) : QString();
            return !found.isEmpty();
        })) << "the manager lists no \"" << each.shown << "\"";
        EXPECT_FALSE(test::readsAsMemberName(found.toStdString(), std::string())) << found.toStdString();
    }
    test::windowtest::saveScreenshot(scene(), "overrides", "binding-manager-units");
    // A press near the window's left edge, halfway down, lies outside the popup and closes it.
    test::windowtest::clickAt(view(), QPoint(40, view().height() / 2));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("bindingManagerFilter")) == nullptr; }));
    model.restore(atStart);
}

// The G-code page's legend names the segment types of the print by the area types' labels.
TEST_F(ProgramOverridesLabels, TheGCodeLegendNamesTheSegmentTypesByTheirLabels)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), Strategy));
    // The legend describes sliced G-code, so an empty result would leave nothing to compare.
    ASSERT_FALSE(slice().empty());
    ASSERT_TRUE(showPage(PageType::GCode));
    windowtest::clickItem(view(), QStringLiteral("GCodeColorsSegmentType"));
    GCodeLegendModel& legend = services().gcodeProject().handler().legendModel();
    // This local hides the fixture's shown() for the rest of the test, so items are looked up
    // through visibleItem instead.
    QStringList shown;
    ASSERT_TRUE(waitUntil([&] {
        // Each poll starts from an empty list; otherwise the texts of earlier polls would pile up
        // and the sizes never agree.
        shown.clear();
        QQuickItem* rows = test::windowtest::visibleItem(view().contentItem(), QStringLiteral("gcodeLegendRows"));
        // A list view keeps its rows below its content item, not as direct children. While the
        // view is missing, the null content gives an empty list and the wait goes on.
        QQuickItem* content = rows != nullptr ? rows->property("contentItem").value<QQuickItem*>() : nullptr;
        for (QQuickItem* row : content != nullptr ? content->childItems() : QList<QQuickItem*>())
            if (row->isVisible() && row->objectName() == QStringLiteral("gcodeLegendRow"))
                for (QQuickItem* text : row->childItems())
                    shown.push_back(text->property("text").toString());
        // Comparing with the model's size keeps a half-built legend from being judged. It also
        // relies on one child item per row: with two, 6 entries would give 12 texts and the wait
        // would run out.
        return shown.size() >= 3 && shown.size() == static_cast<int>(legend.items().size());
    }, 20000)) << "the legend shows " << shown.join(QStringLiteral(", ")).toStdString();
    test::windowtest::saveScreenshot(scene(), "overrides", "labelled-gcode-legend");
    QStringList expected;
    for (const GCodeLegendItem* item : legend.items())
        expected.push_back(QString::fromStdString(app().dictionary().areaTypeLabel(item->name().toStdString())));
    // Both lists are sorted, so the legend's order plays no part, while a label that appears twice
    // still has to appear twice in both.
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
    // Comparing with the dictionary alone would pass if both sides held bare names, so one known
    // label is asked for by its text.
    EXPECT_TRUE(shown.contains(QStringLiteral("Loops"))) << shown.join(QStringLiteral(", ")).toStdString();
    for (const QString& text : shown)
        EXPECT_FALSE(test::readsAsMemberName(text.toStdString(), std::string())) << text.toStdString();
    // The test switched the page, so it puts the Prepare page back when it is done.
    ASSERT_TRUE(showPage(PageType::Prepare));
}

// Every text of the strategy's rows, each row open, reads as a label: titles, parameters, linked
// values' sources, switches.
TEST_F(ProgramOverridesLabels, EveryTextOfTheStrategysOpenRowsIsALabel)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OverridesListModel& model = *app().overridesListModel();
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), Strategy));
    resizeWindow(1600, 900);
    // The text walk skips what is not visible, so a closed row would hide its parameters from the
    // check.
    for (CategoryPropertyItem* row : model.container())
        if (row->strategy().toStdString() == Strategy)
            row->setOpen(true);
    waitFrames(scene());
    QQuickItem* editor = shown(QStringLiteral("overridesEditorLoader"));
    // Needed because a missing editor yields no texts, which would read as a pass.
    ASSERT_NE(editor, nullptr);
    std::vector<std::string> members = memberNamesIn(editor);
    expectNoMemberNames(members);
}

// Every text of the easy and smart strategies' panels and of the override manager reads as a label.
TEST_F(ProgramOverridesLabels, EveryTextOfTheStrategyPanelsAndTheOverrideManagerIsALabel)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), Strategy));
    resizeWindow(1600, 900);
    std::vector<std::string> members;
    for (const char* tab : {"Easy", "Smart", "Default"}) {
        click(QStringLiteral("overridesTab_") + QString::fromLatin1(tab));
        waitFrames(scene(), 3);
        // The tab's name is put in front, so the same text found on two tabs is reported for both
        // and not merged as a duplicate.
        for (const std::string& each : memberNamesIn(shown(QStringLiteral("strategyPanel"))))
            members.push_back(std::string(tab) + ": " + each);
    }
    // The override manager with every row ticked.
    click(QStringLiteral("overridesAddOverride"));
    ASSERT_TRUE(waitShown(QStringLiteral("overrideManagerTitle")));
    // Ticking the conditions brings their fields into play, so that the texts are judged with all
    // four in use.
    for (const char* row : {"areaType", "areaThickness", "layerIndex", "layerRange"})
        click(QStringLiteral("overrideCondition_") + QString::fromLatin1(row) + QStringLiteral("Check"));
    waitFrames(scene(), 3);
    test::windowtest::saveScreenshot(scene(), "overrides", "labelled-override-manager");
    for (const std::string& each : memberNamesIn(shown(QStringLiteral("overrideManagerPopup"))))
        members.push_back("override manager: " + each);
    // Cancel leaves the strategy without the override that was being put together.
    click(QStringLiteral("overrideManagerCancel"));
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("overrideManagerTitle")) == nullptr; }));
    expectNoMemberNames(members);
}

// Every text of the settings dialog's pages reads as a label, with the pages' lists scrolled
// through.
TEST_F(ProgramOverridesLabels, EveryTextOfTheSettingsPagesIsALabel)
{
    app().onOpenSettings();
    ASSERT_TRUE(waitShown(QStringLiteral("settingsDialogBox")));
    std::vector<std::string> members;
    // The pages are not counted beforehand: the loop ends at the first number without a tab, so
    // the tabs have to be numbered from 0 without gaps.
    for (int tab = 0; shown(QStringLiteral("settingsTab%1").arg(tab)) != nullptr; ++tab) {
        click(QStringLiteral("settingsTab%1").arg(tab));
        // The new page needs some frames to appear; read at once, the texts could still be those
        // of the page before.
        waitFrames(scene(), 3);
        test::windowtest::saveScreenshot(scene(), "overrides", "settings-page-" + std::to_string(tab));
        for (const std::string& each : memberNamesIn(shown(QStringLiteral("settingsDialogBox"))))
            members.push_back("page " + std::to_string(tab) + ": " + each);
    }
    expectNoMemberNames(members);
    click(QStringLiteral("settingsDialogClose"));
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("settingsDialogBox")) == nullptr; }));
}

// The drawing order's rows read as the area types' labels, as the dictionary gives them, and no row
// shows a member name.
TEST_F(ProgramOverridesLabels, TheDrawingOrderShowsTheAreaTypesLabels)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), Strategy));
    resizeWindow(1600, 900);
    const QString row = QStringLiteral("overridesCategory_Drawing Order Manager");
    ASSERT_TRUE(waitShown(row + QStringLiteral("_title")));
    // The title toggles the row, so it is clicked only when the drawing order is not already
    // showing.
    if (shownIn(row, QStringLiteral("drawingOrderManager")) == nullptr)
        click(row + QStringLiteral("_title"));
    ASSERT_TRUE(waitShownIn(row, QStringLiteral("drawingOrderManager"))) << "the row shows no drawing order";
    auto* manager = shownIn(row, QStringLiteral("drawingOrderManager"));
    auto* model = qobject_cast<DrawingOrderTreeViewModel*>(manager->property("model").value<QObject*>());
    ASSERT_NE(model, nullptr);
    // With no rows the loop below would check nothing.
    ASSERT_GT(model->rowCount(), 0);
    test::windowtest::reveal(*manager);
    waitFrames(scene());
    test::windowtest::saveScreenshot(scene(), "overrides", "labelled-drawing-order");
    int areaTypes = 0;
    for (int index = 0; index < model->rowCount(); ++index) {
        const DrawingOrderTreeDataObject* node = model->nodeAt(index);
        ASSERT_NE(node, nullptr);
        // The flat row index is part of the item's name and keeps rows with the same display name
        // apart, as several groups would be.
        const QString name = QStringLiteral("drawingOrderRow_%1_%2").arg(node->displayName()).arg(index);
        QQuickItem* shownRow = shownIn(row, name);
        ASSERT_NE(shownRow, nullptr) << name.toStdString();
        QQuickItem* label = test::windowtest::visibleItem(shownRow, QStringLiteral("drawingOrderRowLabel"));
        ASSERT_NE(label, nullptr) << name.toStdString();
        const std::string text = label->property("text").toString().toStdString();
        // A group without members has no children, so it is recognised by its name as well. Group
        // rows show the fixed group name and have no label in the dictionary to compare with.
        if (node->hasChild() || node->name() == DrawingOrderTreeViewModel::GroupName) {
            EXPECT_EQ(text, DrawingOrderTreeViewModel::GroupName);
            continue;
        }
        // Counts only the rows that were compared with the dictionary, so a tree made of groups
        // alone fails the check after the loop.
        ++areaTypes;
        EXPECT_EQ(text, app().dictionary().areaTypeLabel(node->name())) << "the row of " << node->name();
        EXPECT_FALSE(test::readsAsMemberName(text, std::string())) << "the row of " << node->name();
    }
    EXPECT_GE(areaTypes, 5) << "the strategy's drawing order lists its area types";

    // A member of the first group dragged onto the next group's row joins that group: the
    // strategy stores the new order by the area types' names.
    OverridesListModel& overrides = *app().overridesListModel();
    // Everything up to here only read the order; the drag below is the first change to the
    // strategy.
    const OverridesSnapshot atStart = overrides.snapshot();
    PropertyItem* order = nullptr;
    // The parameter is identified by its name, its parent row, that row's name and the strategy
    // together, since other strategies have rows in the same model.
    for (CategoryPropertyItem* each : overrides.container())
        for (PropertyItem* item : each->propertyItemListModel()->items())
            if (item->name() == QStringLiteral("layerParams.areaDrawingGroups") && item->parent() == each &&
                each->name() == QStringLiteral("Drawing Order Manager") && each->strategy().toStdString() == Strategy)
                order = item;
    ASSERT_NE(order, nullptr);
    using Groups = DynamicArray<slicer::DrawingGroup>;
    // Fetches the value through the binding at each call, so it can be polled, while before and
    // after keep copies of their own.
    const auto stored = [order] { return order->valueBinding().sourceValue().as<Groups>(); };
    const Groups before = stored();
    int member = -1;
    int nextGroup = -1;
    // Walks the tree as a flat list. With the rows group, member, member, group it takes index 1
    // as the member and index 3 as the next group; the first group is not taken because no member
    // has been seen yet.
    for (int index = 0; index < model->rowCount() && nextGroup < 0; ++index) {
        const DrawingOrderTreeDataObject* node = model->nodeAt(index);
        if (member < 0 && node->indentation() == 1)
            member = index;
        else if (member >= 0 && node->hasChild())
            nextGroup = index;
    }
    // The next group is looked for only after a member was found, so this one check covers both
    // indices.
    ASSERT_GE(nextGroup, 0) << "the strategy's drawing order has two groups";
    // Copied as a string before the drag, because the tree's nodes may be arranged anew by it.
    const std::string moved = model->nodeAt(member)->name();
    QQuickItem* from = shownIn(row, QStringLiteral("drawingOrderRow_%1_%2").arg(QString::fromStdString(moved)).arg(member));
    QQuickItem* onto = shownIn(row, QStringLiteral("drawingOrderRow_%1_%2").arg(DrawingOrderTreeViewModel::GroupName).arg(nextGroup));
    ASSERT_NE(from, nullptr);
    ASSERT_NE(onto, nullptr);
    test::windowtest::drag(scene(), from->mapToScene(QPointF(from->width() / 2, from->height() / 2)).toPoint(),
                           onto->mapToScene(QPointF(onto->width() / 2, onto->height() / 2)).toPoint());
    // The drop reaches the stored value through the window's events, so the change is waited for.
    // The comparison is written as a negated equality.
    ASSERT_TRUE(waitUntil([&] { return !(stored() == before); })) << "the drag changed no stored order";
    const Groups after = stored();
    // Compares the strategy's copy with the tree's own, so a drag that changed only one of them
    // fails.
    EXPECT_TRUE(after == model->areaDrawingGroups()) << "the strategy stores the tree's order";
    const std::map<std::string, std::string> labels = app().dictionary().areaTypeLabels();
    bool storedAsName = false;
    // No stored id may equal the label of an area type. Types whose label is the same as their
    // name are exempt, since for them the two cannot be told apart.
    for (const slicer::DrawingGroup& group : after)
        for (const std::string& id : group.ids) {
            for (const auto& [name, label] : labels)
                EXPECT_TRUE(label == name || id != label) << "the label of " << name << " is stored";
            storedAsName = storedAsName || id == moved;
        }
    // The absence of labels alone would also hold if the dragged type had been lost, so its name
    // has to be found among the stored ids.
    EXPECT_TRUE(storedAsName) << moved << " is stored by its name";
    overrides.restore(atStart);
}

// The strategy summary heads its groups with the area types' labels ("Loops"), never their names.
TEST_F(ProgramOverridesLabels, TheStrategySummaryHeadsItsGroupsWithTheAreaTypesLabels)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), Strategy));
    resizeWindow(1600, 900);
    QQuickItem* editor = shown(QStringLiteral("overridesEditorLoader"));
    ASSERT_NE(editor, nullptr);
    // The pointer enters the panel from the window's corner.
    QTest::mouseMove(&view(), QPoint(2, 2));
    QTest::mouseMove(&view(), editor->mapToScene(QPointF(editor->width() / 2, editor->height() / 2)).toPoint());
    // The summary appears while the pointer is over the panel, so it is waited for before its text
    // is read.
    ASSERT_TRUE(waitShown(QStringLiteral("slicerParamsStatsText")));
    QString text;
    ASSERT_TRUE(waitUntil([&] {
        text = shown(QStringLiteral("slicerParamsStatsText"))->property("text").toString();
        // A closing list tag shows that the summary has at least one finished group and is no
        // longer empty.
        return text.contains(QStringLiteral("</ul>"));
    }));
    test::windowtest::saveScreenshot(scene(), "overrides", "labelled-strategy-summary");
    // The headings: bold texts outside the lists' entries.
    std::vector<std::string> headings;
    // Takes bold text only at the very start or directly after a list. In
    // "<b>A</b><ul><li><b>x</b></li></ul><b>B</b>" it finds A and B but not x, which stands inside
    // an entry.
    const QRegularExpression heading(QStringLiteral("(?:^|</ul>)<b>([^<]*)</b>"));
    for (auto match = heading.globalMatch(text); match.hasNext();)
        headings.push_back(match.next().captured(1).toStdString());
    // Guards the loop below: if the pattern matched nothing, no heading would be checked and the
    // test would pass.
    ASSERT_GE(headings.size(), 5u) << text.toStdString();
    EXPECT_NE(std::find(headings.begin(), headings.end(), "Loops"), headings.end()) << text.toStdString();
    // Asks the dictionary for the label of the heading itself. A member name would come back as a
    // different text, while a label is expected to come back unchanged.
    for (const std::string& each : headings)
        EXPECT_EQ(app().dictionary().areaTypeLabel(each), each) << "a group headed by the area type's name " << each;
}

} // namespace
} // namespace tarn::app::overrideslabels
