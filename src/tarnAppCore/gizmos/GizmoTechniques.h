#pragma once

#include "render/scene/techniques/GeneralTechnique.h"
#include "render/scene/techniques/OverlayPasses.h"
#include "render/scene/techniques/PickPasses.h"

namespace tarn::app {

// The techniques of the gizmo parts: drawn over the scene and picked; the dial alone.
using GizmoTechnique = _3d::GeneralTechnique<_3d::GizmoPass, _3d::PickPass>;
using DialerTechnique = _3d::GeneralTechnique<_3d::DialerPass>;

} // namespace tarn::app
