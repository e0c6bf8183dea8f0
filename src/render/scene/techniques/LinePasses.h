#pragma once

#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/RenderPass.h"

// The passes that draw lines, each naming the parameter block it is drawn with.
namespace tarn::_3d {

// Plain one-pixel lines in one colour (frames, guides).
class LinePass : public RenderPass {
public:
    using Params = ColorOnlyPassParams;
};

} // namespace tarn::_3d
