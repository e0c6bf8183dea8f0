#pragma once

#include <memory>

// The model technique's name without its definition (techniques/ModelTechnique.h).
namespace tarn::_3d {

template <typename... Passes>
class GeneralTechnique;

class ModelPass;
class ModelShadowPass;
class OutlinedModelPass;
class GCodeShapePass;
class SLSModelPass;
class StripedTransparencyPass;
class OutlinedStripedTransparencyPass;
class StripePatternPass;
class CubePatternPass;
class WireframePass;
class TransparentModelPass;
class OutlinedTransparentModelPass;
class ExternalModelPass;
class PickPass;
class OutlinePass;
class OutlineMaskPass;

using ModelTechnique =
    GeneralTechnique<ModelPass, ModelShadowPass, OutlinedModelPass, GCodeShapePass, SLSModelPass,
                     StripedTransparencyPass, OutlinedStripedTransparencyPass, StripePatternPass, CubePatternPass,
                     WireframePass, TransparentModelPass, OutlinedTransparentModelPass, ExternalModelPass, PickPass,
                     OutlinePass, OutlineMaskPass>;

// The technique every model is born with: a new model technique whose only enabled passes are
// ModelPass (index 0) and PickPass (index 13); its shadow, OutlinedModelPass and OutlinePass are
// prepared ahead (RenderTechnique::prepareAhead).
std::shared_ptr<ModelTechnique> createModelTechnique();

} // namespace tarn::_3d
