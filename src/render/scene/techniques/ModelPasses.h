#pragma once

#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/DefaultRenderPass.h"

// The passes of the model technique, each naming the parameter block it is drawn with, its layer id
// and its pass type. Until their own shaders and states are in place they draw with the defaults
// of their base.
namespace tarn::_3d {

// Opaque shaded models.
class ModelPass : public DefaultRenderPass {
public:
    using Params = ModelPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    std::uint8_t layerId() const override { return 1; }
};

// The shadow of a model on the bed.
class ModelShadowPass : public DefaultTransparentPass {
public:
    using Params = EmptyPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    std::uint8_t layerId() const override { return 15; }
};

// A printer bed: a model pass pushed slightly further from the camera, so that objects lying on
// the bed win the depth ties.
class BedModelPass : public ModelPass {
public:
    using Params = ModelPassParams;
};

// A model pass that marks its pixels for the silhouette outline.
class OutlinedModelPass : public ModelPass {
public:
    using Params = ModelPassParams;
};

// A model drawn translucently where no tool path was drawn (G-code page).
class GCodeShapePass : public DefaultTransparentPass {
public:
    using Params = ModelPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    std::uint8_t layerId() const override { return 22; }
};

// A model cut off above a height (G-code page).
class SLSModelPass : public DefaultRenderPass {
public:
    using Params = SLSModelPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    std::uint8_t layerId() const override { return 11; }
};

// Translucent stripes (modifiers).
class StripedTransparencyPass : public DefaultTransparentPass {
public:
    using Params = PatternPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    std::uint8_t layerId() const override { return 20; }
};

// Translucent stripes of a selected object.
class OutlinedStripedTransparencyPass : public StripedTransparencyPass {
public:
    using Params = PatternPassParams;
};

// Opaque stripes (supports, pillars).
class StripePatternPass : public DefaultRenderPass {
public:
    using Params = PatternPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    std::uint8_t layerId() const override { return 2; }
};

// Opaque cubes.
class CubePatternPass : public DefaultRenderPass {
public:
    using Params = PatternPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    std::uint8_t layerId() const override { return 3; }
};

// The triangle edges as wide lines.
class WireframePass : public DefaultRenderPass {
public:
    using Params = WideLinePassParams<WireframePass>;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    std::uint8_t layerId() const override { return 5; }
};

// Translucent models (previews).
class TransparentModelPass : public DefaultTransparentPass {
public:
    using Params = ModelPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    std::uint8_t layerId() const override { return 21; }
};

// Translucent overlays on a model's own surface (surface selections, side-wall previews), pulled
// towards the camera so that they win the depth ties against the surface below them.
class BiasedTransparentModelPass : public TransparentModelPass {
public:
    using Params = ModelPassParams;
};

// The translucent box of a printer's build volume; only the faces turned to the camera.
class BuildVolumePass : public TransparentModelPass {
public:
    using Params = ModelPassParams;
};

// Translucent models that mark their pixels for the outline.
class OutlinedTransparentModelPass : public TransparentModelPass {
public:
    using Params = ModelPassParams;
};

// The part of a model outside the volume its print head reaches.
class ExternalModelPass : public DefaultTransparentPass {
public:
    using Params = ExternalModelPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    std::uint8_t layerId() const override { return 18; }
};

// The model's identity for picking.
class PickPass : public DefaultRenderPass {
public:
    using Params = EmptyPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    PassType passType() const override { return PassType::Pick; }
    std::uint8_t layerId() const override { return 255; }
};

// The silhouette outline of a selected model.
class OutlinePass : public DefaultRenderPass {
public:
    using Params = WideLinePassParams<OutlinePass>;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    PassType passType() const override { return PassType::HUD; }
    std::uint8_t layerId() const override { return 25; }
};

} // namespace tarn::_3d
