/*
 * Builds the view cube from three streams (cube mesh, edge mesh, label atlas) and turns picks on
 * it into camera turns. The cube model draws the filled faces and a child model draws the edge
 * lines, each with its own technique and opposite passes switched on. The picked group links the
 * steps: hovering hands it to the cube's pass as a highlight, and a click looks up its direction
 * and starts the rotation animation. Construction has to finish build() before the pick handlers
 * are connected, because they use the technique and the completeness flag it sets.
 */
#include "render/scene/gizmos/ViewCube.h"

#include <istream>

#include "core/Any.h"
#include "core/log.h"
#include "mesh/io/AssetLoader.h"
#include "render/scene/AssetCategories.h"
#include "render/scene/AssetManager.h"
#include "render/scene/PickResult.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/gizmos/ViewCubeAssets.h"
#include "render/scene/gizmos/ViewCubeRegions.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/TechniqueCatalogue.h"

namespace tarn::_3d {

namespace {

std::shared_ptr<std::istream> builtInViewCubeAsset(const std::string& path)
{
    return AssetLoader::getAssetStream(path);
}

// The mesh of an asset, or null after an error naming it.
std::shared_ptr<GraphMesh<float>> viewCubeMesh(const ViewCube<float>::AssetSource& assets, const std::string& path)
{
    // The source must hold a callable, since an empty std::function throws here; an empty stream
    // is the ordinary answer for an absent asset.
    const std::shared_ptr<std::istream> stream = assets(path);
    if (!stream) {
        log::error("The view cube asset {} is missing; the view shows no view cube", path);
        return nullptr;
    }
    auto mesh = AssetManager::create<GraphMesh<float>>();
    // A mesh that parses but holds nothing counts as unreadable too, so the caller only has to
    // test for null.
    if (!assetloader_detail::load_seekgFix(*mesh, *stream, ".ply") || mesh->isEmpty()) {
        log::error("The view cube asset {} is not a readable mesh; the view shows no view cube", path);
        return nullptr;
    }
    return mesh;
}

} // namespace

template <typename T>
ViewCube<T>::ViewCube(Camera<T>* camera) : ViewCube(camera, builtInViewCubeAsset)
{
}

template <typename T>
ViewCube<T>::ViewCube(Camera<T>* camera, const AssetSource& assets)
    : Model<T>(), mRotationAnimation(camera), mTranslationAnimation(camera)
{
    // The casts give both animations one element type, without which the braced list could not be
    // deduced.
    for (Animation* animation : {static_cast<Animation*>(&mRotationAnimation), static_cast<Animation*>(&mTranslationAnimation)}) {
        animation->setDuration(1.0);
        animation->setRequestedFps(1000.0);
    }
    build(assets);

    auto& handler = this->pickHandler();
    handler.mousePress.template connect<&ViewCube::onMousePress>(this);
    handler.mouseRelease.template connect<&ViewCube::onMouseRelease>(this);
    handler.mouseClick.template connect<&ViewCube::onMouseClick>(this);
    handler.mouseHoverMove.template connect<&ViewCube::onMouseHoverMove>(this);
    handler.mouseHoverLeave.template connect<&ViewCube::onMouseHoverLeave>(this);
    handler.mouseMove.template connect<&ViewCube::onMouseMove>(this);
}

template <typename T>
ViewCube<T>::~ViewCube() = default;

template <typename T>
void ViewCube<T>::build(const AssetSource& assets)
{
    auto cubeTechnique = AssetManager::create<ViewCubeTechnique>();
    cubeTechnique->template set<ViewCubePass>("Color", Any(glm::vec4(0.9f, 0.9f, 0.9f, 1.0f)));
    // -1 lies outside the 0..1 range of group / 255, so it can't coincide with a region.
    cubeTechnique->template set<ViewCubePass>("HighlightedFace", Any(-1.0f));
    cubeTechnique->template setPassEnabled<HUDWireframePass>(false);
    mCubeTechnique = cubeTechnique;
    this->setTechnique(mCubeTechnique);

    auto edgeTechnique = AssetManager::create<ViewCubeTechnique>();
    edgeTechnique->template set<HUDWireframePass>("Color", Any(glm::vec4(0.2f, 0.2f, 0.2f, 1.0f)));
    edgeTechnique->template set<HUDWireframePass>("LineWidth", Any(1.5f));
    edgeTechnique->passes()[ViewCubeTechnique::passIndex<ViewCubePass>()].second = false;
    // With its pick passes off, an edge line never answers a pick itself; the cursor over it
    // reaches the cube mesh, whose groups are the regions.
    for (auto& [pass, enabled] : edgeTechnique->passes())
        if (pass->hasType(PassType::Pick))
            enabled = false;
    // The pass flags were written straight into passes(), so the change is announced by hand once
    // they are all set.
    edgeTechnique->changed(edgeTechnique.get());

    // All three assets are tried before any decision, so one run logs every one that fails.
    const auto cubeMesh = viewCubeMesh(assets, viewCubeAssets::cubeMeshPath);
    const auto edgeMesh = viewCubeMesh(assets, viewCubeAssets::edgeMeshPath);
    std::shared_ptr<Image> labels;
    if (const std::shared_ptr<std::istream> stream = assets(viewCubeAssets::labelAtlasPath); !stream) {
        log::error("The view cube asset {} is missing; the view shows no view cube", viewCubeAssets::labelAtlasPath);
    } else {
        labels = std::make_shared<Image>();
        try {
            labels->load(*stream, true);
            labels->samplerDesc().mipMaxLod = 3.0f;
            labels->samplerDesc().mipLevels = 3;
        } catch (const std::exception& error) {
            log::error("The view cube asset {} is not a readable image ({}); the view shows no view cube",
                       viewCubeAssets::labelAtlasPath, error.what());
            // Dropping the half-loaded image lets the test below treat a failed load like a
            // missing file.
            labels.reset();
        }
    }

    // Made before the completeness test, so edges() is non-null even on an incomplete cube, where
    // it has no mesh.
    mEdges = new Model<T>(this, nullptr, nullptr);
    mEdges->setTechnique(edgeTechnique);
    mComplete = cubeMesh && edgeMesh && labels;
    if (!mComplete) {
        // Without all three the cube is not drawn at all: no half cube, nothing to pick.
        this->setVisible(false);
        return;
    }
    this->setMesh(cubeMesh);
    this->setTexture(labels, 0);
    mEdges->setMesh(edgeMesh);
}

// Reads the value back from the technique's parameter blocks, so there is no second copy to keep
// in step with highlight().
template <typename T>
float ViewCube<T>::highlightedFace() const
{
    for (const auto& block : mCubeTechnique->params().passParams())
        if (const auto* cube = dynamic_cast<const ViewCubePassParams*>(block.get()))
            return cube->highlightedFace();
    return -1.0f;
}

template <typename T>
int ViewCube<T>::regionOfGroup(std::int32_t group)
{
    // The count is made signed first; as an unsigned operand it would turn a negative group into a
    // huge number. Group 27 gives 1, and group -1 leaves remainder -1, which becomes 25.
    const auto count = static_cast<std::int64_t>(viewCubeRegionCount);
    const std::int64_t region = static_cast<std::int64_t>(group) % count;
    return static_cast<int>(region < 0 ? region + count : region);
}

template <typename T>
void ViewCube<T>::highlight(float value)
{
    mCubeTechnique->template set<ViewCubePass>("HighlightedFace", Any(value));
}

template <typename T>
void ViewCube<T>::onMouseHoverMove(PickEvent<T>& event)
{
    if (mComplete)
        highlight(static_cast<float>(event.result.group) / 255.0f);
}

template <typename T>
void ViewCube<T>::onMouseMove(PickEvent<T>& event)
{
    onMouseHoverMove(event);
}

template <typename T>
void ViewCube<T>::onMouseHoverLeave(PickEvent<T>&)
{
    // Needs no completeness check: the technique exists before the assets are read, and on an
    // incomplete cube the value is already -1.
    highlight(-1.0f);
}

template <typename T>
void ViewCube<T>::onMouseClick(PickEvent<T>& event)
{
    if (!mComplete)
        return;
    const int region = regionOfGroup(event.result.group);
    // Region directions point out of the cube while the camera looks inwards, hence the minus:
    // region 0 (+X) makes the camera look along (-1, 0, 0).
    mRotationAnimation.look(-glm::vec<3, T>(viewCubeRegionDirections()[std::size_t(region)]));
    // The click turned the camera: it is no click beside the scene's objects, which would empty
    // the selection.
    event.accepted = true;
}

template <typename T>
void ViewCube<T>::onMousePress(PickEvent<T>&)
{
}

template <typename T>
void ViewCube<T>::onMouseRelease(PickEvent<T>&)
{
}

template <typename T>
void ViewCube<T>::onGraphicsLayerResize(float, float)
{
}

// The member templates are defined only in this source file, so another scalar type needs its own
// instantiation here to link.
template class ViewCube<float>;

} // namespace tarn::_3d
