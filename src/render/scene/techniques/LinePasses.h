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

} // namespace tarn::_3d
