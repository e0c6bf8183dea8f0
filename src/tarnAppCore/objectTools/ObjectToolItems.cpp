// The object command, pattern, contour filler and primitive items of the design and prepare ribbons.
#include "tarnAppCore/objectTools/ObjectToolItems.h"

#include <QString>

#include "tarnAppCore/objectTools/ArrangeObjectsTool.h"
#include "tarnAppCore/objectTools/ContourFillerTool.h"
#include "tarnAppCore/objectTools/DecomposeTool.h"
#include "tarnAppCore/objectTools/MultiplicationTool.h"
#include "tarnAppCore/objectTools/ObjectCommandTools.h"
#include "tarnAppCore/objectTools/PrimitiveTools.h"
#include "tarnAppCore/qmlModels/ToolButtonBuilder.h"

namespace tarn::app::ToolItemFactory {

namespace {

using ObjectItemTexts = ToolButtonTexts;

// Gives the item functions below one way into makeToolButton: `make` receives the button as a
// QObject and returns a new tool that has the button as its parent argument, and `prepare`
// receives the made tool for settings its constructor does not take. The callbacks passed in here
// capture function arguments by reference, so they may be called only until the item function
// returns; a callback kept for later would need copies.
template <typename Make, typename Prepare>
RibbonToolButton* objectToolItem(QObject& parent, const std::string& id, const ObjectItemTexts& texts, Make make,
                                 Prepare prepare)
{
    return makeToolButton(parent, id, texts, make, prepare);
}

// Covers the tools whose constructor takes just the application, an id and a parent. The id passed
// in serves both the button and the tool, and `prepare` does nothing, as there is nothing left to
// set. A tool that needs a further handler does not fit this template and goes through
// objectToolItem directly, as the arrange and contour filler items do.
template <typename Tool>
RibbonToolButton* plainObjectItem(QObject& parent, TarnApplication& app, const std::string& id,
                                  const ObjectItemTexts& texts)
{
    return objectToolItem(
        parent, id, texts, [&](QObject* button) { return new Tool(app, id, button); }, [](Tool&) {});
}

// Covers the tools whose constructor also takes the snap type and which are given a default role.
// `id` goes to the button and `toolId` to the tool; all callers but the cone pass the same string
// for both.
template <typename Tool>
RibbonToolButton* primitiveItem(QObject& parent, TarnApplication& app, const std::string& id,
                                const std::string& toolId, snap::SnappableType snap, const std::string& role,
                                const ObjectItemTexts& texts)
{
    // The constructor has no parameter for the role, so it is set through `prepare`, which gets
    // the finished tool. `role` is captured by reference and still belongs to the caller.
    return objectToolItem(
        parent, id, texts, [&](QObject* button) { return new Tool(app, toolId, snap, button); },
        [&role](Tool& tool) { tool.setDefaultRole(role); });
}

} // namespace

RibbonToolButton* ImportModelToolItem(QObject& parent, TarnApplication& app, const std::string& id)
{
    // The texts are given by position, so their order must follow the members of ToolButtonTexts.
    // The braced temporary lives until the end of this full expression, which is long enough for
    // the const references it is handed through.
    return plainObjectItem<ImportModelTool>(
        parent, app, id,
        {"Import Model", "Import Model(s) from the file system", "svg/open_model.svg", "ImportModel", "Object"});
}

RibbonToolButton* DeleteToolItem(QObject& parent, TarnApplication& app, const std::string& id)
{
    return plainObjectItem<DeleteObjectTool>(
        parent, app, id, {"Delete", "Delete tool with sample tooltip", "svg/delete_object.svg", "Delete", "Object"});
}

RibbonToolButton* GroupToolItem(QObject& parent, TarnApplication& app, const std::string& id)
{
    return plainObjectItem<GroupTool>(parent, app, id,
                                      {"Group", "Group sample tooltip", "svg/group.svg", "Group", "Object"});
}

RibbonToolButton* UngroupToolItem(QObject& parent, TarnApplication& app, const std::string& id)
{
    return plainObjectItem<UngroupTool>(parent, app, id,
                                        {"Ungroup", "Ungroup sample tooltip", "svg/ungroup.svg", "Ungroup", "Object"});
}

RibbonToolButton* DecomposeToolItem(QObject& parent, TarnApplication& app, const std::string& id)
{
    return plainObjectItem<DecomposeTool>(
        parent, app, id,
        {"Decompose To Objects", "Decompose To Objects", "svg/decompose.svg", "Decompose", "Object"});
}

RibbonToolButton* MultiplicationToolItem(QObject& parent, TarnApplication& app, const std::string& id)
{
    return plainObjectItem<MultiplicationTool>(
        parent, app, id, {"Pattern", "Pattern tool with sample tooltip", "svg/pattern.svg", "Pattern", "Object"});
}

// Built like the object commands, but with "Printer" as its last text, which it shares with the
// arrange item.
RibbonToolButton* AddTrayToolItem(QObject& parent, TarnApplication& app, const std::string& id)
{
    return plainObjectItem<AddTrayTool>(parent, app, id,
                                        {"Add Tray", "Add new Tray!", "svg/printer.svg", "AddTray", "Printer"});
}

// Takes neither a snap type nor a role, so it is a plain item and not one made by primitiveItem.
RibbonToolButton* GeneratePillarToolItem(QObject& parent, TarnApplication& app, const std::string& id)
{
    return plainObjectItem<GeneratePillarTool>(
        parent, app, id, {"Generate pillar", "Generates a pillar object", "svg/pillar.svg", "Pillar", "Support"});
}

// ArrangeObjectsTool takes the project handler and the undo engine between the application and the
// id, so plainObjectItem cannot construct it. The lambda here supplies both.
RibbonToolButton* ArrangeObjectsToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                         ProjectHandler& projectHandler, UndoEngine& undoEngine)
{
    return objectToolItem(
        parent, id,
        {"Arrange Objects", "Bounding Box Based Arrange Tool", "svg/arrange.svg", "ArrangeObjects", "Printer"},
        [&](QObject* button) { return new ArrangeObjectsTool(app, projectHandler, undoEngine, id, button); },
        [](ArrangeObjectsTool&) {});
}

// Like the arrange item, but the tool takes only the project handler in addition, so no undo
// engine is asked for.
RibbonToolButton* ContourFillerToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                        ProjectHandler& projectHandler)
{
    return objectToolItem(
        parent, id, {"Contour Filler", "Contour Filler Tool", "svg/contour.svg", "ContourFiller", "Contour"},
        [&](QObject* button) { return new ContourFillerTool(app, projectHandler, id, button); },
        [](ContourFillerTool&) {});
}

// The pattern for the primitives below: to add another one, its tool needs the same constructor
// arguments and a setDefaultRole method.
RibbonToolButton* CuboidToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                 snap::SnappableType snap, const std::string& role)
{
    return primitiveItem<CuboidPrimitiveTool>(parent, app, id, id, snap, role,
                                              {"Cuboid", "Cuboid Creation Tool", "svg/cuboid.svg", "Cuboid",
                                               "Primitives"});
}

RibbonToolButton* IcoSphereToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                    snap::SnappableType snap, const std::string& role)
{
    return primitiveItem<IcoSpherePrimitiveTool>(parent, app, id, id, snap, role,
                                                 {"IcoSphere", "IcoSphere Creation Tool", "svg/icosphere.svg",
                                                  "IcoSphere", "Primitives"});
}

RibbonToolButton* CylinderToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                   snap::SnappableType snap, const std::string& role)
{
    return primitiveItem<CylinderPrimitiveTool>(parent, app, id, id, snap, role,
                                                {"Cylinder", "Cylinder Creation Tool", "svg/cylinder.svg",
                                                 "Cylinder", "Primitives"});
}

RibbonToolButton* ConeToolItem(QObject& parent, TarnApplication& app, const std::string& id, snap::SnappableType snap,
                               const std::string& role)
{
    // The fixed tool id means that two cone buttons with different ids still hold tools with the
    // same id. Code that looks up a cone by id has to know whether it means the button or the
    // tool.
    return primitiveItem<ConePrimitiveTool>(parent, app, id, "ConePrimitiveTool", snap, role,
                                            {"Cone", "Cone Creation Tool", "svg/cone.svg", "Cone", "Primitives"});
}

RibbonToolButton* PlatonicSolidToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                        snap::SnappableType snap, const std::string& role)
{
    return primitiveItem<PlatonicSolidPrimitiveTool>(parent, app, id, id, snap, role,
                                                     {"Platonic Solid", "Platonic Solid Creation Tool",
                                                      "svg/dodecahedron.svg", "PlatonicSolid", "Primitives"});
}

// The fourth text, "PrismSolid", differs from the caption "Prism"; the pyramid does the same with
// "PyramidSolid". Keep the two apart when changing a caption.
RibbonToolButton* PrismToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                snap::SnappableType snap, const std::string& role)
{
    return primitiveItem<PrismPrimitiveTool>(parent, app, id, id, snap, role,
                                             {"Prism", "Prism Creation Tool", "svg/prism.svg", "PrismSolid",
                                              "Primitives"});
}

RibbonToolButton* PyramidToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                  snap::SnappableType snap, const std::string& role)
{
    return primitiveItem<PyramidPrimitiveTool>(parent, app, id, id, snap, role,
                                               {"Pyramid", "Pyramid Creation Tool", "svg/pyramid.svg",
                                                "PyramidSolid", "Primitives"});
}

} // namespace tarn::app::ToolItemFactory
