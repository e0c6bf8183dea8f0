#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "render/scene/Model.h"
#include "render/scene/animations/CameraAnimations.h"

namespace tarn::_3d {

template <typename T>
class Camera;
template <typename T>
struct PickEvent;
class RenderTechnique;

// The orientation cube in a corner of the 3D view. It is drawn on its own render layer through an
// orbiting camera that turns with the main camera; hovering highlights the face, edge or corner
// under the cursor, and a click turns the main camera, with an eased one-second animation, to look
// at the scene from that side. The owner registers rotationAnimation() with the graphics layer.
//
// The cube's mesh, its edges and its face labels come from the built-in assets. When one of them
// is missing or cannot be read, the error names it and the cube stays empty and hidden: the view
// then has no view cube, and the cube's handlers do nothing.
template <typename T>
class ViewCube : public Model<T> {
public:
    using AssetSource = std::function<std::shared_ptr<std::istream>(const std::string& path)>;

    // With the built-in asset archive.
    explicit ViewCube(Camera<T>* camera);
    // With another source of the asset streams (an empty pointer: no such asset).
    ViewCube(Camera<T>* camera, const AssetSource& assets);
    ~ViewCube() override;

    // Whether the mesh, the edges and the labels were all read.
    bool isComplete() const { return mComplete; }
    Model<T>* edges() const { return mEdges; }
    const std::shared_ptr<RenderTechnique>& cubeTechnique() const { return mCubeTechnique; }
    // The cube pass's "HighlightedFace": the highlighted group / 255, or -1 for none.
    float highlightedFace() const;
    CameraRotationAnimation<T>& rotationAnimation() { return mRotationAnimation; }
    CameraTranslationAnimation<T>& translationAnimation() { return mTranslationAnimation; }

    // The region of a picked group: groups beyond the 26 regions wrap round.
    static int regionOfGroup(std::int32_t group);

    // Highlights the region under the cursor (also while a button is held).
    void onMouseHoverMove(PickEvent<T>& event);
    void onMouseMove(PickEvent<T>& event);
    // Removes the highlight.
    void onMouseHoverLeave(PickEvent<T>& event);
    // Turns the main camera to look at the cube from outside the clicked region.
    void onMouseClick(PickEvent<T>& event);
    void onMousePress(PickEvent<T>& event);
    void onMouseRelease(PickEvent<T>& event);
    // Nothing: the cube follows its camera's viewport.
    void onGraphicsLayerResize(float width, float height);

private:
    void build(const AssetSource& assets);
    void highlight(float value);

    CameraRotationAnimation<T> mRotationAnimation;
    CameraTranslationAnimation<T> mTranslationAnimation;
    std::shared_ptr<RenderTechnique> mCubeTechnique;
    Model<T>* mEdges = nullptr;
    bool mComplete = false;
};

extern template class ViewCube<float>;

} // namespace tarn::_3d
