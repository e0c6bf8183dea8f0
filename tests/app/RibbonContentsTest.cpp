// The design and prepare ribbons as the program builds them: their groups and entries in order,
// each button's texts, icon, names and the tool it owns, and icons that draw at ribbon size.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "tarnAppCore/objectTools/AlignFacesTool.h"
#include "app/AppTestSupport.h"
#include "tarnAppCore/objectTools/AreaSupportTool.h"
#include "tarnAppCore/objectTools/ArrangeObjectsTool.h"
#include "tarnAppCore/objectTools/ContourFillerTool.h"
#include "tarnAppCore/objectTools/CutByPlaneTool.h"
#include "tarnAppCore/objectTools/DecomposeTool.h"
#include "tarnAppCore/objectTools/GeneralTransformTool.h"
#include "tarnAppCore/objectTools/MultiplicationTool.h"
#include "tarnAppCore/objectTools/ObjectCommandTools.h"
#include "tarnAppCore/objectTools/OrientationTool.h"
#include "tarnAppCore/objectTools/PrimitiveTools.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/objectTools/RectangleSelectionTool.h"
#include "tarnAppCore/application/RibbonPageEntries.h"
#include "tarnAppCore/application/TarnApplication.h"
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
#include "tarnAppCore/surfaceTools/LoftTool.h"
#include "tarnAppCore/surfaceTools/RectangularSurfaceSelectionTool.h"
#include "tarnAppCore/surfaceTools/SurfaceCutTool.h"
#include "tarnAppCore/surfaceTools/SurfaceDisplacerTool.h"
#include "tarnAppCore/surfaceTools/SurfaceEmbossTool.h"
#include "tarnAppCore/surfaceTools/SurfaceEraserTool.h"
#include "tarnAppCore/surfaceTools/SurfaceSelectionTool.h"
#include "tarnAppCore/surfaceTools/SurfaceSmootherTool.h"
#include "tarnAppCore/surfaceTools/SurfaceToolRibbonItems.h"

namespace tarn::app {
namespace {

using RibbonContentsToolCheck = std::function<bool(TarnTool*)>;

// Makes the check that a tool is a Tool or of a class derived from it. dynamic_cast turns a null
// pointer into null, so a missing tool fails the check and does not crash it.
template <typename Tool>
RibbonContentsToolCheck ribbonContentsIs()
{
    return [](TarnTool* tool) { return dynamic_cast<Tool*>(tool) != nullptr; };
}

// One entry as the ribbon must show it. `mirror` and `autoDrop` are the transform tools' options
// (-1 for other tools); the one-shot commands have an empty panel; `toolId` is the tool's id where
// it is not the entry's.
struct RibbonContentsRow {
    // Decides the group of the entry and, by its first occurrence in the table, the place of that
    // group on the ribbon.
    const char* category;
    // The button's object name with the page before it, such as "Design.MoveTool". It is a
    // std::string because some ids are put together at run time, while the other texts point to
    // literals that outlive the rows.
    std::string id;
    const char* name;
    const char* viewName;
    const char* tooltip;
    const char* icon;
    // Used only in the failure message; isTool does the checking.
    const char* toolClass;
    RibbonContentsToolCheck isTool;
    // Read only when it is 0 or more: 1 demands the "Mirror-X" item in the tool's panel and 0
    // demands that it is absent. autoDrop works the same way for "AutoDropCheckBox".
    int mirror = -1;
    int autoDrop = -1;
    bool panel = true;
    const char* toolId = nullptr;
};

// The rows of a one-shot command and of a primitive.
RibbonContentsRow ribbonContentsCommand(const char* category, const char* id, const char* name, const char* viewName,
                                        const char* tooltip, const char* icon, const char* toolClass,
                                        RibbonContentsToolCheck isTool)
{
    // The values go to the fields by position: the two -1 skip the option checks and false asks
    // for an empty panel. A field added in the middle of the struct would shift them.
    return {category, id, name, viewName, tooltip, icon, toolClass, std::move(isTool), -1, -1, false};
}

// Builds the row of a primitive. The id is the page and the tool joined, so page must end in its
// dot: "Design." and "ConePrimitiveTool" give "Design.ConePrimitiveTool". The tool's text also
// serves as the class name for the failure message.
template <typename Tool>
RibbonContentsRow ribbonContentsPrimitive(const char* page, const char* tool, const char* name, const char* viewName,
                                          const char* tooltip, const char* icon)
{
    return {"Primitives", page + std::string(tool), name, viewName, tooltip, icon, tool, [](TarnTool* made) {
                // The class alone is not enough: the primitive must also have the role "Contour"
                // by default. The null test comes first because a tool of another class gives a
                // null pointer here.
                auto* primitive = dynamic_cast<Tool*>(made);
                return primitive != nullptr && primitive->defaultRole() == "Contour";
            }};
}

// The seven primitives of either page, in ribbon order.
std::vector<RibbonContentsRow> ribbonContentsPrimitives(const char* page)
{
    // The cone has to stay fourth, since its tool id is set through rows[3] below. On the prepare
    // page its entry is then "Prepare.ConePrimitiveTool" and its tool "ConePrimitiveTool".
    std::vector<RibbonContentsRow> rows = {
        ribbonContentsPrimitive<CuboidPrimitiveTool>(page, "CuboidPrimitiveTool", "Cuboid", "Cuboid",
                                                     "Cuboid Creation Tool", "svg/cuboid.svg"),
        ribbonContentsPrimitive<IcoSpherePrimitiveTool>(page, "IcoSpherePrimitiveTool", "IcoSphere", "IcoSphere",
                                                        "IcoSphere Creation Tool", "svg/icosphere.svg"),
        ribbonContentsPrimitive<CylinderPrimitiveTool>(page, "CylinderPrimitiveTool", "Cylinder", "Cylinder",
                                                       "Cylinder Creation Tool", "svg/cylinder.svg"),
        ribbonContentsPrimitive<ConePrimitiveTool>(page, "ConePrimitiveTool", "Cone", "Cone", "Cone Creation Tool",
                                                   "svg/cone.svg"),
        ribbonContentsPrimitive<PlatonicSolidPrimitiveTool>(page, "PlatonicSolidPrimitiveTool", "PlatonicSolid",
                                                            "Platonic Solid", "Platonic Solid Creation Tool",
                                                            "svg/dodecahedron.svg"),
        ribbonContentsPrimitive<PrismPrimitiveTool>(page, "PrismPrimitiveTool", "PrismSolid", "Prism",
                                                    "Prism Creation Tool", "svg/prism.svg"),
        ribbonContentsPrimitive<PyramidPrimitiveTool>(page, "PyramidPrimitiveTool", "PyramidSolid", "Pyramid",
                                                      "Pyramid Creation Tool", "svg/pyramid.svg"),
    };
    // Whatever the page, the cone's tool has one id.
    rows[3].toolId = "ConePrimitiveTool";
    return rows;
}

// The entries both pages share, with the design page's ids and options.
std::vector<RibbonContentsRow> ribbonContentsShared()
{
    // Twelve rows, seven for objects and five for transformations; their order within a category
    // is the order of the buttons in the group. Every id must begin with "Design.", because the
    // prepare table cuts off that many characters. Scale and general transformation offer
    // mirroring here, move and rotate do not, and all four have the auto-drop option.
    return {
        ribbonContentsCommand("Object", "Design.ImportModelTool", "ImportModel", "Import Model",
                              "Import Model(s) from the file system", "svg/open_model.svg", "ImportModelTool",
                              ribbonContentsIs<ImportModelTool>()),
        ribbonContentsCommand("Object", "Design.DeleteObjectTool", "Delete", "Delete", "Delete tool with sample tooltip",
                              "svg/delete_object.svg", "DeleteObjectTool", ribbonContentsIs<DeleteObjectTool>()),
        {"Object", "Design.RectangleSelectionTool", "RectangleSelection", "Rectangle Selection",
         "Selection done using a rectangle to select rectangular selection", "svg/rectangle_selection.svg",
         "RectangleSelectionTool", ribbonContentsIs<RectangleSelectionTool>()},
        ribbonContentsCommand("Object", "Design.GroupTool", "Group", "Group", "Group sample tooltip", "svg/group.svg",
                              "GroupTool", ribbonContentsIs<GroupTool>()),
        ribbonContentsCommand("Object", "Design.UngroupTool", "Ungroup", "Ungroup", "Ungroup sample tooltip",
                              "svg/ungroup.svg", "UngroupTool", ribbonContentsIs<UngroupTool>()),
        ribbonContentsCommand("Object", "Design.DecomposeTool", "Decompose", "Decompose To Objects",
                              "Decompose To Objects", "svg/decompose.svg", "DecomposeTool",
                              ribbonContentsIs<DecomposeTool>()),
        {"Object", "Design.MultiplicationTool", "Pattern", "Pattern", "Pattern tool with sample tooltip",
         "svg/pattern.svg", "MultiplicationTool", ribbonContentsIs<MultiplicationTool>()},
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

// The whole design table: 12 shared rows, 10 for surfaces and contours and 7 primitives make 29
// rows in five groups.
std::vector<RibbonContentsRow> ribbonContentsDesign()
{
    std::vector<RibbonContentsRow> rows = ribbonContentsShared();
    // Two contour rows stand among the surface rows. This does no harm, as expectRibbon picks the
    // rows of one category at a time: the lofter is the first entry of the contour group and the
    // filler the second, whatever stands between them.
    const std::vector<RibbonContentsRow> surface = {
        {"Surface", "Design.WandSurfaceSelectionTool", "MagicWand", "Magic Wand Surface Selection",
         "Magic Wand selection", "svg/magicwand.svg", "WandSurfaceSelectionTool",
         ribbonContentsIs<WandSurfaceSelectionTool>()},
        {"Surface", "Design.BrushSurfaceSelectionTool", "BrushSelection", "Brush Surface Selection",
         "Brush Surface Selection", "svg/brush.svg", "BrushSurfaceSelectionTool",
         ribbonContentsIs<BrushSurfaceSelectionTool>()},
        {"Surface", "Design.RectangularSurfaceSelectionTool", "RectangularSurfaceSelection",
         "Rectangular Surface Selection", "Rectangular Surface Selection", "svg/rectangle_selection.svg",
         "RectangularSurfaceSelectionTool", ribbonContentsIs<RectangularSurfaceSelectionTool>()},
        {"Surface", "Design.SurfaceDisplacerTool", "SurfaceDisplacer", "Surface Displacer", "Surface Displacer Tool",
         "svg/displace.svg", "SurfaceDisplacerTool", ribbonContentsIs<SurfaceDisplacerTool>()},
        ribbonContentsCommand("Surface", "Design.SurfaceEraserTool", "SurfaceEraser", "Surface Eraser",
                              "Surface Eraser Tool", "svg/erase_surface.svg", "SurfaceEraserTool",
                              ribbonContentsIs<SurfaceEraserTool>()),
        {"Surface", "Design.SurfaceSmootherTool", "SurfaceSmoother", "Surface Smoother", "Surface Smoother Tool",
         "svg/smooth_selection.svg", "SurfaceSmootherTool", ribbonContentsIs<SurfaceSmootherTool>()},
        // The lofter opens the contour group, which the ribbon shows after the surface group.
        {"Contour", "Design.LoftTool", "ContourLofter", "Contour Lofter", "Contour Lofter Tool",
         "svg/loft_contours.svg", "LoftTool", ribbonContentsIs<LoftTool>()},
        {"Surface", "Design.CutByPlaneTool", "CutByPlane", "Bisect", "Bisect Tool", "svg/cut_by_plane.svg",
         "CutByPlaneTool", ribbonContentsIs<CutByPlaneTool>()},
        {"Surface", "Design.EmbossTool", "Emboss", "Emboss", "Emboss", "svg/stamp.svg", "SurfaceEmbossTool",
         ribbonContentsIs<SurfaceEmbossTool>()},
        {"Contour", "Design.ContourFillerTool", "ContourFiller", "Contour Filler", "Contour Filler Tool",
         "svg/contour.svg", "ContourFillerTool", ribbonContentsIs<ContourFillerTool>()},
    };
    rows.insert(rows.end(), surface.begin(), surface.end());
    // Added last, so that the primitives form the last group of the ribbon.
    const std::vector<RibbonContentsRow> primitives = ribbonContentsPrimitives("Design.");
    rows.insert(rows.end(), primitives.begin(), primitives.end());
    return rows;
}

// Derives the prepare table from the shared rows, so a text changed there changes for both pages.
// Without decompose 11 shared rows remain; with 5 for printer and support and 7 primitives that
// makes 23. Mirroring goes from 1 to 0 and not to -1, so the test still demands that the option is
// absent instead of skipping the check.
std::vector<RibbonContentsRow> ribbonContentsPrepare()
{
    std::vector<RibbonContentsRow> rows;
    // Each row is a copy, because it is changed and then moved into the new table.
    for (RibbonContentsRow row : ribbonContentsShared()) {
        // No decompose on the prepare page.
        if (row.id == "Design.DecomposeTool")
            continue;
        // Swaps the page in the id: the 7 characters of "Design." are cut from "Design.MoveTool",
        // and "Prepare." before the rest gives "Prepare.MoveTool".
        row.id = "Prepare." + row.id.substr(std::string("Design.").size());
        // Only the design page offers mirroring.
        if (row.mirror == 1)
            row.mirror = 0;
        rows.push_back(std::move(row));
    }
    const std::vector<RibbonContentsRow> printerAndSupport = {
        ribbonContentsCommand("Printer", "Prepare.AddTrayTool", "AddTray", "Add Tray", "Add new Tray!",
                              "svg/printer.svg", "AddTrayTool", ribbonContentsIs<AddTrayTool>()),
        {"Printer", "Prepare.OrientationTool", "Orientation", "Orientation", "Orientation",
         "svg/optimal_orientation.svg", "OrientationTool", ribbonContentsIs<OrientationTool>()},
        ribbonContentsCommand("Printer", "Prepare.ArrangeObjectsTool", "ArrangeObjects", "Arrange Objects",
                              "Bounding Box Based Arrange Tool", "svg/arrange.svg", "ArrangeObjectsTool",
                              ribbonContentsIs<ArrangeObjectsTool>()),
        {"Support", "Prepare.AreaSupportTool", "AreaSupport", "Area Support", "Edit areas for generating supports",
         "svg/support_area.svg", "AreaSupportTool", ribbonContentsIs<AreaSupportTool>()},
        ribbonContentsCommand("Support", "Prepare.GeneratePillarTool", "Pillar", "Generate pillar",
                              "Generates a pillar object", "svg/pillar.svg", "GeneratePillarTool",
                              ribbonContentsIs<GeneratePillarTool>()),
    };
    // Put between the shared rows and the primitives, which places the printer and support groups
    // third and fourth.
    rows.insert(rows.end(), printerAndSupport.begin(), printerAndSupport.end());
    const std::vector<RibbonContentsRow> primitives = ribbonContentsPrimitives("Prepare.");
    rows.insert(rows.end(), primitives.begin(), primitives.end());
    return rows;
}

// Whether the resource icon draws a picture of more than a few pixels at ribbon size.
int ribbonContentsDrawnPixels(const QString& icon)
{
    // Counts the pixels whose alpha is above 64 of 255, so faint edges do not count. An icon that
    // cannot be read gives a null image of height 0, and so the result 0.
    QImageReader reader(QStringLiteral(":/") + icon);
    // Set before reading, so that an SVG is drawn at 32 by 32 pixels straight away and not scaled
    // from its own size afterwards.
    reader.setScaledSize(QSize(32, 32));
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 64 ? 1 : 0;
    return drawn;
}

// Builds the program once for the suite and shares it among the tests, so a test that changes
// something the others rely on must put it back before it ends.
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

    // Follows the ribbon pointer without a check, so it may be asked only for a page that has a
    // ribbon, and only while app exists. The tests ask for the design and prepare pages.
    static RibbonModel& ribbon(PageType::Type page) { return *app->qmlModels().pageNavModel().ribbon(page); }

    // Compares one page's ribbon with its table. The numbers of groups and entries are compared
    // first, then the entries by their position. A failed ASSERT leaves this function and not the
    // test that called it, so a caller that goes on afterwards must not rely on the ribbon being
    // right.
    static void expectRibbon(PageType::Type page, const std::vector<RibbonContentsRow>& rows)
    {
        RibbonModel& model = ribbon(page);
        // The groups in the order their categories first occur, each with its rows in table order.
        std::vector<std::string> categories;
        // For the design table this gives Object, Transformation, Surface, Contour and Primitives.
        // The surface rows after the lofter find their category already listed and add nothing.
        // The comparison is by text, as the list holds std::string.
        for (const RibbonContentsRow& row : rows)
            if (std::find(categories.begin(), categories.end(), row.category) == categories.end())
                categories.push_back(row.category);
        ASSERT_EQ(model.rowCount(), int(categories.size()));
        std::size_t seen = 0;
        for (std::size_t index = 0; index < categories.size(); ++index) {
            const QString category = QString::fromStdString(categories[index]);
            // Found by category and then checked for its index, so a group in the wrong place is
            // reported as misplaced and not as missing.
            RibbonGroupModel* group = model.ribbonGroupModelByCategory(category);
            ASSERT_NE(group, nullptr) << categories[index];
            EXPECT_EQ(group->modelIndex(), int(index));
            EXPECT_EQ(group->menuType(), MenuType_RibbonGroup) << categories[index];
            // Points into rows, which stays unchanged while the groups are compared.
            std::vector<const RibbonContentsRow*> groupRows;
            for (const RibbonContentsRow& row : rows)
                if (row.category == categories[index])
                    groupRows.push_back(&row);
            // Has to be an ASSERT: the loop below takes one row for each item of the group and
            // would read past the end of groupRows if the ribbon held more.
            ASSERT_EQ(group->items().size(), groupRows.size()) << categories[index];
            std::size_t next = 0;
            for (MenuItem* item : group->items()) {
                const RibbonContentsRow& row = *groupRows[next++];
                ++seen;
                // Adds the row's id to each failure in this round of the loop, since the checks
                // below are the same for all entries.
                SCOPED_TRACE(row.id);
                auto* button = qobject_cast<RibbonToolButton*>(item);
                // Stops at an item of another type, because the checks that follow go through
                // button.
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
                // The checks below read the tool through this pointer, so a button without a tool
                // ends the comparison here.
                ASSERT_NE(tool, nullptr);
                EXPECT_TRUE(row.isTool(tool)) << "the tool is a " << row.toolClass;
                // For the cone the tool's id lacks the page; for the other rows toolId is null and
                // the tool must carry the entry's id.
                EXPECT_EQ(tool->id(), row.toolId != nullptr ? std::string(row.toolId) : row.id);
                EXPECT_EQ(tool->parent(), button) << "the button is the tool's parent";
                EXPECT_NE(tool->propertiesModel(), nullptr);
                // Checks both directions: a row with a panel needs at least one property, and a
                // one-shot command such as "Design.GroupTool" must have none.
                EXPECT_EQ(tool->properties().empty(), !row.panel) << "the panel is built";
                // A row with -1 skips this, since most tools have no such option to speak of.
                if (row.mirror >= 0)
                    EXPECT_EQ(tool->propertyItem(QStringLiteral("Mirror-X")) != nullptr, row.mirror == 1);
                if (row.autoDrop >= 0)
                    EXPECT_EQ(tool->propertyItem(QStringLiteral("AutoDropCheckBox")) != nullptr, row.autoDrop == 1);
                EXPECT_TRUE(QFile::exists(QStringLiteral(":/") + button->icon())) << row.icon;
                // More than 20 of the 32 x 32 = 1024 pixels must be visible. The check above
                // proves only that the file exists, and a blank or unreadable picture would pass
                // it.
                EXPECT_GT(ribbonContentsDrawnPixels(button->icon()), 20) << row.icon;
            }
            // Looks the name up through the whole ribbon, which must lead to the last entry of
            // this group. There is one, as each category was taken from at least one row.
            EXPECT_EQ(model.findItemByName(QString::fromLatin1(groupRows.back()->name)), group->items().back());
        }
        EXPECT_EQ(seen, rows.size()) << "every row of the table is on the ribbon";
    }

    // Made in SetUpTestSuite and deleted in TearDownTestSuite; null outside the suite's run.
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
    // Asks one page for the other's id, which shows that a page finds only its own tools.
    EXPECT_EQ(ribbon(PageType::Design).findToolByToolName(QStringLiteral("Prepare.MoveTool")), nullptr);
    // The item's name is the same on both pages, while its object name carries the page.
    EXPECT_EQ(ribbon(PageType::Prepare).findItemByName(QStringLiteral("RectangleSelection"))->objectName(),
              QStringLiteral("Prepare.RectangleSelectionTool"));

    for (PageType::Type page : {PageType::Design, PageType::Prepare}) {
        DynamicArray<MenuItem*> rows = ribbon(page).items();
        const DynamicArray<MenuItem*> before = rows;
        // The refresh must report no change and also leave the list alone; the result on its own
        // would not show a list altered in passing.
        EXPECT_FALSE(RibbonModelDataProvider::updateItems(rows, page, *app->qmlModels().pageNavModel().page(page),
                                                          app->qmlModels().popupMenuModel()));
        EXPECT_EQ(rows, before);
    }
}

TEST_F(RibbonContents, TheProjectionAndCutItemsMakeSurfaceCutToolsThatNoRibbonPlaces)
{
    using Factory = RibbonToolButton* (*)(QObject&, TarnApplication&, const std::string&);
    // One factory function and what its button must show. viewName is also the expected tooltip
    // and the expected name of the ribbon item.
    struct Unplaced {
        Factory make;
        const char* id;
        const char* viewName;
        const char* icon;
    };
    // Both factories have the same signature, so one loop puts them through the same checks.
    const Unplaced items[] = {
        {&ToolItemFactory::SurfaceProjectionToolItem, "Design.SurfaceProjectionTool", "Projection",
         "svg/projection.svg"},
        {&ToolItemFactory::SurfaceCutToolItem, "Design.SurfaceCutTool", "Cut", "svg/stamp.svg"},
    };
    for (const Unplaced& entry : items) {
        SCOPED_TRACE(entry.id);
        // The page owns the button, the button its tool.
        QObject page;
        // The id passed in must come back twice, as the button's object name and as the tool's id.
        RibbonToolButton* button = entry.make(page, *app, entry.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parent(), &page);
        EXPECT_EQ(button->objectName().toStdString(), entry.id);
        EXPECT_EQ(button->viewName().toStdString(), entry.viewName);
        EXPECT_EQ(button->tooltip().toStdString(), entry.viewName);
        EXPECT_EQ(button->icon().toStdString(), entry.icon);
        EXPECT_EQ(button->ribbonItem().name().toStdString(), entry.viewName);
        EXPECT_EQ(button->ribbonItem().category().toStdString(), "Surface");
        EXPECT_TRUE(button->ribbonItem().pinned());
        // Both factories make a SurfaceCutTool, the projection one included, so the class does not
        // tell them apart. It is an ASSERT because the next checks use the tool.
        ASSERT_NE(dynamic_cast<SurfaceCutTool*>(button->tool()), nullptr);
        EXPECT_EQ(button->tool()->id(), entry.id);
        EXPECT_EQ(button->tool()->parent(), button);
        EXPECT_FALSE(button->tool()->properties().empty());
        EXPECT_GT(ribbonContentsDrawnPixels(button->icon()), 20) << entry.icon;
        // Runs while the button still exists, so it also shows that making the button did not put
        // its tool on a ribbon.
        for (PageType::Type ribbonPage : {PageType::Design, PageType::Prepare})
            EXPECT_EQ(ribbon(ribbonPage).findToolByToolName(QString::fromLatin1(entry.id)), nullptr);
    }
}

TEST_F(RibbonContents, WithoutTheProgramsEntriesTheToolPagesAreEmpty)
{
    QObject page;
    PopupMenuModel popup{nullptr};
    // The program's own maker has no entries for this page, so the empty result here does not
    // depend on the maker taken away below.
    EXPECT_TRUE(makeRibbonPageEntries(PageType::GCode, page, *app).empty());
    // The maker is shared by all that generate items. The checks until it is set again are
    // EXPECTs, which go on after a failure; an ASSERT would return early and leave the later tests
    // without a maker.
    RibbonModelDataProvider::setToolEntryMaker(nullptr);
    EXPECT_TRUE(RibbonModelDataProvider::generateItems(PageType::Design, page, popup).empty());
    EXPECT_TRUE(RibbonModelDataProvider::generateItems(PageType::Prepare, page, popup).empty());
    // The program's entries come back for the later tests.
    RibbonModelDataProvider::setToolEntryMaker(
        [](PageType::Type type, QObject& parent) { return makeRibbonPageEntries(type, parent, *app); });
    // Shows that the maker works again. The five groups are those of the prepare table: Object,
    // Transformation, Printer, Support and Primitives.
    DynamicArray<MenuItem*> groups = RibbonModelDataProvider::generateItems(PageType::Prepare, page, popup);
    EXPECT_EQ(groups.size(), 5u);
    // These groups were made for this test and are not on the program's ribbon, so the test gives
    // them back itself, while page and popup still exist.
    RibbonModelDataProvider::destroyItems(groups);
}

} // namespace
} // namespace tarn::app
