#pragma once

#include <memory>

namespace tarn::_3d {

// The base of the render passes. One object per pass class exists for the whole program
// (AssetManager::get) and every technique that lists the class shares it. This scene-side base
// holds no drawing state: a pass class names the parameter block that a technique gives it
// (the member type Params), and the drawing side adds the pipeline that draws with it.
class RenderPass : public std::enable_shared_from_this<RenderPass> {
public:
    RenderPass() = default;
    RenderPass(const RenderPass&) = delete;
    RenderPass& operator=(const RenderPass&) = delete;
    virtual ~RenderPass() = default;
};

} // namespace tarn::_3d
