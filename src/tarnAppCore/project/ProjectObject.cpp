/*
 * Builds and copies the nodes of the project tree, changes their state and moves them between
 * parents. The setters that emit propertyChanged return early on an unchanged value and store the
 * new one before emitting, so a listener reads the new state. Selection reaches the owning project
 * through a selectedChanged connection, which setObjectType adds or drops with the kind and
 * setParent moves along with the subtree. parentProject finds that project by walking up, so both
 * depend on the parent links as they stand at that moment.
 */
#include "tarnAppCore/project/ProjectObject.h"

#include "core/Assert.h"
#include "render/scene/AssetManager.h"
#include "render/scene/images/Image.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectSerialization.h"
#include "tarnAppCore/project/TreeThread.h"

namespace tarn::app {

namespace {

// setObjectType and selectable() share this test, so the wiring and the selectable state go by the
// same set of kinds.
bool selectableKind(ProjectObjectType type)
{
    return matchesKinds(type, SelectableKinds);
}

} // namespace

// The tagged constructor does the shared set-up; this one adds the colour. A virtual call made
// here runs this class's version even while a derived object is being built, so a class that
// colours itself takes the tagged constructor instead.
ProjectObject::ProjectObject() : ProjectObject(OwnTechnique{})
{
    resetColor();
}

ProjectObject::ProjectObject(OwnTechnique)
{
    setObjectType(ProjectObjectType::Object);
    finishConstruction();
    mColors.currentColor = mColors.defaultColor;
    // The shading image of the model passes, shared by every object; it is filled when the
    // program's assets are loaded.
    setTexture(AssetManager::get<_3d::Image>("MatCap"), 0);
}

ProjectObject::ProjectObject(const ProjectObject& other)
    : Model(other), mSelected(other.mSelected), mSelectEnabled(other.mSelectEnabled), mHighlighted(other.mHighlighted),
      mColors(other.mColors), mObjectType(other.mObjectType), mOutlineWidth(other.mOutlineWidth),
      mWireframeWidth(other.mWireframeWidth), mLineScale(other.mLineScale), mEnabled(other.mEnabled),
      mExpanded(other.mExpanded), mGeneratedPillar(other.mGeneratedPillar), mName(other.mName),
      mStrategy(other.mStrategy), mRole(other.mRole), mHead(other.mHead), mColorSetting(other.mColorSetting)
{
    setObjectType(other.mObjectType);
    finishConstruction();
    // The cloned technique may still draw the original's hover tint.
    if (other.mHoverColor)
        drawColor(mColors.currentColor);
}

void ProjectObject::finishConstruction()
{
    boundsChanged.connect<&ProjectObject::onBoundsChanged>(this);
}

// The order matters: detaching comes first, while the parent link still leads to the project to be
// told, and objectDeleted goes out while the members can still be read, which ProjectObjectGuard
// needs to keep the name. Derived parts are already destroyed by now, so listeners can rely only
// on what this class and Model hold.
ProjectObject::~ProjectObject()
{
    setParent(nullptr);
    objectDeleted(this);
    boundsChanged.disconnect<&ProjectObject::onBoundsChanged>(this);
}

ProjectObject* ProjectObject::clone() const
{
    return new ProjectObject(*this);
}

ProjectObject* ProjectObject::cloneWithoutChildren() const
{
    auto* copy = new ProjectObject();
    copyFields(*this, *copy);
    copy->setObjectType(mObjectType);
    return copy;
}

// Assigns the members directly instead of calling the setters: the target emits neither
// selectedChanged nor propertyChanged, and its selection wiring stays as it was.
void ProjectObject::copyFields(const ProjectObject& source, ProjectObject& target)
{
    Model::copyFields(source, target);
    target.mSelected = source.mSelected;
    target.mHighlighted = source.mHighlighted;
    target.mEnabled = source.mEnabled;
    target.mExpanded = source.mExpanded;
    target.mGeneratedPillar = source.mGeneratedPillar;
    target.mObjectType = source.mObjectType;
    target.mOutlineWidth = source.mOutlineWidth;
    target.mWireframeWidth = source.mWireframeWidth;
    target.mLineScale = source.mLineScale;
    target.mColors = source.mColors;
    target.mName = source.mName;
    target.mRole = source.mRole;
    target.mStrategy = source.mStrategy;
    target.mColorSetting = source.mColorSetting;
    // The hover tint is no part of the object: the target shows its own colour.
    target.mHoverColor.reset();
    if (source.mHoverColor)
        target.drawColor(target.ownColor());
}

// Touches the wiring only when the change crosses the border between selectable and other kinds;
// from one selectable kind to another the existing connection still fits. Without a project above,
// only the kind is stored, and setParent does the wiring later.
void ProjectObject::setObjectType(ProjectObjectType type)
{
    if (!onTreeThread("ProjectObject::setObjectType"))
        return;
    const ProjectObjectType old = mObjectType;
    mObjectType = type;
    if (!mSelectEnabled || selectableKind(old) == selectableKind(type))
        return;
    ProjectBase* project = nullptr;
    if (type == ProjectObjectType::Project)
        project = dynamic_cast<ProjectBase*>(this);
    else if (ProjectObject* up = parent())
        project = up->parentProject();
    if (project == nullptr)
        return;
    wireSelection(project, mSelectEnabled && selectableKind(type));
}

void ProjectObject::wireSelection(ProjectBase* project, bool connect)
{
    // A connection is removed by an equal delegate, so both branches use one built from the same
    // method and project.
    auto delegate = ObjectSignal::DelegateType::create<&ProjectBase::onSelectedChanged>(project);
    if (connect)
        selectedChanged.connect(std::move(delegate));
    else
        selectedChanged.disconnect(delegate);
}

void ProjectObject::setSelected(bool selected)
{
    if (!onTreeThread("ProjectObject::setSelected"))
        return;
    // setSelectedSilent makes this test too but gives no answer, so it is repeated here to keep
    // selectedChanged quiet when nothing changes.
    if (!mSelectEnabled || selected == mSelected)
        return;
    setSelectedSilent(selected);
    selectedChanged(this);
}

void ProjectObject::setSelectedSilent(bool selected)
{
    if (!onTreeThread("ProjectObject::setSelectedSilent"))
        return;
    if (!mSelectEnabled || selected == mSelected)
        return;
    mSelected = selected;
    updateRenderPasses();
}

void ProjectObject::setSelectEnabled(bool enabled)
{
    if (!onTreeThread("ProjectObject::setSelectEnabled") || enabled == mSelectEnabled)
        return;
    // Deselecting must come before the flag drops: setSelected ignores calls once mSelectEnabled
    // is false, and the object would stay selected.
    if (!enabled && mSelected)
        setSelected(false);
    mSelectEnabled = enabled;
}

bool ProjectObject::selectable() const
{
    return selectableKind(mObjectType) && mSelectEnabled;
}

void ProjectObject::setHighlighted(bool)
{
}

void ProjectObject::setEnabled(bool enabled)
{
    if (onTreeThread("ProjectObject::setEnabled"))
        mEnabled = enabled;
}

void ProjectObject::setExpanded(bool expanded)
{
    if (onTreeThread("ProjectObject::setExpanded"))
        mExpanded = expanded;
}

void ProjectObject::setName(const std::string& name)
{
    if (!onTreeThread("ProjectObject::setName") || name == mName)
        return;
    mName = name;
    propertyChanged(this, ProjectObjectProperty::Name);
}

// The role decides the passes and the factor on the colour, so the current colour goes through
// setRoleColor again although it is the same.
void ProjectObject::setRole(const std::string& role)
{
    if (!onTreeThread("ProjectObject::setRole") || role == mRole)
        return;
    mRole = role;
    updateRenderPasses();
    setRoleColor(mColors.currentColor);
    propertyChanged(this, ProjectObjectProperty::Role);
}

void ProjectObject::setStrategy(const std::string& strategy)
{
    if (!onTreeThread("ProjectObject::setStrategy") || strategy == mStrategy)
        return;
    mStrategy = strategy;
    propertyChanged(this, ProjectObjectProperty::Strategy);
}

void ProjectObject::setHead(int head)
{
    if (!onTreeThread("ProjectObject::setHead") || head == mHead)
        return;
    mHead = head;
    updateRenderPasses();
    propertyChanged(this, ProjectObjectProperty::Head);
}

void ProjectObject::setColorSetting(const std::string& colorSetting)
{
    if (onTreeThread("ProjectObject::setColorSetting"))
        mColorSetting = colorSetting;
}

// Only stores the colours: nothing is drawn here and no signal goes out.
void ProjectObject::setColors(const ProjectObjectColors& colors)
{
    if (onTreeThread("ProjectObject::setColors"))
        mColors = colors;
}

void ProjectObject::updatePropertiesFrom(const ProjectObject& source, ProjectObjectProperty flags)
{
    if (hasProperty(flags, ProjectObjectProperty::Name))
        setName(source.name());
}

// Hides Model::parent. A plain model above reads as null, so upward walks through this method end
// there.
ProjectObject* ProjectObject::parent() const
{
    return asProjectObject(Model::parent());
}

// The kind ends the walk and the cast only converts: an object marked Project that is no
// ProjectBase gives null, and the search does not go on to its parents.
ProjectBase* ProjectObject::parentProject() const
{
    for (const ProjectObject* object = this; object != nullptr; object = object->parent()) {
        if (object->mObjectType == ProjectObjectType::Project)
            return dynamic_cast<ProjectBase*>(const_cast<ProjectObject*>(object));
    }
    return nullptr;
}

void ProjectObject::setParent(Model* newParent)
{
    if (!onTreeThread("ProjectObject::setParent"))
        return;
    ProjectObject* oldParent = parent();
    if (static_cast<Model*>(oldParent) == newParent)
        return;
    // A cycle would leave the walks up and down the tree without an end.
    if (!TARN_ASSERT(newParent == nullptr || (newParent != this && !isAncestorOf(newParent)),
                     "an object cannot become a child of itself or of one of its descendants"))
        return;
    auto* target = asProjectObject(newParent);

    auto rewire = [this](ProjectBase* project, bool connect) {
        for_self_and_each([&](ProjectObject* object) {
            if (object->selectable())
                object->wireSelection(project, connect);
        });
    };
    if (oldParent != nullptr) {
        // Looked up before Model::setParent, while the walk still follows the old parent.
        if (ProjectBase* oldProject = parentProject())
            rewire(oldProject, false);
    }
    // The object is not attached yet, so the search starts at the new parent.
    ProjectBase* newProject = target != nullptr ? target->parentProject() : nullptr;
    if (newProject != nullptr)
        rewire(newProject, true);

    Model::setParent(newParent);

    // The project hears of the move once the tree has its new shape.
    if (newParent != nullptr) {
        if (newProject != nullptr)
            newProject->onProjectChanged(*this, oldParent, target);
    } else if (oldParent != nullptr) {
        // The object has no parent any more, so the walk starts at the old one.
        if (ProjectBase* project = oldParent->parentProject())
            project->onProjectChanged(*this, oldParent, nullptr);
    }
}

void ProjectObject::serializeTo(SerializerBase& serializer) const
{
    serializer.serialize(*this);
}

void ProjectObject::deserializeFrom(DeserializerBase& deserializer)
{
    deserializer.deserialize(*this);
}

} // namespace tarn::app
