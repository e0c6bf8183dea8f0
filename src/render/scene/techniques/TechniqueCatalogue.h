#pragma once

#include <memory>
#include <vector>

#include "render/scene/techniques/CombinePasses.h"
#include "render/scene/techniques/CutModelPasses.h"
#include "render/scene/techniques/GCodePasses.h"
#include "render/scene/techniques/GeneralTechnique.h"
#include "render/scene/techniques/LinePasses.h"
#include "render/scene/techniques/ModelTechnique.h"
#include "render/scene/techniques/OverlayPasses.h"
#include "render/scene/techniques/PatternPasses.h"
#include "render/scene/techniques/PickPasses.h"

// The looks of the 3D view: every model, gizmo, guide and tool path is drawn with one of these
// techniques, built from the program-wide pass objects. The model technique every model is born
// with is in ModelTechniqueFwd.h.
namespace tarn::_3d {

// The ground plane and the print heads' volume planes.
using PlaneTechnique = GeneralTechnique<PlanePass>;
// The background behind everything.
using EnvironmentTechnique = GeneralTechnique<EnvironmentPass>;
// The projection quad: the tint of stencil-marked pixels and the transparency combine; one for the
// whole program (projectionTechnique()).
using ProjectionTechnique = GeneralTechnique<ShadowVolumeColorPass, TransparencyCombinePass>;
// The view cube's body and its edges.
using ViewCubeTechnique = GeneralTechnique<ViewCubePass, HUDWireframePass, PickPass>;
// Translucent indicators (layer pauses, filled quads).
using TransparentModelTechnique = GeneralTechnique<TransparentModelPass>;
// The pivot handles.
using PivotTechnique = GeneralTechnique<PivotPass, PickPass>;
// The pivot box's cage, its hidden part dashed.
using CageTechnique = GeneralTechnique<CageBackPass, CagePass>;
// The cut plane of the plane gizmo.
using CutPlaneTechnique = GeneralTechnique<CutPlanePass, PickPass>;
// Outlines on the screen (selection rectangle, quad outlines).
using HUDWideLineTechnique = GeneralTechnique<HUDWideLinePass>;
// Gizmo parts, snap indicators and the origin indicator.
using GizmoTechnique = GeneralTechnique<GizmoPass, PickPass>;
// The rotation dial.
using DialerTechnique = GeneralTechnique<DialerPass>;
// Contour lines, pickable within their width.
using ContourTechnique = GeneralTechnique<WideLinePass, WideLinePickPass>;
// The tool paths of the G-code preview: capsules (high quality) or prisms.
using GCodeTechnique = GeneralTechnique<GCodePass, GCodeSimplePass>;
// The cap over the cut model of the G-code preview.
using GCodeCoverTechnique = GeneralTechnique<SLSModelCoverPass>;
// Surface selection patches and the lateral surface of a cylindrical selection.
using BiasedTransparentTechnique = GeneralTechnique<BiasedTransparentModelPass>;
// The build volume box and the hovered object's box.
using BuildVolumeTechnique = GeneralTechnique<BuildVolumePass>;
// The build volume's frame lines.
using LineTechnique = GeneralTechnique<LinePass>;
// The bed decals and logos.
using TransparentImageTechnique = GeneralTechnique<TransparentImagePass>;
// The printer's bed model.
using BedTechnique = GeneralTechnique<BedModelPass>;
// The surface cut tool's preview: translucent body, optional wireframe, and the stencil marks of
// its volume.
using SurfaceCutTechnique = GeneralTechnique<TransparentModelPass, WireframePass, ShadowVolumeStencilPass>;

// The program-wide projection technique; the first call switches its ShadowVolumeColorPass off,
// so that only the transparency combine draws until the projection colour is asked for.
const std::shared_ptr<ProjectionTechnique>& projectionTechnique();

// A new tool-path technique as the G-code preview starts it: capsules on, prisms off.
std::shared_ptr<GCodeTechnique> createGCodeTechnique();

// Capsules (true) or prisms (false): switches the one pass on and the other off, announcing each
// switch.
void setHighQualityRender(GCodeTechnique& technique, bool highQuality);

// Every technique of the catalogue once, in catalogue order, each as the program starts it (the
// projection technique is the program-wide one): what the renderer compiles at start-up.
std::vector<std::shared_ptr<RenderTechnique>> everyCatalogueTechnique();

} // namespace tarn::_3d
