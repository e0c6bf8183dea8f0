#pragma once

namespace tarn::app::gizmoAssets {

// The asset category of the gizmo meshes and images, with its two lists.
inline constexpr char category[] = "GizmoHandler";
inline constexpr char imagesKind[] = "images";
inline constexpr char meshesKind[] = "meshes";

// The names the gizmos ask the asset manager for. A name ending in CapsuleMesh is the pick shape
// of the handle with the same stem.
inline constexpr char centerMesh[] = "GizmoHandler_centerMesh";
inline constexpr char centerCapsuleMesh[] = "GizmoHandler_centerCapsuleMesh";
inline constexpr char moveArrowMesh[] = "GizmoHandler_moveArrowMesh";
inline constexpr char moveArrowCapsuleMesh[] = "GizmoHandler_moveArrowCapsuleMesh";
inline constexpr char arrowMesh[] = "GizmoHandler_arrowMesh";
inline constexpr char arrowCapsuleMesh[] = "GizmoHandler_arrowCapsuleMesh";
inline constexpr char scaleArrowMesh[] = "GizmoHandler_scaleArrowMesh";
inline constexpr char scaleArrowCapsuleMesh[] = "GizmoHandler_scaleArrowCapsuleMesh";
inline constexpr char longScaleArrowMesh[] = "GizmoHandler_longScaleArrowMesh";
inline constexpr char longScaleArrowCapsuleMesh[] = "GizmoHandler_longScaleArrowCapsuleMesh";
inline constexpr char rotationArcMesh[] = "GizmoHandler_rotationArcMesh";
inline constexpr char rotationArcCapsuleMesh[] = "GizmoHandler_rotationArcCapsuleMesh";
inline constexpr char rotationArcMeshLarge[] = "GizmoHandler_rotationArcMeshLarge";
inline constexpr char movePlaneMesh[] = "GizmoHandler_movePlaneMesh";
inline constexpr char scalePlaneMesh[] = "GizmoHandler_scalePlaneMesh";
inline constexpr char gizmoTexture[] = "GizmoHandler_gizmoTexture";
inline constexpr char dialerBaseTexture[] = "GizmoHandler_dialerBaseTexture";
inline constexpr char dialerFillTexture[] = "GizmoHandler_dialerFillTexture";

// Meshes the gizmos make at run time (not part of the category).
inline constexpr char dialerQuadMesh[] = "GizmoHandler_dialerQuadMesh";
inline constexpr char sectionSideMesh[] = "SectionGizmo_sidePartMesh";
inline constexpr char sectionCornerMesh[] = "SectionGizmo_cornerPartMesh";
inline constexpr char sectionKnobMesh[] = "SectionGizmo_knobPartMesh";

} // namespace tarn::app::gizmoAssets
