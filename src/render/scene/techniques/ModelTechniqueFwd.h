#pragma once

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

using ModelTechnique =
    GeneralTechnique<ModelPass, ModelShadowPass, OutlinedModelPass, GCodeShapePass, SLSModelPass,
                     StripedTransparencyPass, OutlinedStripedTransparencyPass, StripePatternPass, CubePatternPass,
                     WireframePass, TransparentModelPass, OutlinedTransparentModelPass, ExternalModelPass, PickPass,
                     OutlinePass>;

} // namespace tarn::_3d
