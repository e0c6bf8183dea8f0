// The design and prepare ribbons as the program builds them: their groups and entries in order,
// each button's texts, icon, names and the tool it owns, and icons that draw at ribbon size.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "app/AlignFacesTool.h"
#include "app/AppTestSupport.h"
#include "app/GeneralTransformTool.h"
#include "app/OrientationTool.h"
#include "app/RectangleSelectionTool.h"
#include "app/RibbonPageEntries.h"
#include "app/TarnApplication.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/MenuType.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/PopupMenuModel.h"
#include "tarnAppCore/qmlModels/RibbonGroupModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonModelDataProvider.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"

namespace tarn::app {
namespace {

using RibbonContentsToolCheck = std::function<bool(TarnTool*)>;

template <typename Tool>
RibbonContentsToolCheck ribbonContentsIs()
{
    return [](TarnTool* tool) { return dynamic_cast<Tool*>(tool) != nullptr; };
}

// One entry as the ribbon must show it. `mirror` and `autoDrop` are the transform tools' options
// (-1 for other tools).
struct RibbonContentsRow {
    const char* category;
    std::string id;
    const char* name;
    const char* viewName;
    const char* tooltip;
    const char* icon;
    const char* toolClass;
    RibbonContentsToolCheck isTool;
    int mirror = -1;
    int autoDrop = -1;
};

std::vector<RibbonContentsRow> ribbonContentsDesign()
{
    return {
        {"Object", "Design.RectangleSelectionTool", "RectangleSelection", "Rectangle Selection",
         "Selection done using a rectangle to select rectangular selection", "svg/rectangle_selection.svg",
         "RectangleSelectionTool", ribbonContentsIs<RectangleSelectionTool>()},
        {"Transformation", "Design.MoveTool", "Move", "Move", "Move objects", "svg/move.svg", "GeneralTransformTool",
         ribbonContentsIs<GeneralTransformTool>(), 0, 1},
        {"Transformation", "Design.RotationTool", "Rotation", "Rotate", "Rotation tool with sample tooltip",
         "svg/rotate.svg", "GeneralTransformTool", ribbonContentsIs<GeneralTransformTool>(), 0, 1},
        {"Transformation", "Design.ScaleTool", "Scale", "Scale", "Scale tool with sample tooltip", "svg/scale.svg",
         "GeneralTransformTool", ribbonContentsIs<GeneralTransformTool>(), 1, 1},
        {"Transformation", "Design.GeneralTransformTool", "Transformation", "General Transformation",
         "General Transformation tool with sample tooltip", "svg/general_transform.svg", "GeneralTransformTool",
         ribbonContentsIs<GeneralTransformTool>(), 1, 1},
        {"Transformation", "Design.NormalAlignTool", "AlignFaces", "Align Faces", "Align faces to each other",
         "svg/align2.svg", "AlignFacesTool", ribbonContentsIs<AlignFacesTool>()},
    };
}

std::vector<RibbonContentsRow> ribbonContentsPrepare()
{
    std::vector<RibbonContentsRow> rows = ribbonContentsDesign();
    for (RibbonContentsRow& row : rows) {
        row.id = "Prepare." + row.id.substr(std::string("Design.").size());
        // Only the design page offers mirroring.
        if (row.mirror == 1)
            row.mirror = 0;
    }
    rows.push_back({"Printer", "Prepare.OrientationTool", "Orientation", "Orientation", "Orientation",
                    "svg/optimal_orientation.svg", "OrientationTool", ribbonContentsIs<OrientationTool>()});
    return rows;
}

// Whether the resource icon draws a picture of more than a few pixels at ribbon size.
int ribbonContentsDrawnPixels(const QString& icon)
{
    QImageReader reader(QStringLiteral(":/") + icon);
    reader.setScaledSize(QSize(32, 32));
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 64 ? 1 : 0;
    return drawn;
}

class RibbonContents : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::prepareProgram();
        app = new TarnApplication(test::testApplication());
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }

    static RibbonModel& ribbon(PageType::Type page) { return *app->qmlModels().pageNavModel().ribbon(page); }

    static void expectRibbon(PageType::Type page, const std::vector<RibbonContentsRow>& rows)
    {
        RibbonModel& model = ribbon(page);
        // The groups in the order their categories first occur.
        std::vector<std::string> categories;
        for (const RibbonContentsRow& row : rows)
            if (categories.empty() || categories.back() != row.category)
                categories.push_back(row.category);
        ASSERT_EQ(model.rowCount(), int(categories.size()));
        std::size_t next = 0;
        for (std::size_t index = 0; index < categories.size(); ++index) {
            const QString category = QString::fromStdString(categories[index]);
            RibbonGroupModel* group = model.ribbonGroupModelByCategory(category);
            ASSERT_NE(group, nullptr) << categories[index];
            EXPECT_EQ(group->modelIndex(), int(index));
            EXPECT_EQ(group->menuType(), MenuType_RibbonGroup) << categories[index];
            for (MenuItem* item : group->items()) {
                ASSERT_LT(next, rows.size()) << "an entry more than the table holds in " << categories[index];
                const RibbonContentsRow& row = rows[next++];
                SCOPED_TRACE(row.id);
                EXPECT_EQ(row.category, categories[index]);
                auto* button = qobject_cast<RibbonToolButton*>(item);
                ASSERT_NE(button, nullptr) << "every entry is a tool button";
                EXPECT_EQ(button->type(), MenuItemType::MenuItem_RibbonToolButton);
                EXPECT_EQ(button->objectName().toStdString(), row.id);
                EXPECT_EQ(button->ribbonItem().name().toStdString(), row.name);
                EXPECT_EQ(button->ribbonItem().category().toStdString(), row.category);
                EXPECT_TRUE(button->ribbonItem().pinned());
                EXPECT_EQ(button->viewName().toStdString(), row.viewName);
                EXPECT_EQ(button->tooltip().toStdString(), row.tooltip);
                EXPECT_EQ(button->icon().toStdString(), row.icon);
                TarnTool* tool = button->tool();
                ASSERT_NE(tool, nullptr);
                EXPECT_TRUE(row.isTool(tool)) << "the tool is a " << row.toolClass;
                EXPECT_EQ(tool->id(), row.id);
                EXPECT_EQ(tool->parent(), button) << "the button is the tool's parent";
                EXPECT_NE(tool->propertiesModel(), nullptr);
                EXPECT_FALSE(tool->properties().empty()) << "the panel is built";
                if (row.mirror >= 0)
                    EXPECT_EQ(tool->propertyItem(QStringLiteral("Mirror-X")) != nullptr, row.mirror == 1);
                if (row.autoDrop >= 0)
                    EXPECT_EQ(tool->propertyItem(QStringLiteral("AutoDropCheckBox")) != nullptr, row.autoDrop == 1);
                EXPECT_TRUE(QFile::exists(QStringLiteral(":/") + button->icon())) << row.icon;
                EXPECT_GT(ribbonContentsDrawnPixels(button->icon()), 20) << row.icon;
            }
            EXPECT_EQ(model.findItemByName(QString::fromLatin1(rows[next - 1].name)), group->items().back());
        }
        EXPECT_EQ(next, rows.size()) << "every row of the table is on the ribbon";
    }

    static TarnApplication* app;
};

TarnApplication* RibbonContents::app = nullptr;

TEST_F(RibbonContents, TheDesignRibbonHoldsItsToolsInOrder)
{
    expectRibbon(PageType::Design, ribbonContentsDesign());
}

TEST_F(RibbonContents, ThePrepareRibbonHoldsItsToolsInOrder)
{
    expectRibbon(PageType::Prepare, ribbonContentsPrepare());
}

TEST_F(RibbonContents, EachPageHasItsOwnToolsAndTheToolPagesNoRefresh)
{
    // The same tool class on both pages: two tools, two ids.
    TarnTool* designMove = ribbon(PageType::Design).findToolByToolName(QStringLiteral("Design.MoveTool"));
    TarnTool* prepareMove = ribbon(PageType::Prepare).findToolByToolName(QStringLiteral("Prepare.MoveTool"));
    ASSERT_NE(designMove, nullptr);
    ASSERT_NE(prepareMove, nullptr);
    EXPECT_NE(designMove, prepareMove);
    EXPECT_EQ(ribbon(PageType::Design).findToolByToolName(QStringLiteral("Prepare.MoveTool")), nullptr);
    EXPECT_EQ(ribbon(PageType::Prepare).findItemByName(QStringLiteral("RectangleSelection"))->objectName(),
              QStringLiteral("Prepare.RectangleSelectionTool"));

    for (PageType::Type page : {PageType::Design, PageType::Prepare}) {
        DynamicArray<MenuItem*> rows = ribbon(page).items();
        const DynamicArray<MenuItem*> before = rows;
        EXPECT_FALSE(RibbonModelDataProvider::updateItems(rows, page, *app->qmlModels().pageNavModel().page(page),
                                                          app->qmlModels().popupMenuModel()));
        EXPECT_EQ(rows, before);
    }
}

TEST_F(RibbonContents, WithoutTheProgramsEntriesTheToolPagesAreEmpty)
{
    QObject page;
    PopupMenuModel popup{nullptr};
    EXPECT_TRUE(makeRibbonPageEntries(PageType::GCode, page, *app).empty());
    RibbonModelDataProvider::setToolEntryMaker(nullptr);
    EXPECT_TRUE(RibbonModelDataProvider::generateItems(PageType::Design, page, popup).empty());
    EXPECT_TRUE(RibbonModelDataProvider::generateItems(PageType::Prepare, page, popup).empty());
    // The program's entries come back for the later tests.
    RibbonModelDataProvider::setToolEntryMaker(
        [](PageType::Type type, QObject& parent) { return makeRibbonPageEntries(type, parent, *app); });
    DynamicArray<MenuItem*> groups = RibbonModelDataProvider::generateItems(PageType::Prepare, page, popup);
    EXPECT_EQ(groups.size(), 3u);
    RibbonModelDataProvider::destroyItems(groups);
}

} // namespace
} // namespace tarn::app
