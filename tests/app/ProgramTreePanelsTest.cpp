#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QQuickItem>
#include <QStringList>
#include <QTest>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/DialogWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "reflection/TarnConstValue.h"
#include "render/support/GLTestContext.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "slicer/parameters/DrawingGroup.h"
#include "slicer/parameters/SlicerValues.h"
#include "tarnAppCore/dictionary/BindingPresentationDataGroup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionary/TargetBindingPresentationData.h"
#include "tarnAppCore/propertyItems/DrawingOrderPropertyItem.h"
#include "tarnAppCore/qmlModels/BindingTreeDataObject.h"
#include "tarnAppCore/qmlModels/ComboTree.h"
#include "tarnAppCore/qmlModels/ComboTreeViewModel.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app {
namespace {

using Groups = DynamicArray<slicer::DrawingGroup>;
const std::string DrawingGroupsPath = "layerParams.areaDrawingGroups";

QQuickItem* findIn(QQuickItem* item, const QString& name)
{
    if (item == nullptr || item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findIn(child, name))
            return found;
    return nullptr;
}

QPointF centreInScene(const QQuickItem& item)
{
    return item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
}

// One of the test panels of tests/app/qml, laid over the program window's content.
class QmlPanel {
public:
    QmlPanel(ApplicationView& view, const char* file, QPointF position)
        : mView(view), mPanel(view, QString::fromLatin1(file), position)
    {
    }

    QQuickItem* get() const { return mPanel.get(); }
    // The item of that name in the panel or in the window's popups.
    // The panel comes first, then what is shown: hidden parts of the window (the settings dialog's
    // pages) hold items of the same names.
    QQuickItem* find(const QString& name) const
    {
        if (QQuickItem* found = findIn(mPanel.get(), name))
            return found;
        if (QQuickItem* found = test::windowtest::visibleItem(mView.contentItem(), name))
            return found;
        return findIn(mView.contentItem(), name);
    }
    // The window's picture cut to the panel, after the window has drawn what was changed.
    QImage grab() const { return mPanel.grab(8); }

private:
    ApplicationView& mView;
    test::windowtest::TestPanel mPanel;
};

// The drawing-order editor of the working strategy, as the strategy editor makes it: the property
// item reads the strategy's groups and writes every changed order back into the strategy.
struct DrawingOrderEditor {
    DrawingOrderEditor(TarnApplication& app, ApplicationView& view)
        : panel(view, "DrawingOrderPanel.qml", QPointF(24, 52))
    {
        slicer::SlicerParameters<float>& strategy = app.slicerSettingParams().paramsHandler.baseParameters();
        item.valueBinding().setTarget(&strategy, DrawingGroupsPath);
        item.valueBinding().setSourceValue(strategy.layerParams.areaDrawingGroups);
        item.emitValueChanged();
        if (panel.get() != nullptr)
            panel.get()->setProperty("model", QVariant::fromValue(static_cast<QObject*>(item.drawingOrderTreeViewModel())));
        test::windowtest::waitForFrames(view);
    }
    ~DrawingOrderEditor()
    {
        if (panel.get() != nullptr)
            panel.get()->setProperty("model", QVariant());
    }

    QQuickItem* row(const std::string& name, int index) const
    {
        return panel.find(QStringLiteral("drawingOrderRow_%1_%2").arg(QString::fromStdString(name)).arg(index));
    }

    DrawingOrderPropertyItem item;
    QmlPanel panel;
};

// The rows of the groups, in the model's pre-order: a group of several names is a "Drawing group"
// row followed by its names.
QStringList rowNames(const Groups& groups)
{
    QStringList rows;
    for (const slicer::DrawingGroup& group : groups) {
        if (group.ids.size() != 1)
            rows.append(QStringLiteral("Drawing group"));
        for (const std::string& name : group.ids)
            rows.append(QString::fromStdString(name));
    }
    return rows;
}

QStringList shownRows(DrawingOrderEditor& editor)
{
    QStringList rows;
    DrawingOrderTreeViewModel& model = *editor.item.drawingOrderTreeViewModel();
    for (int row = 0; row < model.rowCount(); ++row)
        if (editor.row(model.nodeAt(row)->displayName().toStdString(), row) != nullptr)
            rows.append(model.nodeAt(row)->displayName());
    return rows;
}

// A small parameter dictionary with its target tree in a combo tree: three groups of targets.
class ComboTreeSource {
public:
    ComboTreeSource()
    {
        group("segmentParams", "Segment");
        target("segmentParams.ew", "Extrusion Width", 0.4f);
        target("segmentParams.speed", "Print Speed", 50.0f);
        group("travelParams", "Travel");
        target("travelParams.retract", "Retraction", true);
        target("travelParams.speed", "Travel Speed", 120.0f);
        group("fillParams", "Fill");
        target("fillParams.density", "Fill Density", 0.2f);
        target("fillParams.angle", "Fill Angle", 45.0f);
    }

    std::unique_ptr<ComboTree> comboTree()
    {
        auto combo = std::make_unique<ComboTree>(mOwner, mOverrides);
        auto* root = new BindingTreeDataObject("Available binding targets", "", "", QString(), &mDictionary);
        for (const auto& [path, entry] : mDictionary.container())
            if (path.find('.') != std::string::npos)
                root->addChild(mDictionary, path, BindingTreeDataObject::valueTypeNameOf(*entry),
                               QStringLiteral("SlicerParameters"));
        root->sortAllChildren();
        combo->setTreeDataObject(root);
        return combo;
    }

private:
    void group(const std::string& path, const std::string& viewName)
    {
        auto data = std::make_shared<BindingPresentationDataGroup>();
        data->viewName = viewName;
        mDictionary.set(path, data);
    }
    template <typename T>
    void target(const std::string& path, const std::string& viewName, T value)
    {
        auto data = std::make_shared<TargetBindingPresentationData>();
        data->viewName = viewName;
        data->defaultValue = std::make_shared<TarnConstValue<T>>(value);
        mDictionary.set(path, data);
    }

    QObject mOwner;
    SlicerParameterDictionary mDictionary;
    slicer::SlicerOverrides mOverrides;
};

// The display names of the combo tree's rows: those shown, or those whose ancestors are expanded.
QStringList comboRows(ComboTree& combo, bool unfolded)
{
    QStringList names;
    if (TreeDataObjectBase* root = combo.comboTreeViewModel().rootTreeNode())
        root->for_each([&](TreeDataObjectBase& node, int) {
            if (unfolded ? node.allParentsExpanded() : !node.hidden())
                names.append(node.displayName());
        });
    return names;
}

// The row of the opened combo tree that shows the name, or null.
QQuickItem* comboRowNamed(const QmlPanel& panel, ComboTree& combo, const QString& name)
{
    for (int row = 0; row < combo.comboTreeViewModel().rowCount(); ++row) {
        QQuickItem* item = panel.find(QStringLiteral("filteringTreeRow_%1").arg(row));
        auto* node = item ? item->property("node").value<QObject*>() : nullptr;
        if (node != nullptr && item->isVisible() && node->property("displayName").toString() == name)
            return item;
    }
    return nullptr;
}

void click(ApplicationView& view, const QQuickItem* item)
{
    if (item != nullptr)
        QTest::mouseClick(&view, Qt::LeftButton, {}, centreInScene(*item).toPoint());
    test::windowtest::waitForFrames(view);
}

// The working strategy's drawing order in a panel of the program window: an area type dragged into
// another group shows the drop bar in the gap where it lands and lands there; the strategy keeps the
// new order when the editor is made again. Then a combo tree in the same window: a typed filter,
// a row picked by a click, and the filter cleared with a branch folded.
// A suite of its own: the other tests named ProgramWindow run programs of their own.
class ProgramWindowTreePanels : public test::ProgramWindowTest {};

TEST_F(ProgramWindowTreePanels, TreePanelsRearrangeTheDrawingOrderAndPickFromAComboTree)
{
    struct {
        bool panelsShown = false;
        Groups before;
        QStringList rowsBefore;
        bool dragged = false;
        int barY = -1;
        int barHeight = -1;
        int barYFromRow = -2;
        int landedRowY = -1;
        int landedRowYFromBar = -2;
        QStringList rowsAfter;
        Groups written;
        Groups kept;
        QStringList rowsShownAgain;
        // Combo tree.
        QStringList filtered;
        QString chosenPath;
        int chosenIndex = -2;
        int pickedRow = -1;
        QString closedText;
        bool folded = false;
        QString clearedText = QStringLiteral("-");
        QStringList shownCleared;
        QStringList unfoldedCleared;
        QImage comboPicture;
    } seen;
    // The area type moved and the name it lands after: a single area type behind a group of several.
    std::string moved;
    std::string after;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        resizeWindow(1280, 900);
        Groups& strategy = app.slicerSettingParams().paramsHandler.baseParameters().layerParams.areaDrawingGroups;
        seen.before = strategy;
        int firstSeveral = -1;
        for (std::size_t i = 0; i < strategy.size(); ++i) {
            if (strategy[i].ids.size() >= 2 && firstSeveral < 0)
                firstSeveral = static_cast<int>(i);
            if (strategy[i].ids.size() == 1 && firstSeveral >= 0 && moved.empty())
                moved = strategy[i].ids.front();
        }
        if (moved.empty())
            return;
        after = strategy[firstSeveral].ids.front();
        const QStringList rows = rowNames(strategy);
        const int movedRow = static_cast<int>(rows.indexOf(QString::fromStdString(moved)));
        const int afterRow = static_cast<int>(rows.indexOf(QString::fromStdString(after)));
        {
            auto editor = std::make_unique<DrawingOrderEditor>(app, view);
            QQuickItem* from = editor->row(moved, movedRow);
            QQuickItem* previous = editor->row(after, afterRow);
            QQuickItem* next = editor->row(strategy[firstSeveral].ids[1], afterRow + 1);
            QQuickItem* tree = editor->panel.find(QStringLiteral("sortableTreeView"));
            seen.panelsShown = from != nullptr && previous != nullptr && next != nullptr && tree != nullptr;
            if (!seen.panelsShown)
                return;
            seen.rowsBefore = shownRows(*editor);
            test::saveScreenshot(editor->panel.grab(), "trees/drawing-order-before.png");

            // Into the gap between the group's first and second names.
            const double spacing = tree->property("spacing").toDouble();
            const QPoint start = centreInScene(*from).toPoint();
            const QPoint end = tree->mapToScene(QPointF(from->width() / 2, next->y() - spacing / 2)).toPoint();
            QTest::mousePress(&view, Qt::LeftButton, {}, start);
            for (int step = 1; step <= 16; ++step) {
                QTest::mouseMove(&view, start + (end - start) * step / 16);
                test::windowtest::waitFrames(scene(), 1);
            }
            test::windowtest::waitFrames(scene());
            const QRect bar = tree->property("dropRect").toRect();
            seen.barY = bar.y();
            seen.barHeight = bar.height();
            seen.barYFromRow = static_cast<int>(previous->y() + previous->implicitHeight());
            test::saveScreenshot(editor->panel.grab(), "trees/drawing-order-dragging.png");
            QTest::mouseRelease(&view, Qt::LeftButton, {}, end);
            test::windowtest::waitFrames(scene());
            seen.dragged = true;
            seen.landedRowYFromBar = bar.y() + static_cast<int>(spacing);
            if (QQuickItem* landed = editor->row(moved, afterRow + 1))
                seen.landedRowY = static_cast<int>(landed->y());
            seen.rowsAfter = shownRows(*editor);
            seen.written = editor->item.valueBinding().sourceValue().as<Groups>();
            test::saveScreenshot(editor->panel.grab(), "trees/drawing-order-after.png");
        }
        // Closed; the strategy has the order, and the editor made again shows it.
        test::windowtest::waitFrames(scene());
        seen.kept = strategy;
        {
            DrawingOrderEditor again(app, view);
            seen.rowsShownAgain = shownRows(again);
        }
        // The program's later runs in this process find the strategy as it was.
        strategy = seen.before;

        // The combo tree: type a filter, pick a row, fold a branch and clear the filter.
        ComboTreeSource source;
        std::unique_ptr<ComboTree> combo = source.comboTree();
        QmlPanel panel(view, "ComboTreePanel.qml", QPointF(24, 52));
        if (panel.get() == nullptr) {
            seen.panelsShown = false;
            return;
        }
        panel.get()->setProperty("comboTree", QVariant::fromValue(static_cast<QObject*>(combo.get())));
        test::windowtest::waitFrames(scene());
        QQuickItem* field = panel.find(QStringLiteral("filteringComboText"));
        click(view, field);
        for (const char character : std::string("speed"))
            QTest::keyClick(&view, character);
        test::windowtest::waitFrames(scene());
        seen.filtered = comboRows(*combo, false);
        seen.comboPicture = panel.grab();
        test::saveScreenshot(seen.comboPicture, "trees/combo-tree-filtered.png");
        QQuickItem* speed = comboRowNamed(panel, *combo, QStringLiteral("Print Speed"));
        seen.pickedRow = speed ? speed->property("modelRow").toInt() : -1;
        click(view, speed);
        test::windowtest::waitFrames(scene());
        seen.chosenIndex = combo->currentIndex();
        if (auto* node = qobject_cast<BindingTreeDataObject*>(
                combo->comboTreeViewModel().rootTreeNode()->findItemByIndex(combo->currentIndex())))
            seen.chosenPath = node->pathName();
        seen.closedText = field ? field->property("text").toString() : QString();

        click(view, field);
        test::windowtest::waitFrames(scene());
        QQuickItem* travel = comboRowNamed(panel, *combo, QStringLiteral("Travel"));
        click(view, travel);
        auto* travelNode = travel ? travel->property("node").value<QObject*>() : nullptr;
        seen.folded = travelNode != nullptr && !travelNode->property("expanded").toBool();
        if (field != nullptr)
            QMetaObject::invokeMethod(field, "selectAll");
        QTest::keyClick(&view, Qt::Key_Delete);
        test::windowtest::waitFrames(scene());
        seen.clearedText = field ? field->property("text").toString() : QString();
        seen.shownCleared = comboRows(*combo, false);
        seen.unfoldedCleared = comboRows(*combo, true);
        QTest::keyClick(&view, Qt::Key_Escape);
        test::windowtest::waitFrames(scene());
        panel.get()->setProperty("comboTree", QVariant());
    });
    ASSERT_FALSE(moved.empty()) << "the working strategy has a single area type behind a group of several";
    ASSERT_TRUE(seen.panelsShown);
    EXPECT_EQ(seen.rowsBefore, rowNames(seen.before));

    // The bar lies in the gap just below the row the area type lands after, and it lands there:
    // second in that group, the rows below it moved down by one.
    ASSERT_TRUE(seen.dragged);
    EXPECT_GT(seen.barHeight, 0);
    EXPECT_EQ(seen.barY, seen.barYFromRow);
    EXPECT_EQ(seen.landedRowY, seen.landedRowYFromBar);
    Groups expected;
    for (const slicer::DrawingGroup& group : seen.before) {
        if (group.ids.size() == 1 && group.ids.front() == moved)
            continue;
        slicer::DrawingGroup copy = group;
        if (!group.ids.empty() && group.ids.front() == after && group.ids.size() >= 2)
            copy.ids.insert(copy.ids.begin() + 1, moved);
        expected.push_back(copy);
    }
    EXPECT_EQ(seen.written, expected);
    EXPECT_EQ(seen.kept, expected) << "the strategy holds the new order";
    EXPECT_EQ(seen.rowsAfter, rowNames(expected));
    EXPECT_EQ(seen.rowsShownAgain, rowNames(expected));

    // The combo tree.
    EXPECT_EQ(seen.filtered, (QStringList{"Segment", "Print Speed", "Travel", "Travel Speed"}));
    EXPECT_GE(seen.pickedRow, 0);
    EXPECT_EQ(seen.chosenIndex, seen.pickedRow);
    EXPECT_EQ(seen.chosenPath, QStringLiteral("segmentParams.speed"));
    EXPECT_EQ(seen.closedText, QStringLiteral("Print Speed")) << "the closed combo shows the chosen row";
    EXPECT_TRUE(seen.folded);
    EXPECT_EQ(seen.clearedText, QString());
    EXPECT_EQ(seen.shownCleared, seen.unfoldedCleared);
    EXPECT_FALSE(seen.shownCleared.contains(QStringLiteral("Travel Speed")));
    EXPECT_TRUE(seen.shownCleared.contains(QStringLiteral("Fill Angle")));
    EXPECT_GT(test::distinctColours(seen.comboPicture), 4);
}

} // namespace
} // namespace tarn::app
