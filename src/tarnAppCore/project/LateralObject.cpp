/*
 * Keeps a wall preview in step with the surface selection it belongs to. setSelectionObject()
 * copies the boundary halfedges into the lateral mesh and connects to the selection's signals;
 * from then on transform changes are copied into the mesh, and deletion empties it. The selection
 * is held as a plain pointer, so the connections made by follow() must end before that pointer is
 * changed or either object goes away.
 */
#include "tarnAppCore/project/LateralObject.h"

#include "render/scene/AssetManager.h"
#include "render/scene/techniques/GeneralTechnique.h"
#include "render/scene/techniques/ModelPasses.h"
#include "tarnAppCore/project/LateralMesh.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/SurfaceSelectionMesh.h"

namespace tarn::app {

namespace {

using LateralTechnique = _3d::GeneralTechnique<_3d::BiasedTransparentModelPass>;

// The alpha of 0.5 lets the model show through the walls in the transparent pass.
const glm::vec4 lateralColor(0.5f, 1.0f, 1.0f, 0.5f);

} // namespace

LateralObject::LateralObject(SelectionObject* selection) : mLateralMesh(std::make_shared<_3d::LateralMesh<float>>())
{
    setName("New Cylindric Selection");
    setObjectType(ProjectObjectType::PhantomObject);
    setSelectionObject(selection);
    setMesh(mLateralMesh);
    auto technique = AssetManager::create<LateralTechnique>();
    technique->params().offer("Color", Any(lateralColor));
    setTechnique(technique);
}

LateralObject::~LateralObject()
{
    // Ends the connections while the object still exists; otherwise a later signal would call into
    // a destroyed preview.
    follow(false);
}

_3d::AttachedMesh<float>* LateralObject::attachedMesh() const
{
    return mLateralMesh.get();
}

void LateralObject::follow(bool on)
{
    // Acts on the current mSelection, so it is called with false before that pointer changes and
    // with true after. In the constructor the first call finds null and does nothing.
    if (mSelection == nullptr)
        return;
    if (on) {
        mSelection->transformChanged.connect<&LateralObject::onSelectionTransformChanged>(this);
        mSelection->objectDeleted.connect<&LateralObject::onSelectionDeleted>(this);
    } else {
        mSelection->transformChanged.disconnect<&LateralObject::onSelectionTransformChanged>(this);
        mSelection->objectDeleted.disconnect<&LateralObject::onSelectionDeleted>(this);
    }
}

void LateralObject::notifyMesh()
{
    // The cached bounds are dropped before the signal goes out, so that a listener asking for them
    // gets values for the new quads.
    mLateralMesh->invalidateBounds();
    mLateralMesh->changed(mLateralMesh.get());
}

void LateralObject::setSelectionObject(SelectionObject* selection)
{
    if (selection == mSelection)
        return;
    follow(false);
    mSelection = selection;
    if (selection == nullptr) {
        setParent(nullptr);
        mLateralMesh->clear();
        return;
    }
    setParent(selection->Model::parent());
    const auto& front = selection->selectionMesh()->patch().mFront;
    mLateralMesh->mHalfedges.assign(front.begin(), front.end());
    mLateralMesh->resetSelectionTransform();
    notifyMesh();
    follow(true);
}

void LateralObject::onSelectionTransformChanged(Model* selection)
{
    mLateralMesh->mSelectionTransform.setRotationAndScale(selection->transform().rotationAndScale());
    mLateralMesh->mSelectionTransform.setTranslation(selection->transform().translation());
    notifyMesh();
}

void LateralObject::onSelectionDeleted(ProjectObject*)
{
    // Must precede the null assignment, which would turn follow() into a no-op. The parent is left
    // as it is, unlike when a null selection is set.
    follow(false);
    mSelection = nullptr;
    mLateralMesh->clear();
}

void LateralObject::clear()
{
    mLateralMesh->clear();
}

} // namespace tarn::app
