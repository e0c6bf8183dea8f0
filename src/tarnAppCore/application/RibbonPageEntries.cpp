/*
 * Lists the tools of the Design and Prepare ribbons as tables of an id and a maker function, and
 * turns a table into menu items on request. Factory functions that need more than a parent, the
 * application and an id are wrapped in small functions that fix the extra arguments for one page
 * or for both. installRibbonPageEntries hands the provider a maker that reads these tables, then
 * has the two ribbons build their entries. uninstallRibbonPageEntries takes that maker away again.
 */
#include "tarnAppCore/application/RibbonPageEntries.h"

#include "tarnAppCore/objectTools/ObjectToolItems.h"
#include "tarnAppCore/objectTools/SupportAndCutToolItems.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/objectTools/ToolItemFactoryTools.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonModelDataProvider.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/surfaceTools/SurfaceToolRibbonItems.h"

namespace tarn::app {

namespace {

using snap::SnappableType;
// What the Prepare page's move, transformation and primitive tools may snap to. Their Design
// counterparts pass Models alone.
constexpr SnappableType TraysAndModels = SnappableType::Printers | SnappableType::Models;

// Differs from prepareMove in two arguments: the snap targets and the last flag. A change meant
// for both pages has to be made in both functions.
RibbonToolButton* designMove(QObject& parent, TarnApplication& app, const std::string& id)
{
    return ToolItemFactory::MoveToolItem(parent, app, id, SnappableType::Models, true, false, false);
}

RibbonToolButton* prepareMove(QObject& parent, TarnApplication& app, const std::string& id)
{
    return ToolItemFactory::MoveToolItem(parent, app, id, TraysAndModels, true, false, true);
}

// Used by both tables; only the id passed in tells the two pages' buttons apart.
RibbonToolButton* rotation(QObject& parent, TarnApplication& app, const std::string& id)
{
    return ToolItemFactory::RotationToolItem(parent, app, id, true, false);
}

// The same call as prepareScale but for the last flag, which is set on the Design page only.
RibbonToolButton* designScale(QObject& parent, TarnApplication& app, const std::string& id)
{
    return ToolItemFactory::ScaleToolItem(parent, app, id, true, true);
}

RibbonToolButton* prepareScale(QObject& parent, TarnApplication& app, const std::string& id)
{
    return ToolItemFactory::ScaleToolItem(parent, app, id, true, false);
}

RibbonToolButton* designTransformation(QObject& parent, TarnApplication& app, const std::string& id)
{
    return ToolItemFactory::TransformationToolItem(parent, app, id, SnappableType::Models, true, true, false);
}

// Departs from designTransformation in the snap targets and in both of the last two flags, which
// are swapped: false, true here against true, false there.
RibbonToolButton* prepareTransformation(QObject& parent, TarnApplication& app, const std::string& id)
{
    return ToolItemFactory::TransformationToolItem(parent, app, id, TraysAndModels, true, false, true);
}

// The project handler is fetched when the button is made, so the application's services must exist
// before the Design ribbon is built.
RibbonToolButton* contourFiller(QObject& parent, TarnApplication& app, const std::string& id)
{
    return ToolItemFactory::ContourFillerToolItem(parent, app, id, app.services().projectHandler());
}

// Needs the undo engine besides the project handler, both taken from the services at the time of
// making.
RibbonToolButton* arrangeObjects(QObject& parent, TarnApplication& app, const std::string& id)
{
    ApplicationServices& services = app.services();
    return ToolItemFactory::ArrangeObjectsToolItem(parent, app, id, services.projectHandler(), services.undoEngine());
}

using PrimitiveItem = RibbonToolButton* (*)(QObject&, TarnApplication&, const std::string&, SnappableType,
                                            const std::string&);

// New primitives take the role "Contour" on both pages.
template <PrimitiveItem Make, SnappableType Snap>
RibbonToolButton* primitive(QObject& parent, TarnApplication& app, const std::string& id)
{
    // The factory function and the snap targets are template arguments, so each table row names a
    // function of its own that takes just the three common parameters. The Design cuboid row, for
    // example, ends up calling CuboidToolItem(parent, app, id, SnappableType::Models, "Contour").
    return Make(parent, app, id, Snap, "Contour");
}

} // namespace

// The table is built on the first call and kept for the rest of the run, so the reference stays
// good and later calls cost nothing. The order of the rows is the order in which
// makeRibbonPageEntries makes the items, so a new tool belongs beside its group and not simply at
// the end.
const DynamicArray<RibbonPageEntry>& designRibbonEntries()
{
    // Object, Transformation, Surface, Contour and Primitives, in that order.
    static const DynamicArray<RibbonPageEntry> entries = {
        {"Design.ImportModelTool", &ToolItemFactory::ImportModelToolItem},
        {"Design.DeleteObjectTool", &ToolItemFactory::DeleteToolItem},
        {"Design.RectangleSelectionTool", &ToolItemFactory::RectangleSelectionToolItem},
        {"Design.GroupTool", &ToolItemFactory::GroupToolItem},
        {"Design.UngroupTool", &ToolItemFactory::UngroupToolItem},
        {"Design.DecomposeTool", &ToolItemFactory::DecomposeToolItem},
        {"Design.MultiplicationTool", &ToolItemFactory::MultiplicationToolItem},
        {"Design.MoveTool", &designMove},
        {"Design.RotationTool", &rotation},
        {"Design.ScaleTool", &designScale},
        {"Design.GeneralTransformTool", &designTransformation},
        {"Design.NormalAlignTool", &ToolItemFactory::NormalAlignToolItem},
        {"Design.WandSurfaceSelectionTool", &ToolItemFactory::WandSurfaceSelectionToolItem},
        {"Design.BrushSurfaceSelectionTool", &ToolItemFactory::BrushSurfaceSelectionToolItem},
        {"Design.RectangularSurfaceSelectionTool", &ToolItemFactory::RectangularSurfaceSelectionToolItem},
        {"Design.SurfaceDisplacerTool", &ToolItemFactory::SurfaceDisplacerToolItem},
        {"Design.SurfaceEraserTool", &ToolItemFactory::SurfaceEraserToolItem},
        {"Design.SurfaceSmootherTool", &ToolItemFactory::SurfaceSmootherToolItem},
        {"Design.LoftTool", &ToolItemFactory::LoftToolItem},
        {"Design.CutByPlaneTool", &ToolItemFactory::CutByPlaneToolItem},
        {"Design.EmbossTool", &ToolItemFactory::SurfaceEmbossToolItem},
        {"Design.ContourFillerTool", &contourFiller},
        {"Design.CuboidPrimitiveTool", &primitive<&ToolItemFactory::CuboidToolItem, SnappableType::Models>},
        {"Design.IcoSpherePrimitiveTool", &primitive<&ToolItemFactory::IcoSphereToolItem, SnappableType::Models>},
        {"Design.CylinderPrimitiveTool", &primitive<&ToolItemFactory::CylinderToolItem, SnappableType::Models>},
        {"Design.ConePrimitiveTool", &primitive<&ToolItemFactory::ConeToolItem, SnappableType::Models>},
        {"Design.PlatonicSolidPrimitiveTool",
         &primitive<&ToolItemFactory::PlatonicSolidToolItem, SnappableType::Models>},
        {"Design.PrismPrimitiveTool", &primitive<&ToolItemFactory::PrismToolItem, SnappableType::Models>},
        {"Design.PyramidPrimitiveTool", &primitive<&ToolItemFactory::PyramidToolItem, SnappableType::Models>},
    };
    return entries;
}

// Shares the object, transformation and primitive tools with the Design table, except decomposing,
// which is only there. The surface and contour tools give way to trays, orientation, arranging and
// supports. A tool wanted on both pages needs a row in each table, with that page's prefix in its
// id.
const DynamicArray<RibbonPageEntry>& prepareRibbonEntries()
{
    // Object, Transformation, Printer, Support and Primitives, in that order.
    static const DynamicArray<RibbonPageEntry> entries = {
        {"Prepare.ImportModelTool", &ToolItemFactory::ImportModelToolItem},
        {"Prepare.DeleteObjectTool", &ToolItemFactory::DeleteToolItem},
        {"Prepare.RectangleSelectionTool", &ToolItemFactory::RectangleSelectionToolItem},
        {"Prepare.GroupTool", &ToolItemFactory::GroupToolItem},
        {"Prepare.UngroupTool", &ToolItemFactory::UngroupToolItem},
        {"Prepare.MultiplicationTool", &ToolItemFactory::MultiplicationToolItem},
        {"Prepare.MoveTool", &prepareMove},
        {"Prepare.RotationTool", &rotation},
        {"Prepare.ScaleTool", &prepareScale},
        {"Prepare.GeneralTransformTool", &prepareTransformation},
        {"Prepare.NormalAlignTool", &ToolItemFactory::NormalAlignToolItem},
        {"Prepare.AddTrayTool", &ToolItemFactory::AddTrayToolItem},
        {"Prepare.OrientationTool", &ToolItemFactory::OrientationToolItem},
        {"Prepare.ArrangeObjectsTool", &arrangeObjects},
        {"Prepare.AreaSupportTool", &ToolItemFactory::AreaSupportToolItem},
        {"Prepare.GeneratePillarTool", &ToolItemFactory::GeneratePillarToolItem},
        {"Prepare.CuboidPrimitiveTool", &primitive<&ToolItemFactory::CuboidToolItem, TraysAndModels>},
        {"Prepare.IcoSpherePrimitiveTool", &primitive<&ToolItemFactory::IcoSphereToolItem, TraysAndModels>},
        {"Prepare.CylinderPrimitiveTool", &primitive<&ToolItemFactory::CylinderToolItem, TraysAndModels>},
        {"Prepare.ConePrimitiveTool", &primitive<&ToolItemFactory::ConeToolItem, TraysAndModels>},
        {"Prepare.PlatonicSolidPrimitiveTool", &primitive<&ToolItemFactory::PlatonicSolidToolItem, TraysAndModels>},
        {"Prepare.PrismPrimitiveTool", &primitive<&ToolItemFactory::PrismToolItem, TraysAndModels>},
        {"Prepare.PyramidPrimitiveTool", &primitive<&ToolItemFactory::PyramidToolItem, TraysAndModels>},
    };
    return entries;
}

// Makes new items on every call and keeps none of them; the parent goes to each maker.
DynamicArray<MenuItem*> makeRibbonPageEntries(PageType::Type page, QObject& parent, TarnApplication& app)
{
    DynamicArray<MenuItem*> items;
    // A pointer, so that the table is not copied and null can stand for a page without one. Such a
    // page gets an empty list, which is no error.
    const DynamicArray<RibbonPageEntry>* table = page == PageType::Design    ? &designRibbonEntries()
                                                 : page == PageType::Prepare ? &prepareRibbonEntries()
                                                                             : nullptr;
    if (table == nullptr)
        return items;
    // The maker is given the row's own id, so the shared rotation function yields
    // "Design.RotationTool" for one page and "Prepare.RotationTool" for the other.
    for (const RibbonPageEntry& entry : *table)
        items.push_back(entry.make(parent, app, entry.id));
    return items;
}

// The maker is set before the ribbons build, so that it is already in place for buildEntries. It
// holds the application by reference and must be taken away with uninstallRibbonPageEntries before
// the application is destroyed.
void installRibbonPageEntries(TarnApplication& app)
{
    RibbonModelDataProvider::setToolEntryMaker(
        [&app](PageType::Type page, QObject& parent) { return makeRibbonPageEntries(page, parent, app); });
    // Names the same two pages that have a table above; a third table would need its page added
    // here too. A page whose ribbon is null is passed over.
    for (PageType::Type page : {PageType::Design, PageType::Prepare})
        if (RibbonModel* ribbon = app.qmlModels().pageNavModel().ribbon(page))
            ribbon->buildEntries();
}

// Clears only the maker, and with it the reference to the application; items already made are not
// touched here.
void uninstallRibbonPageEntries()
{
    RibbonModelDataProvider::setToolEntryMaker(nullptr);
}

} // namespace tarn::app
