#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/DynamicArray.h"
#include "core/InsertionOrderedSet.h"
#include "core/LazySignal.h"
#include "render/scene/Model.h"
#include "tarnAppCore/project/ProjectObjectType.h"
#include "tarnAppCore/settings/ProjectObjectColors.h"

namespace tarn {
template <typename T>
class MeshEdgePaths;
} // namespace tarn

namespace tarn::app {

class ProjectBase;
class ProjectObject;
class SerializerBase;
class DeserializerBase;

// A set of project objects. It iterates in insertion order, so whatever is built by walking a set
// (the children of a new group, undo records) comes out the same in every run.
using ProjectObjectSet = InsertionOrderedSet<ProjectObject*>;

// The node of every project tree: page projects and the project handler at the root, printer
// trays, references, groups, mesh objects, previews, surface selections, supports, contours and
// G-code objects. It is a model of the 3D scene with a kind, a name, a role, a strategy name, a
// colour-setting name, a print-head index, a colour set and a few flags, and it keeps its
// selection wired to the project that owns it: the nearest object of kind Project on its path to
// the root, itself included.
//
// Tree walks visit the project-object descendants depth first, each child's subtree before the
// child (post-order), in the order the children were attached; plain models are passed through.
// The tree belongs to the GUI thread: a mutator called from another thread logs a failed check and
// changes nothing.
class ProjectObject : public _3d::Model<float> {
public:
    using Model = _3d::Model<float>;
    using ObjectSignal = LazySignal<void(ProjectObject*)>;
    using PropertySignal = LazySignal<void(ProjectObject*, ProjectObjectProperty)>;

    ProjectObject();
    // The model part (with clones of the children), the flags, colours, kind, widths and named
    // properties; new signals, no parent, so no selection wiring until it is attached.
    ProjectObject(const ProjectObject& other);
    ProjectObject& operator=(const ProjectObject&) = delete;
    // Leaves the parent (reporting the removal to the owning project), emits objectDeleted, then
    // destroys the subtree; the children, whose parent is then no longer a project object,
    // report nothing.
    ~ProjectObject() override;

    // Re-parents, moving the selection wiring of the subtree from the old owning project to the
    // new one, and reports the move to the new project (or, when detached, to the project above
    // the old parent). Nothing happens for the current project-object parent; an object whose
    // parent is a plain model stays attached when asked to detach.
    void setParent(Model* parent) override;
    // A deep copy.
    ProjectObject* clone() const override;
    // A new object with this object's fields (head and select-enabled left at their defaults).
    ProjectObject* cloneWithoutChildren() const override;
    static void copyFields(const ProjectObject& source, ProjectObject& target);

    virtual void setSelected(bool selected);
    virtual void setSelectedSilent(bool selected);
    virtual void setHighlighted(bool highlighted);
    virtual void setColor(const glm::vec4& color);
    virtual void resetColor();
    // The colour drawn while the pointer is over the object, in place of its own colour, which
    // stays as it is: the tint lives only in the technique, so it is never saved, copied, pasted
    // or recorded by undo. Setting the object's colour meanwhile keeps the tint drawn.
    void setHoverColor(const glm::vec4& color);
    void clearHoverColor();
    const std::optional<glm::vec4>& hoverColor() const { return mHoverColor; }
    virtual void serializeTo(SerializerBase& serializer) const;
    virtual void deserializeFrom(DeserializerBase& deserializer);
    virtual void setLineScale(float scale);

    // The object a reference stands for (references override it); null for other objects.
    virtual ProjectObject* referredObject() const { return nullptr; }
    // Whether a reference's mirrored object was removed (references override it).
    virtual bool hasRemovedFlag() const { return false; }

    // Kind and flags.
    ProjectObjectType objectType() const { return mObjectType; }
    void setObjectType(ProjectObjectType type);
    bool selected() const { return mSelected; }
    bool selectEnabled() const { return mSelectEnabled; }
    void setSelectEnabled(bool enabled);
    bool selectable() const;
    bool highlighted() const { return mHighlighted; }
    bool enabled() const { return mEnabled; }
    void setEnabled(bool enabled);
    bool expanded() const { return mExpanded; }
    void setExpanded(bool expanded);
    // Made by the pillar tool, which replaces the pillars it made (and only those) on every run.
    bool generatedPillar() const { return mGeneratedPillar; }
    void setGeneratedPillar(bool generated) { mGeneratedPillar = generated; }

    // Named properties; the setters emit propertyChanged only when the value changes.
    const std::string& name() const { return mName; }
    void setName(const std::string& name);
    const std::string& role() const { return mRole; }
    void setRole(const std::string& role);
    const std::string& strategy() const { return mStrategy; }
    void setStrategy(const std::string& strategy);
    int head() const { return mHead; }
    void setHead(int head);
    const std::string& colorSetting() const { return mColorSetting; }
    void setColorSetting(const std::string& colorSetting);
    const ProjectObjectColors& colors() const { return mColors; }
    void setColors(const ProjectObjectColors& colors);
    // Takes the name when the flags hold Name; every other flag is ignored.
    void updatePropertiesFrom(const ProjectObject& source, ProjectObjectProperty flags);

    // The parent when it is a project object, else null.
    ProjectObject* parent() const;
    // The model as a project object, or null when it is a plain model. Plain project objects,
    // by far the most common nodes, are recognised without a full dynamic cast.
    static ProjectObject* asProjectObject(Model* model)
    {
        if (model == nullptr)
            return nullptr;
        if (typeid(*model) == typeid(ProjectObject))
            return static_cast<ProjectObject*>(model);
        return dynamic_cast<ProjectObject*>(model);
    }
    // The owning project: the nearest page project (or handler) on the path to the root, this
    // object included; null when the walk up meets none.
    ProjectBase* parentProject() const;

    // Walks; f receives each visited project object.
    template <typename F>
    void for_each(F&& f) const
    {
        walkObjects(this, f);
    }
    // Ends the whole walk as soon as f returns false; answers false then.
    template <typename F>
    bool for_each_while(F&& f) const
    {
        return walkObjectsWhile(this, f);
    }
    template <typename F>
    void for_self_and_each(F&& f) const
    {
        walkObjects(this, f);
        f(const_cast<ProjectObject*>(this));
    }
    template <typename F>
    bool for_self_and_each_while(F&& f) const
    {
        return walkObjectsWhile(this, f) && f(const_cast<ProjectObject*>(this));
    }
    template <typename F>
    void for_each_child(F&& f) const
    {
        for (auto it = children().begin(); it != children().end();) {
            auto* child = asProjectObject(*it++);
            if (child != nullptr)
                f(child);
        }
    }

    // Tree queries. Kind arguments are masks; withSelf includes this object where it matches.
    std::vector<ProjectObject*> flatten() const;
    std::vector<ProjectObject*> objectsOfType(ProjectObjectType kinds, bool withSelf) const;
    // The same objects as pointers of type P, converted without a check: the mask alone decides.
    template <typename P>
    DynamicArray<P> objectsOfType(ProjectObjectType kinds, bool withSelf) const
    {
        DynamicArray<P> result;
        for (ProjectObject* object : objectsOfType(kinds, withSelf))
            result.push_back(static_cast<P>(object));
        return result;
    }
    std::vector<ProjectObject*> childObjectsOfType(ProjectObjectType kinds, bool withSelf) const;
    bool hasChildOfType(ProjectObjectType kinds, bool withSelf) const;
    // Stops at the first match.
    bool hasObjectOfType(ProjectObjectType kinds, bool withSelf) const;
    std::size_t numChildrenOfType(ProjectObjectType kinds, bool withSelf) const;
    std::size_t numObjectsOfType(ProjectObjectType kinds, bool withSelf) const;
    // Nearest first, while the parents are project objects.
    std::vector<ProjectObject*> pathToRoot(bool withSelf) const;
    std::vector<ProjectObject*> siblings() const;
    DynamicArray<ProjectObject*> pathToRootAndSiblings(bool withSelf) const;
    // The object (when asked) and its ancestors below the nearest project, then its parent's
    // project-object children (all when asked, else all but the object): the names an object's
    // name must not repeat.
    static DynamicArray<ProjectObject*> pathToParentProjectAndSiblings(const ProjectObject* object, bool withSelf);
    std::size_t numParents() const;
    bool hasChild(const ProjectObject* object) const;
    bool hasObject(const ProjectObject* object) const;
    bool hasInSubTree(const ProjectObject* object) const;
    bool hasInPathToRoot(const ProjectObject* object, bool withSelf) const;
    // The first match in walk order, this object last.
    ProjectObject* find(const std::string& name) const;
    ProjectObject* findInSubTree(const std::string& name) const;
    ProjectObject* find(std::uint32_t id) const;
    // Not available: they log a failed check and answer null.
    ProjectObject* findInSubForest(std::uint32_t id) const;
    ProjectObject* findInSubForest(const std::string& name) const;
    ProjectObject* firstParentOfType(ProjectObjectType kinds) const;
    ProjectObject* topParentNotOfType(ProjectObjectType kinds) const;
    // No direct child matches Contour: an object with open contours is not printable.
    bool printable() const;

    // Per component, the lowest world coordinate of each mesh's extreme vertex against the
    // direction, over this object and its descendants; the largest float where no mesh counts.
    glm::vec3 absClosestPoint(const glm::vec3& direction) const;
    // Moves the object along the up axis (y) so that its lowest mesh point lies at the height;
    // with a position, x and z become the position's. Nothing happens without a mesh.
    void dropToBed(const glm::vec3* position, float height);

    // The lowest project object whose subtree holds every member (null when none does). The set
    // must not be empty.
    static ProjectObject* commonParent(const ProjectObjectSet& objects);
    // A phantom copy of the common parent keeping only the selected part of its subtree, attached
    // beside it (or under it) and named with the prefix.
    static ProjectObject* cloneCommonParent(const ProjectObjectSet& objects, const std::string& prefix);
    // Destroys every descendant whose name begins with the prefix; true when it destroyed any.
    bool eraseWithPrefix(const std::string& prefix);

    // One line per project object of the subtree, pre-order: indent blanks, the name, "\n"; one
    // blank more per level.
    static std::string dumpTree(const ProjectObject* object, int indent);

    // Open contours. detectContours replaces the object's contour children (and the container that
    // switches them when there are more than 20) by one contour per boundary loop of its graph
    // mesh, numbered when there are several; setContours replaces the contours by the given
    // loops; hideContoursOverLimit hides the container, and with it the contours, of an object
    // with more than 100 contours.
    void detectContours();
    void setContours(const MeshEdgePaths<float>& paths);
    void hideContoursOverLimit();

    // The look (render passes and their parameters) from the role and the selection.
    void updateRenderPasses();
    // "SecondaryColor" for all passes: the colour scaled by the role's factor, alpha halved too.
    void setRoleColor(const glm::vec4& color);
    void setShowWireframe(bool on);
    void onBoundsChanged(Model* model);

    float lineScale() const { return mLineScale; }

    ObjectSignal objectDeleted;
    ObjectSignal selectedChanged;
    PropertySignal propertyChanged;

protected:
    // For an object that gives itself a technique of its own and its colour at once: the default
    // technique it replaces is not coloured first.
    struct OwnTechnique {};
    explicit ProjectObject(OwnTechnique);

    // Draws the colour with the technique's passes (the stored colours stay as they are).
    virtual void drawColor(const glm::vec4& color);
    // The colour the object shows without a hover tint: its current colour.
    virtual glm::vec4 ownColor() const { return mColors.currentColor; }
    // The colour to draw: the hover tint while there is one, else the own colour.
    glm::vec4 shownColor() const { return mHoverColor.value_or(ownColor()); }

    bool mSelected = false;
    bool mSelectEnabled = true;
    bool mHighlighted = false;
    ProjectObjectColors mColors;
    ProjectObjectType mObjectType = ProjectObjectType::Object;
    float mOutlineWidth = 10.0f;
    float mWireframeWidth = 2.0f;
    float mLineScale = 1.0f;
    bool mEnabled = true;
    bool mExpanded = false;
    bool mGeneratedPillar = false;
    std::string mName;
    std::string mStrategy;
    std::string mRole;
    int mHead = -1;
    std::string mColorSetting = "Default";
    // Never copied: a copy shows its own colour.
    std::optional<glm::vec4> mHoverColor;

private:
    template <typename F>
    static void walkObjects(const Model* model, F& f)
    {
        for (auto it = model->children().begin(); it != model->children().end();) {
            Model* child = *it++;
            walkObjects(child, f);
            if (auto* object = asProjectObject(child))
                f(object);
        }
    }

    template <typename F>
    static bool walkObjectsWhile(const Model* model, F& f)
    {
        for (auto it = model->children().begin(); it != model->children().end();) {
            Model* child = *it++;
            if (!walkObjectsWhile(child, f))
                return false;
            if (auto* object = asProjectObject(child); object != nullptr && !f(object))
                return false;
        }
        return true;
    }

    void wireSelection(ProjectBase* project, bool connect);
    void finishConstruction();
};

} // namespace tarn::app
