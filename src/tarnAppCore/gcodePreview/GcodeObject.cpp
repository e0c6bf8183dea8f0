/*
 * Builds a drawable tool path around one block of vertex states that the object and its mesh
 * share. The constructor makes the mesh, techniques and cover child, and setStates() later
 * replaces the values inside the shared block and tells the mesh. Because the block itself is
 * never swapped, the mesh keeps reading the right states without being rebuilt.
 */
#include "tarnAppCore/gcodePreview/GcodeObject.h"

#include "render/scene/AssetManager.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "tarnAppCore/gcodePreview/GCodeMesh.h"

namespace tarn::app {

namespace {

const glm::vec4 coverColor{0.7f, 1.0f, 0.7f, 1.0f};

} // namespace

GcodeObject::GcodeObject(const slicer::VTStates& states) : GcodeObject(slicer::VTStates(states)) {}

// The copying constructor and clone() both end up here.
GcodeObject::GcodeObject(slicer::VTStates&& states) : mStates(std::make_shared<slicer::VTStates>(std::move(states)))
{
    mCoverModel = new _3d::Model<float>();
    setName(objectName);
    setObjectType(ProjectObjectType::GCode);
    setTechnique(_3d::createGCodeTechnique());
    setMesh(std::make_shared<GCodeMesh<float>>(mStates));
    const std::shared_ptr<_3d::Image> matCap = AssetManager::get<_3d::Image>("MatCap");
    setTexture(matCap, 0);
    mCoverModel->setTexture(matCap, 0);
    auto cover = AssetManager::create<_3d::GCodeCoverTechnique>();
    cover->params().set<_3d::SLSModelCoverPass>("Color", Any(coverColor));
    mCoverModel->setTechnique(cover);
    mCoverModel->setMesh(std::make_shared<_3d::FullscreenQuadMesh<float>>());
    mCoverModel->setParent(this);
}

GcodeObject::~GcodeObject() = default;

GcodeObject* GcodeObject::clone() const
{
    // The copied states go into a block of their own. Transform and visibility are carried over by
    // hand; colours and pass parameters are not.
    auto* copy = new GcodeObject(*mStates);
    copy->setTransform(transform());
    copy->setVisible(visible());
    return copy;
}

GcodeObject* GcodeObject::cloneWithoutChildren() const
{
    return clone();
}

_3d::GCodeTechnique* GcodeObject::gcodeTechnique() const
{
    // Null when the technique is missing or of another kind, so callers test the result.
    return dynamic_cast<_3d::GCodeTechnique*>(technique().get());
}

_3d::GCodePassParams* GcodeObject::firstPassParams() const
{
    _3d::GCodePassParams* first = nullptr;
    forEachPassParams([&first](_3d::GCodePassParams& params) {
        if (first == nullptr)
            first = &params;
    });
    return first;
}

void GcodeObject::setStates(const slicer::VTStates& states)
{
    setStates(slicer::VTStates(states));
}

void GcodeObject::releaseStates()
{
    *mStates = slicer::VTStates();
}

void GcodeObject::setStates(slicer::VTStates&& states)
{
    *mStates = std::move(states);
    // The states are already stored by now, so an object without a mesh still takes them.
    const std::shared_ptr<_3d::Mesh<float>>& drawn = mesh();
    if (drawn == nullptr)
        return;
    if (!(drawn->range() == _3d::MeshRange{}))
        drawn->setRange(_3d::MeshRange{});
    // The old bounds belong to the old states, so they are dropped before the change is announced.
    drawn->invalidateBounds();
    drawn->changed(drawn.get());
}

void GcodeObject::setHighQualityRender(bool highQuality)
{
    if (_3d::GCodeTechnique* technique = gcodeTechnique())
        _3d::setHighQualityRender(*technique, highQuality);
}

void GcodeObject::setCoverModelMaxHeight(float height)
{
    if (mCoverModel != nullptr && mCoverModel->technique())
        mCoverModel->technique()->params().offer("MaxHeight", Any(height));
}

void GcodeObject::setColor(const glm::vec4& color)
{
    // Works on a copy so that the other stored colours, defaultColor among them, survive and
    // resetColor() can return to it.
    ProjectObjectColors stored = colors();
    stored.currentColor = color;
    setColors(stored);
}

void GcodeObject::resetColor()
{
    setColor(colors().defaultColor);
}

void GcodeObject::setLineScale(float) {}

} // namespace tarn::app
