#pragma once

#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/RenderPass.h"

// The passes of the model technique, each naming the parameter block it is drawn with.
namespace tarn::_3d {

// Opaque shaded models.
class ModelPass : public RenderPass {
public:
    using Params = ModelPassParams;
};

// The shadow of a model on the bed.
class ModelShadowPass : public RenderPass {
public:
    using Params = EmptyPassParams;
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
class GCodeShapePass : public RenderPass {
public:
    using Params = ModelPassParams;
};

// A model cut off above a height (G-code page).
class SLSModelPass : public RenderPass {
public:
    using Params = SLSModelPassParams;
};

// Translucent stripes (modifiers).
class StripedTransparencyPass : public RenderPass {
public:
    using Params = PatternPassParams;
};

// Translucent stripes of a selected object.
class OutlinedStripedTransparencyPass : public StripedTransparencyPass {
public:
    using Params = PatternPassParams;
};

// Opaque stripes (supports, pillars).
class StripePatternPass : public RenderPass {
public:
    using Params = PatternPassParams;
};

// Opaque cubes.
class CubePatternPass : public RenderPass {
public:
    using Params = PatternPassParams;
};

// The triangle edges as wide lines.
class WireframePass : public RenderPass {
public:
    using Params = WideLinePassParams<WireframePass>;
};

// Translucent models (previews).
class TransparentModelPass : public RenderPass {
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
class ExternalModelPass : public RenderPass {
public:
    using Params = ExternalModelPassParams;
};

// The model's identity for picking.
class PickPass : public RenderPass {
public:
    using Params = EmptyPassParams;
};

// The silhouette outline of a selected model.
class OutlinePass : public RenderPass {
public:
    using Params = WideLinePassParams<OutlinePass>;
};

} // namespace tarn::_3d
