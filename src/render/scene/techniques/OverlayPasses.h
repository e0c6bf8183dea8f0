#pragma once

#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/RenderPass.h"

// The passes of the scene's furniture and of the overlays, each naming the parameter block it is
// drawn with.
namespace tarn::_3d {

// A flat rectangle with a grid (the bed floor, the printable areas of the heads).
class PlanePass : public RenderPass {
public:
    using Params = PlanePassParams;
};

// A translucent picture on a quad (logos, bed pictures); the picture is texture slot 0.
class TransparentImagePass : public RenderPass {
public:
    using Params = ColorOnlyPassParams;
};

// A gizmo handle drawn over the scene, shaded with the matcap image of texture slot 0.
class GizmoPass : public RenderPass {
public:
    using Params = GizmoPassParams;
};

} // namespace tarn::_3d
