#include "tarnAppCore/project/ProjectBase.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "tarnAppCore/project/MoveUndoOperation.h"
#include "tarnAppCore/project/ObjectNameGenerator.h"
#include "tarnAppCore/project/ProjectSerialization.h"
#include "tarnAppCore/project/TreeThread.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

ProjectBase::ProjectBase(ProjectType type) : mProjectType(type)
{
    setName("New Project");
    setObjectType(ProjectObjectType::Project);
    setStrategy("");
}

ProjectBase::ProjectBase(const ProjectBase& other)
    : ProjectObject(other), mProjectType(other.mProjectType), mPath(other.mPath), mNameResolvingEnabled(true)
{
}

ProjectBase::~ProjectBase() = default;

ProjectBase* ProjectBase::clone() const
{
    return new ProjectBase(*this);
}

void ProjectBase::serializeTo(SerializerBase& serializer) const
{
    serializer.serialize(static_cast<const ProjectObject&>(*this));
}

void ProjectBase::deserializeFrom(DeserializerBase& deserializer)
{
    deserializer.deserialize(static_cast<ProjectObject&>(*this));
}

void ProjectBase::onSelectedChanged(ProjectObject* object)
{
    if (object != nullptr)
        mSelectionChanged(*this, *object);
}

namespace {

// Contours held by a contour container keep the names their container gives them; a reference
// shows the name of the design object it stands for, as do its copies beside it.
bool keepsItsName(const ProjectObject& object)
{
    if (object.objectType() == ProjectObjectType::Reference && object.referredObject() != nullptr)
        return true;
    if (object.objectType() != ProjectObjectType::Contour)
        return false;
    const ProjectObject* up = object.parent();
    if (up == nullptr)
        return false;
    if (up->objectType() == ProjectObjectType::ContourContainer)
        return true;
    bool holdsContainer = false;
    up->for_each_child([&](ProjectObject* child) {
        holdsContainer = holdsContainer || child->objectType() == ProjectObjectType::ContourContainer;
    });
    return holdsContainer;
}

// Tells, for the members of a subtree that was attached, whether a name repeats one of the names
// it must not repeat: those of its ancestors below the project and of its siblings (the name
// generator's neighbourhood). The names around each parent are counted once, so a subtree of many
// siblings is checked in linear time and only a clash goes to the name generator. A rename
// empties the index: the renamed object, and whoever follows its name, changed what was counted.
class NameClashIndex {
public:
    bool clashes(const ProjectObject& member)
    {
        const ProjectObject* up = member.parent();
        if (up == nullptr)
            return false;
        const Neighbourhood& around = neighbourhoodOf(*up);
        const std::string_view name = member.name();
        if (member.objectType() != ProjectObjectType::Project && around.ancestors.count(name) != 0)
            return true;
        // The member is one of the counted children itself.
        const auto sibling = around.children.find(name);
        return sibling != around.children.end() && sibling->second > 1;
    }

    void clear() { mNeighbourhoods.clear(); }

private:
    struct Neighbourhood {
        std::unordered_map<std::string_view, std::size_t> children;
        std::unordered_set<std::string_view> ancestors;
    };

    const Neighbourhood& neighbourhoodOf(const ProjectObject& parent)
    {
        const auto [found, added] = mNeighbourhoods.try_emplace(&parent);
        Neighbourhood& around = found->second;
        if (!added)
            return around;
        parent.for_each_child([&](ProjectObject* child) { ++around.children[child->name()]; });
        for (const ProjectObject* up = &parent; up != nullptr && up->objectType() != ProjectObjectType::Project;
             up = up->parent())
            around.ancestors.insert(up->name());
        return around;
    }

    std::unordered_map<const ProjectObject*, Neighbourhood> mNeighbourhoods;
};

} // namespace

void ProjectBase::onProjectChanged(ProjectObject& object, ProjectObject* oldParent, ProjectObject* newParent)
{
    if (mNameResolvingEnabled && newParent != nullptr && newParent != oldParent) {
        NameClashIndex index;
        object.for_self_and_each([&](ProjectObject* member) {
            if (keepsItsName(*member) || !index.clashes(*member))
                return;
            const std::string resolved = ObjectNameGenerator::resolveName(*member);
            if (resolved == member->name())
                return;
            member->setName(resolved);
            index.clear();
        });
    }
    mProjectChanged(*this, object, oldParent, newParent);
    if (object.selected())
        mSelectionChanged(*this, object);
}

void ProjectBase::clear()
{
    if (!onTreeThread("ProjectBase::clear"))
        return;
    std::vector<ProjectObject*> tops;
    for_each_child([&](ProjectObject* child) { tops.push_back(child); });
    for (ProjectObject* top : tops) {
        for (ProjectObject* below : top->flatten())
            delete below;
        delete top;
    }
    mPath.clear();
    mNameResolvingEnabled = true;
    onProjectChanged(*this, nullptr, nullptr);
}

ProjectObject* ProjectBase::findSuitableParentInTree(const ProjectObjectSet&, ProjectObject* target)
{
    for (ProjectObject* node = target; node != nullptr; node = node->parent())
        if (static_cast<std::uint64_t>(node->objectType()) < 32)
            return node;
    return this;
}

ProjectObject* ProjectBase::findSuitableParentInTree(ProjectObject* object, ProjectObject* target)
{
    ProjectObjectSet objects;
    if (object != nullptr)
        objects.insert(object);
    return findSuitableParentInTree(objects, target);
}

void ProjectBase::addObjects(const ProjectObjectSet& objects, ProjectObject* parent)
{
    for (ProjectObject* object : objects)
        object->setParent(parent);
}

void ProjectBase::deleteObjects(const ProjectObjectSet& objects, UndoOperationGroup* group)
{
    if (!onTreeThread("ProjectBase::deleteObjects"))
        return;
    for (ProjectObject* object : objects) {
        if (group != nullptr)
            group->push_back(new MoveUndoOperation(object, object->parent(), nullptr, false));
        object->setParent(nullptr);
    }
    removeEmptyGroups(group);
    if (group == nullptr) {
        for (ProjectObject* object : objects)
            delete object;
    }
}

} // namespace tarn::app
