#pragma once

#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/DefaultRenderPass.h"

// The passes of the scene's furniture and of the overlays, each naming the parameter block it is
// drawn with.
namespace tarn::_3d {

// A flat rectangle with a grid (the bed floor, the printable areas of the heads).
class PlanePass : public DefaultTransparentPass {
public:
    using Params = PlanePassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    std::uint8_t layerId() const override { return 23; }
};

// A translucent picture on a quad (logos, bed pictures); the picture is texture slot 0.
class TransparentImagePass : public DefaultTransparentPass {
public:
    using Params = ColorOnlyPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    std::uint8_t layerId() const override { return 19; }
};

// A gizmo handle drawn over the scene, shaded with the matcap image of texture slot 0.
class GizmoPass : public DefaultRenderPass {
public:
    using Params = GizmoPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    PassType passType() const override { return PassType::HUD; }
    std::uint8_t layerId() const override { return 27; }
};

} // namespace tarn::_3d
