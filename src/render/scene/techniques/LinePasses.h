#pragma once

#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/DefaultRenderPass.h"

// The passes that draw lines, each naming the parameter block it is drawn with.
namespace tarn::_3d {

// Plain one-pixel lines in one colour (frames, guides).
class LinePass : public DefaultRenderPass {
public:
    using Params = ColorOnlyPassParams;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    std::uint8_t layerId() const override { return 8; }
};

// Screen-space lines of "LineWidth" pixels with round ends in one colour, from line-list meshes
// (open contours, guides).
class WideLinePass : public DefaultRenderPass {
public:
    using Params = WideLinePassParams<WideLinePass>;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    std::uint8_t layerId() const override { return 4; }
};

// The identity of wide lines for picking; the picked face is the segment's index.
class WideLinePickPass : public DefaultRenderPass {
public:
    using Params = WideLinePassParams<WideLinePickPass>;
    std::shared_ptr<PassParams> createParams() const override { return std::make_shared<Params>(); }
    PassType passType() const override { return PassType::Pick; }
    std::uint8_t layerId() const override { return 254; }
};

} // namespace tarn::_3d
