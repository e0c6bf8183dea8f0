// The tool items of the design and prepare ribbons.
#include "tarnAppCore/objectTools/ToolItemFactoryTools.h"

#include <QString>

#include "tarnAppCore/objectTools/AlignFacesTool.h"
#include "tarnAppCore/objectTools/GeneralTransformTool.h"
#include "tarnAppCore/objectTools/OrientationTool.h"
#include "tarnAppCore/objectTools/RectangleSelectionTool.h"
#include "tarnAppCore/gizmos/TransformationAxes.h"
#include "tarnAppCore/qmlModels/ToolButtonBuilder.h"

namespace tarn::app::ToolItemFactory {

namespace {

using ToolTexts = ToolButtonTexts;

// Leaves the construction of the tool to the caller: Make takes the new button and returns the
// tool, so tools with different constructor arguments can share this path.
template <typename Make>
RibbonToolButton* toolItem(QObject& parent, const std::string& id, const ToolTexts& texts, Make make)
{
    return makeToolButton(parent, id, texts, make);
}

// A bit set, so a tool can offer a subset of the axes and hasAxis can test them one by one.
constexpr Axes AllAxes = Axes::X | Axes::Y | Axes::Z;
// The fixed snap targets of the rotate and scale items; move and general transformation take
// theirs from the caller instead.
constexpr snap::SnappableType TraysAndModels = snap::SnappableType::Printers | snap::SnappableType::Models;

// One tool class serves four buttons. The axis sets, the centre behaviour and the flags tell them
// apart, so a change to GeneralTransformTool reaches all four.
RibbonToolButton* generalTransformItem(QObject& parent, TarnApplication& app, const std::string& id,
                                       const ToolTexts& texts, bool autoDrop, bool mirror, bool trayDragging,
                                       TransformationAxes axes, GizmoCenterBehavior centre, snap::SnappableType snap)
{
    // Captures by reference, including the parameters of this function, so the callable must not
    // be kept beyond this call.
    return toolItem(parent, id, texts, [&](QObject* button) {
        return new GeneralTransformTool(app, id, button, autoDrop, mirror, trayDragging, axes, centre, snap);
    });
}

} // namespace

RibbonToolButton* RectangleSelectionToolItem(QObject& parent, TarnApplication& app, const std::string& id)
{
    return toolItem(parent, id,
                    {"Rectangle Selection", "Selection done using a rectangle to select rectangular selection",
                     "svg/rectangle_selection.svg", "RectangleSelection", "Object"},
                    [&](QObject* button) { return new RectangleSelectionTool(app, id, button); });
}

RibbonToolButton* MoveToolItem(QObject& parent, TarnApplication& app, const std::string& id, snap::SnappableType snap,
                               bool autoDrop, bool mirror, bool trayDragging)
{
    // The three axis sets stand for translation, rotation and scaling, in that order. Here only
    // translation is filled, so the tool offers movement alone.
    return generalTransformItem(parent, app, id, {"Move", "Move objects", "svg/move.svg", "Move", "Transformation"},
                                autoDrop, mirror, trayDragging, {AllAxes, Axes::None, Axes::None},
                                GizmoCenterBehavior::Translate, snap);
}

RibbonToolButton* RotationToolItem(QObject& parent, TarnApplication& app, const std::string& id, bool autoDrop,
                                   bool mirror)
{
    // The false after mirror is tray dragging, which this item does not let its caller choose.
    // Only the second axis set, rotation, is filled.
    return generalTransformItem(
        parent, app, id,
        {"Rotate", "Rotation tool with sample tooltip", "svg/rotate.svg", "Rotation", "Transformation"}, autoDrop,
        mirror, false, {Axes::None, AllAxes, Axes::None}, GizmoCenterBehavior::Rotate, TraysAndModels);
}

RibbonToolButton* ScaleToolItem(QObject& parent, TarnApplication& app, const std::string& id, bool autoDrop,
                                bool mirror)
{
    // Like rotation, with tray dragging fixed to false, but the third axis set, scaling, is the
    // one filled.
    return generalTransformItem(
        parent, app, id, {"Scale", "Scale tool with sample tooltip", "svg/scale.svg", "Scale", "Transformation"},
        autoDrop, mirror, false, {Axes::None, Axes::None, AllAxes}, GizmoCenterBehavior::Scale, TraysAndModels);
}

RibbonToolButton* TransformationToolItem(QObject& parent, TarnApplication& app, const std::string& id,
                                         snap::SnappableType snap, bool autoDrop, bool mirror, bool trayDragging)
{
    // Offers all three kinds of change at once. The gizmo's centre can have just one behaviour,
    // and here it translates, as in the move item.
    return generalTransformItem(parent, app, id,
                                {"General Transformation", "General Transformation tool with sample tooltip",
                                 "svg/general_transform.svg", "Transformation", "Transformation"},
                                autoDrop, mirror, trayDragging, {AllAxes, AllAxes, AllAxes},
                                GizmoCenterBehavior::Translate, snap);
}

RibbonToolButton* NormalAlignToolItem(QObject& parent, TarnApplication& app, const std::string& id)
{
    // Builds its own tool class and so bypasses generalTransformItem; no axes, flags or snap
    // targets apply.
    return toolItem(parent, id,
                    {"Align Faces", "Align faces to each other", "svg/align2.svg", "AlignFaces", "Transformation"},
                    [&](QObject* button) { return new AlignFacesTool(app, id, button); });
}

RibbonToolButton* OrientationToolItem(QObject& parent, TarnApplication& app, const std::string& id)
{
    return toolItem(parent, id,
                    {"Orientation", "Orientation", "svg/optimal_orientation.svg", "Orientation", "Printer"},
                    [&](QObject* button) { return new OrientationTool(app, id, button); });
}

} // namespace tarn::app::ToolItemFactory
