/*
 * Answers questions about the project tree: which objects of a kind lie below, beside or above an
 * object, and which one has a given name or id. Downward queries run callbacks through the
 * for_each family, and upward ones follow parent() until it is null. Most of them only read the
 * tree and return non-owning pointers, which go stale once an object is deleted.
 * cloneCommonParent() and eraseWithPrefix() do change it, and both walk a list taken by flatten()
 * so that deleting does not disturb a running traversal.
 */
#include <string_view>

#include "core/Assert.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/TreeThread.h"

namespace tarn::app {

// Lists the objects below this one, without the object itself, children before their parents.
// cloneCommonParent() and eraseWithPrefix() delete while walking the list and depend on that
// order.
std::vector<ProjectObject*> ProjectObject::flatten() const
{
    std::vector<ProjectObject*> result;
    for_each([&](ProjectObject* object) { result.push_back(object); });
    return result;
}

// Searches the whole subtree; childObjectsOfType() looks one level down only. With withSelf, a
// matching object comes first in the result, ahead of its descendants.
std::vector<ProjectObject*> ProjectObject::objectsOfType(ProjectObjectType kinds, bool withSelf) const
{
    std::vector<ProjectObject*> result;
    if (withSelf && matchesKinds(mObjectType, kinds))
        result.push_back(const_cast<ProjectObject*>(this));
    for_each([&](ProjectObject* object) {
        if (matchesKinds(object->mObjectType, kinds))
            result.push_back(object);
    });
    return result;
}

std::vector<ProjectObject*> ProjectObject::childObjectsOfType(ProjectObjectType kinds, bool withSelf) const
{
    std::vector<ProjectObject*> result;
    if (withSelf && matchesKinds(mObjectType, kinds))
        result.push_back(const_cast<ProjectObject*>(this));
    for_each_child([&](ProjectObject* child) {
        if (matchesKinds(child->mObjectType, kinds))
            result.push_back(child);
    });
    return result;
}

bool ProjectObject::hasChildOfType(ProjectObjectType kinds, bool withSelf) const
{
    if (withSelf && matchesKinds(mObjectType, kinds))
        return true;
    bool found = false;
    // The child walk has no early exit, so once a match is found the remaining children are
    // visited without being compared.
    for_each_child([&](ProjectObject* child) { found = found || matchesKinds(child->mObjectType, kinds); });
    return found;
}

bool ProjectObject::hasObjectOfType(ProjectObjectType kinds, bool withSelf) const
{
    if (withSelf && matchesKinds(mObjectType, kinds))
        return true;
    // The callback returns true to go on, so the walk ends at the first match. for_each_while()
    // then reports that it was cut short, and the negation turns this into "found".
    return !for_each_while([&](ProjectObject* object) { return !matchesKinds(object->mObjectType, kinds); });
}

std::size_t ProjectObject::numChildrenOfType(ProjectObjectType kinds, bool withSelf) const
{
    std::size_t count = withSelf && matchesKinds(mObjectType, kinds) ? 1 : 0;
    for_each_child([&](ProjectObject* child) { count += matchesKinds(child->mObjectType, kinds) ? 1 : 0; });
    return count;
}

std::size_t ProjectObject::numObjectsOfType(ProjectObjectType kinds, bool withSelf) const
{
    std::size_t count = withSelf && matchesKinds(mObjectType, kinds) ? 1 : 0;
    for_each([&](ProjectObject* object) { count += matchesKinds(object->mObjectType, kinds) ? 1 : 0; });
    return count;
}

// The order is from the nearest ancestor up to the root, with the object itself in front when
// withSelf is set.
std::vector<ProjectObject*> ProjectObject::pathToRoot(bool withSelf) const
{
    std::vector<ProjectObject*> result;
    if (withSelf)
        result.push_back(const_cast<ProjectObject*>(this));
    for (ProjectObject* up = parent(); up != nullptr; up = up->parent())
        result.push_back(up);
    return result;
}

std::vector<ProjectObject*> ProjectObject::siblings() const
{
    std::vector<ProjectObject*> result;
    // A root has no parent and therefore no siblings; the result is then empty.
    if (ProjectObject* up = parent()) {
        up->for_each_child([&](ProjectObject* child) {
            if (child != this)
                result.push_back(child);
        });
    }
    return result;
}

DynamicArray<ProjectObject*> ProjectObject::pathToRootAndSiblings(bool withSelf) const
{
    DynamicArray<ProjectObject*> result;
    ProjectObject* up = parent();
    // For a root the result is empty even with withSelf, because the object is only added as one
    // of its parent's children.
    if (up == nullptr)
        return result;
    for (ProjectObject* ancestor = up; ancestor != nullptr; ancestor = ancestor->parent())
        result.push_back(ancestor);
    up->for_each_child([&](ProjectObject* child) {
        if (withSelf || child != this)
            result.push_back(child);
    });
    return result;
}

DynamicArray<ProjectObject*> ProjectObject::pathToParentProjectAndSiblings(const ProjectObject* object, bool withSelf)
{
    DynamicArray<ProjectObject*> result;
    if (object == nullptr)
        return result;
    // A project is itself the end of the path, so the climb is skipped for it. For other objects
    // the climb stops below the nearest project, which is left out.
    if (object->mObjectType != ProjectObjectType::Project) {
        if (withSelf)
            result.push_back(const_cast<ProjectObject*>(object));
        for (ProjectObject* up = object->parent(); up != nullptr && up->mObjectType != ProjectObjectType::Project;
             up = up->parent())
            result.push_back(up);
    }
    if (ProjectObject* up = object->parent()) {
        up->for_each_child([&](ProjectObject* child) {
            if (withSelf || child != object)
                result.push_back(child);
        });
    }
    return result;
}

// This is the depth in the tree: 0 for a root, 2 for a member of a group that lies directly in a
// root project.
std::size_t ProjectObject::numParents() const
{
    std::size_t count = 0;
    for (ProjectObject* up = parent(); up != nullptr; up = up->parent())
        ++count;
    return count;
}

bool ProjectObject::hasChild(const ProjectObject* object) const
{
    // Asks the other object for its parent instead of walking the children, so the cost does not
    // grow with their number.
    return object != nullptr && object != this && object->Model::parent() == this;
}

bool ProjectObject::hasObject(const ProjectObject* object) const
{
    return object != nullptr && isAncestorOf(object);
}

bool ProjectObject::hasInSubTree(const ProjectObject* object) const
{
    // Null gives false: it never equals this, and hasObject() rejects it.
    return object == this || hasObject(object);
}

bool ProjectObject::hasInPathToRoot(const ProjectObject* object, bool withSelf) const
{
    if (object == nullptr)
        return false;
    if (withSelf && object == this)
        return true;
    for (ProjectObject* up = parent(); up != nullptr; up = up->parent())
        if (up == object)
            return true;
    return false;
}

// Tests this object too and stops at the first match. When several objects share the name, the one
// met first in the traversal is returned; null means no match.
ProjectObject* ProjectObject::find(const std::string& name) const
{
    ProjectObject* found = nullptr;
    for_self_and_each_while([&](ProjectObject* object) {
        if (object->mName == name)
            found = object;
        return found == nullptr;
    });
    return found;
}

ProjectObject* ProjectObject::findInSubTree(const std::string& name) const
{
    return find(name);
}

ProjectObject* ProjectObject::find(std::uint32_t id) const
{
    ProjectObject* found = nullptr;
    for_self_and_each_while([&](ProjectObject* object) {
        if (object->uid() == id)
            found = object;
        return found == nullptr;
    });
    return found;
}

ProjectObject* ProjectObject::findInSubForest(std::uint32_t) const
{
    reportAssertion("false");
    return nullptr;
}

ProjectObject* ProjectObject::findInSubForest(const std::string&) const
{
    reportAssertion("false");
    return nullptr;
}

ProjectObject* ProjectObject::firstParentOfType(ProjectObjectType kinds) const
{
    // Starts at the object itself, so an object that already matches is returned rather than one
    // of its parents.
    for (const ProjectObject* object = this; object != nullptr; object = object->parent())
        if (matchesKinds(object->mObjectType, kinds))
            return const_cast<ProjectObject*>(object);
    return nullptr;
}

// Returns the last object on the way up before the first ancestor of the given kinds. In Project >
// Group > Object, asking from Object with Project gives Group. The object's own kind is not
// tested, and the result is null when no ancestor matches.
ProjectObject* ProjectObject::topParentNotOfType(ProjectObjectType kinds) const
{
    const ProjectObject* object = this;
    while (true) {
        ProjectObject* up = object->parent();
        if (up == nullptr)
            return nullptr;
        if (matchesKinds(up->mObjectType, kinds))
            return const_cast<ProjectObject*>(object);
        object = up;
    }
}

bool ProjectObject::printable() const
{
    // Only direct children count; a contour deeper in the subtree does not make the object
    // unprintable.
    return !hasChildOfType(ProjectObjectType::Contour, false);
}

ProjectObject* ProjectObject::commonParent(const ProjectObjectSet& objects)
{
    // The assertion's result is also the guard that keeps front() from being called on an empty
    // set.
    if (!TARN_ASSERT(!objects.empty(), "the common parent of no object"))
        return nullptr;
    // Climbs from the first member, so the first candidate that holds all members is the lowest
    // one. A candidate holds itself: for one object the answer is that object, and for a parent
    // and its child it is the parent. Members of separate trees give null.
    for (ProjectObject* candidate = objects.front(); candidate != nullptr; candidate = candidate->parent()) {
        bool holdsAll = true;
        for (ProjectObject* member : objects) {
            if (!candidate->hasInSubTree(member)) {
                holdsAll = false;
                break;
            }
        }
        if (holdsAll)
            return candidate;
    }
    return nullptr;
}

// Clones the common parent's whole subtree, then thins the copy out: selected, selectable
// descendants become phantoms in the common parent's colour and the others are deleted. The result
// is placed in the tree beside the original.
ProjectObject* ProjectObject::cloneCommonParent(const ProjectObjectSet& objects, const std::string& prefix)
{
    ProjectObject* common = commonParent(objects);
    if (common == nullptr)
        return nullptr;
    const glm::vec4 color = common->colors().currentColor;
    auto makePhantom = [&](ProjectObject* object) {
        object->setObjectType(object->objectType() == ProjectObjectType::Group ? ProjectObjectType::PhantomGroup
                                                                               : ProjectObjectType::PhantomObject);
        object->setSelected(false);
        object->setColor(color);
    };
    ProjectObject* copy = common->clone();
    // The top of the copy becomes a phantom whether it was selected or not; the loop below does
    // not meet it, as flatten() leaves it out.
    makePhantom(copy);
    // Post-order: a node is met after everything below it, so destroying it never frees a node
    // still to come.
    for (ProjectObject* object : copy->flatten()) {
        // The selection carried by the clone decides what stays, so it must be read before
        // makePhantom() clears it.
        if (object->selectable() && object->selected())
            makePhantom(object);
        else
            delete object;
    }
    if (ProjectObject* up = common->parent()) {
        const std::string copiedName = copy->name();
        copy->setParent(up);
        copy->setName(prefix + copiedName);
    } else {
        // A common parent that is a root has no level beside it, so the copy goes below the
        // original instead.
        copy->setParent(common);
        copy->setName(prefix + "Cloned Auto-Group");
    }
    return copy;
}

bool ProjectObject::eraseWithPrefix(const std::string& prefix)
{
    if (!onTreeThread("ProjectObject::eraseWithPrefix"))
        return false;
    bool erased = false;
    // The list is complete before the first deletion, and children come before their parents, so
    // no entry is freed before its turn. An empty prefix matches every name and deletes everything
    // listed.
    for (ProjectObject* object : flatten()) {
        if (std::string_view(object->mName).substr(0, prefix.size()) == prefix && object->mName.size() >= prefix.size()) {
            delete object;
            erased = true;
        }
    }
    return erased;
}

// Writes one line per object, parents before children, with one more space for each level. A
// negative indent prints as none but still counts upward: from -1, the object and its children
// have no spaces and the grandchildren have one.
std::string ProjectObject::dumpTree(const ProjectObject* object, int indent)
{
    if (object == nullptr)
        return {};
    std::string text(static_cast<std::size_t>(indent < 0 ? 0 : indent), ' ');
    text += object->mName;
    text += '\n';
    object->for_each_child([&](ProjectObject* child) { text += dumpTree(child, indent + 1); });
    return text;
}

} // namespace tarn::app
