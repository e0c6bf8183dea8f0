/*
 * Makes the ribbon buttons for the surface tools. Each public function picks a tool class and a
 * set of display texts and passes them to one shared template, which hands makeToolButton the
 * texts and a small factory that constructs the tool with the button as its last argument. Nothing
 * is kept between calls: the parent, the application and the id come from the caller.
 */
#include "tarnAppCore/surfaceTools/SurfaceToolRibbonItems.h"

#include <QString>

#include "tarnAppCore/qmlModels/ToolButtonBuilder.h"
#include "tarnAppCore/surfaceTools/LoftTool.h"
#include "tarnAppCore/surfaceTools/RectangularSurfaceSelectionTool.h"
#include "tarnAppCore/surfaceTools/SurfaceCutTool.h"
#include "tarnAppCore/surfaceTools/SurfaceDisplacerTool.h"
#include "tarnAppCore/surfaceTools/SurfaceEmbossTool.h"
#include "tarnAppCore/surfaceTools/SurfaceEraserTool.h"
#include "tarnAppCore/surfaceTools/SurfaceSelectionTool.h"
#include "tarnAppCore/surfaceTools/SurfaceSmootherTool.h"

namespace tarn::app::ToolItemFactory {

namespace {

// Filled by position from the brace lists below. The fields are all plain C strings, so two
// swapped texts still compile and only show up on the button.
struct SurfaceEntryTexts {
    const char* name;
    const char* viewName;
    const char* tooltip;
    const char* icon;
    // Applies when a list stops after the icon, as the four-string lists do; LoftToolItem gives a
    // fifth string, "Contour".
    const char* category = "Surface";
};

// Tool appears in no parameter, so the caller must name it. It needs a constructor taking the
// application, the id and the button as a QObject pointer.
template <typename Tool>
RibbonToolButton* surfaceEntry(QObject& parent, TarnApplication& application, const std::string& id,
                               const SurfaceEntryTexts& texts)
{
    // The item name moves from first to fourth place here: the wand's entry is passed on as "Magic
    // Wand Surface Selection", tooltip, icon, "MagicWand", "Surface". The factory captures the
    // application and the id by reference, so both must be alive when it runs.
    return makeToolButton(parent, id, {texts.viewName, texts.tooltip, texts.icon, texts.name, texts.category},
                          [&](QObject* button) { return new Tool(application, id, button); });
}

} // namespace

// The item name is fixed here while the id is the caller's, so two buttons made with different ids
// still share the name "MagicWand".
RibbonToolButton* WandSurfaceSelectionToolItem(QObject& parent, TarnApplication& application, const std::string& id)
{
    return surfaceEntry<WandSurfaceSelectionTool>(
        parent, application, id,
        {"MagicWand", "Magic Wand Surface Selection", "Magic Wand selection", "svg/magicwand.svg"});
}

RibbonToolButton* BrushSurfaceSelectionToolItem(QObject& parent, TarnApplication& application, const std::string& id)
{
    return surfaceEntry<BrushSurfaceSelectionTool>(
        parent, application, id,
        {"BrushSelection", "Brush Surface Selection", "Brush Surface Selection", "svg/brush.svg"});
}

RibbonToolButton* RectangularSurfaceSelectionToolItem(QObject& parent, TarnApplication& application,
                                                      const std::string& id)
{
    return surfaceEntry<RectangularSurfaceSelectionTool>(parent, application, id,
                                                         {"RectangularSurfaceSelection", "Rectangular Surface Selection",
                                                          "Rectangular Surface Selection",
                                                          "svg/rectangle_selection.svg"});
}

RibbonToolButton* SurfaceDisplacerToolItem(QObject& parent, TarnApplication& application, const std::string& id)
{
    return surfaceEntry<SurfaceDisplacerTool>(
        parent, application, id, {"SurfaceDisplacer", "Surface Displacer", "Surface Displacer Tool", "svg/displace.svg"});
}

RibbonToolButton* SurfaceEraserToolItem(QObject& parent, TarnApplication& application, const std::string& id)
{
    return surfaceEntry<SurfaceEraserTool>(
        parent, application, id, {"SurfaceEraser", "Surface Eraser", "Surface Eraser Tool", "svg/erase_surface.svg"});
}

RibbonToolButton* SurfaceSmootherToolItem(QObject& parent, TarnApplication& application, const std::string& id)
{
    return surfaceEntry<SurfaceSmootherTool>(
        parent, application, id,
        {"SurfaceSmoother", "Surface Smoother", "Surface Smoother Tool", "svg/smooth_selection.svg"});
}

RibbonToolButton* LoftToolItem(QObject& parent, TarnApplication& application, const std::string& id)
{
    return surfaceEntry<LoftTool>(
        parent, application, id,
        {"ContourLofter", "Contour Lofter", "Contour Lofter Tool", "svg/loft_contours.svg", "Contour"});
}

RibbonToolButton* SurfaceEmbossToolItem(QObject& parent, TarnApplication& application, const std::string& id)
{
    return surfaceEntry<SurfaceEmbossTool>(parent, application, id, {"Emboss", "Emboss", "Emboss", "svg/stamp.svg"});
}

RibbonToolButton* SurfaceProjectionToolItem(QObject& parent, TarnApplication& application, const std::string& id)
{
    // The texts go to the button and not to the tool: the constructor gets the same kinds of
    // argument here as in SurfaceCutToolItem.
    return surfaceEntry<SurfaceCutTool>(parent, application, id,
                                        {"Projection", "Projection", "Projection", "svg/projection.svg"});
}

RibbonToolButton* SurfaceCutToolItem(QObject& parent, TarnApplication& application, const std::string& id)
{
    return surfaceEntry<SurfaceCutTool>(parent, application, id, {"Cut", "Cut", "Cut", "svg/stamp.svg"});
}

} // namespace tarn::app::ToolItemFactory
