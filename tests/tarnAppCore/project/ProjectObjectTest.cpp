/*
 * Checks the project object on its own and inside small trees: kinds and masks, selection wiring,
 * property signals, copies, tree queries, deletion, dropping to the bed, the thread rule and the
 * look given by role and colour. The tests build trees with raw pointers that their parents own,
 * act on them, and compare logged signals or walked names with the expected lists. Order matters
 * in those lists, since signals are recorded as they arrive and walks follow the order of
 * attachment. The look tests read the passes of the technique by position, so they depend on the
 * table of pass positions further down.
 */
#include <thread>

#include "ProjectTestSupport.h"
#include "render/scene/AssetManager.h"
#include "render/scene/animations/Animation.h"
#include "render/scene/images/Image.h"
#include "render/scene/techniques/ModelTechnique.h"
#include "tarnAppCore/project/ProjectObjectRole.h"

namespace tarn::test {
namespace {

using app::AllKinds;
using app::ProjectObjectProperty;

struct PropertyLog {
    // Flags are kept as plain integers, so the test can compare them with a list of numbers.
    void onProperty(ProjectObject*, ProjectObjectProperty property) { properties.push_back(int(property)); }
    // Stores the name at the time of the signal and not the new state, so selecting and
    // deselecting leave the same entry.
    void onSelected(ProjectObject* object) { selected.push_back(object->name()); }
    std::vector<int> properties;
    std::vector<std::string> selected;
};

TEST(ProjectObjectKinds, MasksMatchKindsWithoutBitsOutsideThem)
{
    struct Case {
        ProjectObjectType kind;
        ProjectObjectType mask;
        bool matches;
    };
    // A kind matches when it has no bits outside the mask. None has no bits at all, so it matches
    // even the empty mask, while Object against Group alone fails because its own bit is not
    // covered.
    const Case cases[] = {
        {ProjectObjectType::None, ProjectObjectType::Contour, true},
        {ProjectObjectType::None, ProjectObjectType::None, true},
        {ProjectObjectType::Object, ProjectObjectType::Object | ProjectObjectType::Group, true},
        {ProjectObjectType::Object, ProjectObjectType::Group, false},
        {ProjectObjectType::GCode, AllKinds, true},
        {ProjectObjectType::Gizmo, app::SelectableKinds, false},
        {ProjectObjectType::SupportArea, app::SelectableKinds, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::matchesKinds(c.kind, c.mask), c.matches) << int(c.kind) << " in " << std::uint64_t(c.mask);
    // The text lookup falls back to "UNKNOWN" instead of failing, for a named kind as well as for
    // a bare number.
    EXPECT_STREQ(app::ProjectObjectTypeToString(ProjectObjectType::ContourContainer), "UNKNOWN");
    EXPECT_STREQ(app::ProjectObjectTypeToString(ProjectObjectType(3)), "UNKNOWN");
    EXPECT_STREQ(app::ProjectObjectTypeToString(ProjectObjectType::PhantomGroup), "PhantomGroup");

    // An object of kind None counts as a contour child: it makes its parent unprintable.
    ProjectObject parent;
    makeObject("mesh", &parent);
    EXPECT_TRUE(parent.printable());
    makeObject("odd", &parent, ProjectObjectType::None);
    EXPECT_EQ(parent.numChildrenOfType(ProjectObjectType::Contour, false), 1u);
    EXPECT_FALSE(parent.printable());
}

TEST(ProjectObjectWiring, SelectionFollowsKindChangesAndReparenting)
{
    ProjectBase page(0);
    ProjectBase other(1);
    // The logs are declared after the pages, so they are destroyed first and each one's page is
    // still alive at that moment.
    ProjectLog pageLog(page);
    ProjectLog otherLog(other);
    ProjectObject* object = makeObject("object", &page);

    object->setSelected(true);
    EXPECT_EQ(pageLog.selections, std::vector<std::string>{"object"});

    // The kind changes while the object is selected. The following deselection goes unheard, so
    // the log stays at one entry until the object is selectable again and is selected once more.
    object->setObjectType(ProjectObjectType::PhantomObject);
    object->setSelected(false);
    EXPECT_EQ(pageLog.selections.size(), 1u) << "a phantom is not wired to its project";
    object->setObjectType(ProjectObjectType::Object);
    object->setSelected(true);
    EXPECT_EQ(pageLog.selections.size(), 2u) << "back to a selectable kind, wired again";

    // Still selected at this point, so moving it counts as a selection at the new project. The
    // deselection that follows makes the second entry there, and the old page stays at two.
    object->setParent(&other);
    object->setSelected(false);
    EXPECT_EQ(pageLog.selections.size(), 2u);
    EXPECT_EQ(otherLog.selections, (std::vector<std::string>{"object", "object"}))
        << "entering selected, then the deselection, both at the new project";

    // Under a parent that lies in no project the wiring goes and nothing is reported.
    ProjectObject loose;
    // Clears the change logged when the object arrived, so that an empty list afterwards proves
    // that leaving for the loose parent is not reported either.
    otherLog.changes.clear();
    object->setParent(&loose);
    object->setSelected(true);
    EXPECT_EQ(otherLog.selections.size(), 2u);
    EXPECT_TRUE(otherLog.changes.empty());
    // Parents delete their children, so the object is detached first. It then has no owner and the
    // test must delete it itself.
    object->setParent(nullptr);
    delete object;
}

TEST(ProjectObjectWiring, SettersAnnounceOnlyRealChanges)
{
    ProjectObject object;
    PropertyLog log;
    object.propertyChanged.connect<&PropertyLog::onProperty>(&log);
    object.selectedChanged.connect<&PropertyLog::onSelected>(&log);
    object.setName("a");
    object.setName("a");
    object.setRole("Contour");
    object.setRole("Contour");
    object.setStrategy("Fine");
    object.setStrategy("Fine");
    object.setHead(2);
    object.setHead(2);
    object.setColorSetting("Green");
    object.setEnabled(false);
    object.setExpanded(true);
    // Seven setters ran, four of them twice, yet only four flags arrive, each with its own bit.
    // Repeating a value is silent, and so are the setters that have no flag to announce.
    EXPECT_EQ(log.properties, (std::vector<int>{1, 2, 4, 8}));

    ProjectObject source;
    // Name and role both differ from those of the target, so an unwanted copy of either would
    // show. Passing All or Role leaves the name at "a", and passing Name moves the name but leaves
    // the role at "Contour".
    source.setName("b");
    source.setRole("Support");
    object.updatePropertiesFrom(source, ProjectObjectProperty::All);
    object.updatePropertiesFrom(source, ProjectObjectProperty::Role);
    EXPECT_EQ(object.name(), "a") << "only the Name flag is honoured";
    object.updatePropertiesFrom(source, ProjectObjectProperty::Name);
    EXPECT_EQ(object.name(), "b");
    EXPECT_EQ(object.role(), "Contour");

    object.setSelected(true);
    object.setSelected(true);
    // Disabling selection first deselects the object, which is the second entry in the log. The
    // attempt to select it after that is refused without a signal. Both entries read "b" because
    // the name was copied before.
    object.setSelectEnabled(false);
    object.setSelected(true);
    EXPECT_EQ(log.selected, (std::vector<std::string>{"b", "b"})) << "select, then the deselection before disabling";
    EXPECT_FALSE(object.selected());
}

TEST(ProjectObjectCopies, ShallowCopiesDropHeadAndSelectionSwitch)
{
    ProjectObject object;
    object.setHead(2);
    object.setSelectEnabled(false);
    object.setName("n");
    makeObject("child", &object);
    // A copy comes back without a parent, so the caller owns it and must delete it.
    std::unique_ptr<ProjectObject> shallow(object.cloneWithoutChildren());
    // Both values are the ones of an untouched object, not of the source: head 2 becomes -1 and
    // the disabled selection is enabled again, while the name is kept. The full clone below keeps
    // all three.
    EXPECT_EQ(shallow->head(), -1);
    EXPECT_TRUE(shallow->selectEnabled());
    EXPECT_EQ(shallow->name(), "n");
    EXPECT_FALSE(shallow->hasChildren());
    std::unique_ptr<ProjectObject> deep(object.clone());
    EXPECT_EQ(deep->head(), 2);
    EXPECT_FALSE(deep->selectEnabled());
    EXPECT_EQ(walkedNames(*deep), std::vector<std::string>{"child"});
}

// Every object is shaded with the one shared "MatCap" image, whether or not it was loaded yet:
// loading the program's assets later fills that same image.
TEST(ProjectObjectCopies, ObjectsAndTheirCopiesShareTheMatCapImage)
{
    ProjectObject object;
    const std::shared_ptr<_3d::Image> matCap = AssetManager::get<_3d::Image>("MatCap");
    // Shared pointers compare by address, so an equal but separate image would fail here. A slot
    // without a texture gives null.
    EXPECT_EQ(object.texture(0), matCap);
    EXPECT_EQ(object.texture(1), nullptr);
    std::unique_ptr<ProjectObject> deep(object.clone());
    std::unique_ptr<ProjectObject> shallow(object.cloneWithoutChildren());
    EXPECT_EQ(deep->texture(0), matCap);
    EXPECT_EQ(shallow->texture(0), matCap);
}

TEST(ProjectObjectTree, DeletingAGroupReportsOnlyTheGroup)
{
    ProjectBase page(0);
    ProjectObject* group = makeObject("group", &page, ProjectObjectType::Group);
    ProjectObject* member = makeObject("member", group);
    makeObject("inner", member);
    int deletions = 0;
    struct Counter {
        int* count;
        void onDeleted(ProjectObject*) { ++*count; }
    } counter{&deletions};
    // Only the group and its member are watched. The inner object is destroyed too but is not
    // connected, which is why the count is 2 and not 3.
    group->objectDeleted.connect<&Counter::onDeleted>(&counter);
    member->objectDeleted.connect<&Counter::onDeleted>(&counter);

    ProjectLog log(page);
    delete group;
    // The page hears one change for the whole subtree: the group leaves "New Project", the name of
    // a project nobody has renamed, for no parent, written as "-". The objects below it are not
    // reported as changes.
    EXPECT_EQ(log.changes, std::vector<std::string>{"group: New Project -> -"});
    EXPECT_EQ(deletions, 2) << "every destroyed object announces its own deletion";
    EXPECT_FALSE(page.hasChildren());
}

TEST(ProjectObjectTree, QueriesWalkPostOrderInAttachOrder)
{
    ProjectBase page(0);
    ProjectObject* tray = makeObject("Tray", &page, ProjectObjectType::Printer);
    ProjectObject* group = makeObject("Group", tray, ProjectObjectType::Group);
    ProjectObject* object = makeObject("Object", group);
    ProjectObject* sibling = makeObject("Sibling", group);
    ProjectObject* contour = makeObject("Contour", object, ProjectObjectType::Contour);

    EXPECT_EQ(walkedNames(page), (std::vector<std::string>{"Contour", "Object", "Sibling", "Group", "Tray"}));
    // The page itself is part of the result and stands first, ahead of the objects found below it.
    // For the same reason the count over all kinds is 6: five objects and the page.
    EXPECT_EQ(page.objectsOfType(ProjectObjectType::Object | ProjectObjectType::Project, true),
              (std::vector<ProjectObject*>{&page, object, sibling}));
    // The object query searches the whole tree and finds the contour four levels down, whereas the
    // child query with the same arguments looks only at direct children.
    EXPECT_TRUE(page.hasObjectOfType(ProjectObjectType::Contour, false));
    EXPECT_FALSE(page.hasChildOfType(ProjectObjectType::Contour, false));
    EXPECT_EQ(page.numObjectsOfType(AllKinds, true), 6u);
    // Object, Group, Tray and the page make four parents.
    EXPECT_EQ(contour->numParents(), 4u);
    EXPECT_EQ(contour->parentProject(), &page);
    EXPECT_EQ(page.parentProject(), &page);
    EXPECT_EQ(contour->firstParentOfType(ProjectObjectType::Printer), tray);
    // The climb stops below the first parent of the given kind. It yields the group and not the
    // page, although the page above the tray is no printer either.
    EXPECT_EQ(contour->topParentNotOfType(ProjectObjectType::Printer), group);
    EXPECT_EQ(object->siblings(), std::vector<ProjectObject*>{sibling});
    EXPECT_EQ(page.find("Sibling"), sibling);
    EXPECT_EQ(page.find(object->uid()), object);
    EXPECT_EQ(page.find("none"), nullptr);
    EXPECT_EQ(ProjectObject::commonParent(ProjectObjectSet{contour, sibling}), group);
    // An object may be the common parent of itself and its descendant, so the answer is the object
    // and not the group above it.
    EXPECT_EQ(ProjectObject::commonParent(ProjectObjectSet{object, contour}), object);
    {
        LogCapture capture;
        EXPECT_EQ(page.findInSubForest(std::string("Object")), nullptr);
        EXPECT_EQ(capture.count("Assertion failed [false] : "), 1);
    }

    // The dump writes a parent before its children, the reverse of the walk above, and indents by
    // one space for each level.
    EXPECT_EQ(ProjectObject::dumpTree(&page, 0), "New Project\n Tray\n  Group\n   Object\n    Contour\n   Sibling\n");
}

TEST(ProjectObjectTree, ErasingByPrefixKeepsTheObjectItself)
{
    ProjectObject root;
    root.setName("tmp root");
    ProjectObject* keep = makeObject("keep", &root);
    makeObject("tmp a", keep);
    makeObject("tmp b", &root);
    // A prefix longer than the names matches nothing, and the result says whether anything was
    // erased.
    EXPECT_FALSE(root.eraseWithPrefix("tmp longer than every name"));
    // The root's own name also begins with "tmp", but only descendants are erased. The search goes
    // on below "keep", which does not match, and still finds "tmp a".
    EXPECT_TRUE(root.eraseWithPrefix("tmp"));
    EXPECT_EQ(walkedNames(root), std::vector<std::string>{"keep"});
    // An empty prefix matches every name, so "keep" goes as well. The second such call returns
    // false because nothing is left.
    EXPECT_TRUE(root.eraseWithPrefix(""));
    EXPECT_FALSE(root.hasChildren());
    EXPECT_FALSE(root.eraseWithPrefix(""));
}

TEST(ProjectObjectGeometry, DropToBedLowersByTheLowestMeshOnce)
{
    ProjectObject group;
    group.setObjectType(ProjectObjectType::Group);
    ProjectObject* object = makeObject("cube", &group);
    object->setMesh(cuboidMesh(2.0f, 2.0f, 2.0f));
    // The cuboid is centred on its origin, so with an edge of 2 its lowest side lies 1 below the
    // centre: 6 - 1 = 5.
    object->transform().setTranslation({0.0f, 6.0f, 0.0f}); // lowest vertex at y = 5
    int translations = 0;
    struct Counter {
        int* count;
        void onTranslation(_3d::Transform<float>*) { ++*count; }
    } counter{&translations};
    group.transform().translationChanged.connect<&Counter::onTranslation>(&counter);

    EXPECT_FLOAT_EQ(group.absClosestPoint({0.0f, 1.0f, 0.0f}).y, 5.0f);
    // The group itself is moved and its member keeps its own translation. The move is 0 - 5 = -5
    // and must reach the transform as a single change, because listeners hear each one.
    group.dropToBed(nullptr, 0.0f);
    EXPECT_FLOAT_EQ(group.transform().translation().y, -5.0f) << "the group drops by its lowest member";
    EXPECT_EQ(translations, 1);
    group.dropToBed(nullptr, 0.0f);
    EXPECT_EQ(translations, 1) << "already on the bed";

    // Nothing moves without a mesh that counts: none at all, or only a removed reference's.
    ProjectObject empty;
    empty.dropToBed(nullptr, 0.0f);
    EXPECT_EQ(empty.transform().translation(), glm::vec3(0.0f));
    ProjectObject holder;
    auto* reference = new TestReference(nullptr);
    reference->setMesh(cuboidMesh(1.0f, 1.0f, 1.0f));
    // Counted, this mesh would reach down to y = -0.5 and the holder would have to move. Its
    // unchanged translation shows that a removed reference is left out.
    reference->setRemoved(true);
    reference->setParent(&holder);
    holder.dropToBed(nullptr, 0.0f);
    EXPECT_EQ(holder.transform().translation(), glm::vec3(0.0f));
}

TEST(ProjectObjectThreads, AMutatorOnAnotherThreadChangesNothing)
{
    LogCapture capture;
    ProjectBase page(0);
    ProjectObject* object = makeObject("object", &page);
    std::thread worker([&] {
        object->setName("renamed");
        // Each of the three calls is rejected with its own log entry, so the count below is 3. If
        // one got through, the name, the parent or the selection checked afterwards would differ.
        object->setParent(nullptr);
        page.selectAll();
    });
    // The thread uses the local variables by reference, so it must be joined before they are read
    // here or go out of scope.
    worker.join();
    EXPECT_EQ(object->name(), "object");
    EXPECT_EQ(object->parent(), &page);
    EXPECT_FALSE(object->selected());
    EXPECT_EQ(capture.count("called outside the GUI thread"), 3);
}

// The look of an object, as data on its technique.
class ProjectObjectLook : public ::testing::Test {
protected:
    // Each entry of the technique pairs a pass with its switch. The result lists the positions
    // that are on in ascending order, so the expected lists must be sorted too.
    std::vector<std::size_t> enabledPasses() const
    {
        std::vector<std::size_t> enabled;
        const auto& passes = object.modelTechnique()->passes();
        for (std::size_t i = 0; i < passes.size(); ++i)
            if (passes[i].second)
                enabled.push_back(i);
        return enabled;
    }
    // Reads one parameter of a pass by its position. The position must exist in the object's
    // technique, and T must be the type the parameter is stored as.
    template <typename T>
    T param(std::size_t pass, const char* name) const
    {
        return object.modelTechnique()->params().passParams()[pass]->get(name).get<T>();
    }

    ProjectObject object;
};

// Pass positions: 0 model, 1 shadow, 2 outlined model, 3 G-code shape, 4 SLS model, 5 striped
// transparency, 6 outlined striped transparency, 7 stripe pattern, 8 cube pattern, 9 wireframe,
// 10 transparent model, 11 outlined transparent model, 12 external model, 13 pick, 14 outline,
// 15 outline mask.
TEST_F(ProjectObjectLook, RolesAndSelectionSwitchThePasses)
{
    struct Case {
        const char* role;
        bool selected;
        std::vector<std::size_t> enabled;
    };
    // Selecting swaps a plain pass for its outlined partner, 0 for 2 or 5 for 6, and adds the
    // outline pass 14. A selected backdrop gets neither. The pick pass 13 is on in all rows but
    // those of the backdrop and the clamped contour, and a role that is not known looks like an
    // empty one.
    const Case cases[] = {
        {"", false, {13}},
        {"Contour", false, {0, 1, 13}},
        {"Contour", true, {1, 2, 13, 14}},
        {"Modifier", false, {1, 5, 13}},
        {"Modifier", true, {1, 6, 13, 14, 15}},
        {"Pillar", false, {1, 7, 13}},
        {"Support", true, {2, 7, 13, 14}},
        {"Preview", false, {1, 10, 13}},
        {"Backdrop", true, {3}},
        {"ClampedContour", false, {4}},
        {"Unknown", false, {13}},
    };
    for (const Case& c : cases) {
        // One object serves all the rows, so it is deselected before the role changes. Each role
        // is then set from the same state and the selection of the row before cannot leak in.
        object.setSelected(false);
        object.setRole(c.role);
        object.setSelected(c.selected);
        object.updateRenderPasses();
        EXPECT_EQ(enabledPasses(), c.enabled) << c.role << (c.selected ? " selected" : "");
    }
    // Back from a backdrop the object is pickable again, but its external-model pass stays off.
    object.modelTechnique()->setPassEnabled<_3d::ExternalModelPass>(true);
    object.setRole("Backdrop");
    object.setRole("");
    EXPECT_EQ(enabledPasses(), std::vector<std::size_t>{13});
}

TEST_F(ProjectObjectLook, StripesAndTheirAnimationFollowTheRole)
{
    object.setRole("Support");
    // The stripe direction depends on the role: straight up for a support and diagonal for a
    // pillar, whose vector is not of unit length.
    EXPECT_EQ(param<glm::vec4>(7, "PatternNormal"), glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
    object.setRole("Pillar");
    EXPECT_EQ(param<glm::vec4>(7, "PatternNormal"), glm::vec4(-1.0f, -1.0f, 0.0f, 0.0f));
    _3d::Animation* animation = object.animation();
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->isStarted());
    EXPECT_EQ(animation->requestedFps(), 10.0);
    object.setRole("Modifier");
    EXPECT_EQ(object.animation(), animation) << "an animation already there is kept";
    // A role without stripes drops the animation, so the pointer fetched above is not used after
    // this.
    object.setRole("Contour");
    EXPECT_EQ(object.animation(), nullptr);
}

TEST_F(ProjectObjectLook, ColoursWidthsAndBounds)
{
    // The stored colour keeps its alpha of 1, and only the value handed to the pass is halved. An
    // alpha below 1, such as the 0.8 set next, is passed on unchanged. The outline has a colour of
    // its own that does not follow the object's.
    object.setColor({0.2f, 0.4f, 0.6f, 1.0f});
    EXPECT_EQ(object.colors().currentColor, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(param<glm::vec4>(0, "Color"), glm::vec4(0.2f, 0.4f, 0.6f, 0.5f)) << "opaque is drawn half transparent";
    EXPECT_EQ(param<glm::vec4>(14, "Color"), glm::vec4(0.682f, 0.149f, 0.49f, 1.0f));
    object.setColor({0.2f, 0.4f, 0.6f, 0.8f});
    EXPECT_EQ(param<glm::vec4>(5, "Color"), glm::vec4(0.2f, 0.4f, 0.6f, 0.8f));

    object.setRole("Support");
    object.setRoleColor({1.0f, 1.0f, 1.0f, 1.0f});
    // Opaque white first gets an alpha of 0.5, then all four components are scaled by the role's
    // factor of 0.5, which gives 0.5 for the colour and 0.25 for the alpha. The contour's factor
    // is 1, so there only the alpha is halved.
    EXPECT_EQ(param<glm::vec4>(7, "SecondaryColor"), glm::vec4(0.5f, 0.5f, 0.5f, 0.25f));
    object.setRole("Contour");
    object.setRoleColor({1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(param<glm::vec4>(7, "SecondaryColor"), glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));

    object.setLineScale(2.0f);
    // The widths follow the scale: 20 at a scale of 2 fits a base of 10 for the outline, and 4
    // fits a base of 2 for the wireframe.
    EXPECT_EQ(param<float>(14, "LineWidth"), 20.0f);
    EXPECT_EQ(param<float>(9, "LineWidth"), 4.0f);

    object.setMesh(cuboidMesh(2.0f, 2.0f, 2.0f));
    // Moving the object after the mesh is set checks that the pass parameters match the sphere as
    // it is after both steps.
    object.transform().setTranslation({0.0f, 10.0f, 0.0f});
    const BSphere3T<float> sphere = object.boundingSphere();
    EXPECT_EQ(param<glm::vec4>(7, "BoundingOrigin"), glm::vec4(sphere.center, 1.0f));
    EXPECT_EQ(param<float>(7, "BoundingRadius"), sphere.radius);

    EXPECT_EQ(app::ProjectObjectRole::roleToIconType("Pillar"), app::UIProjectObjectIconType::Icon_rolePillar);
    EXPECT_EQ(app::ProjectObjectRole::roleToIconType("Preview"), app::UIProjectObjectIconType::Icon_none);
    EXPECT_EQ(app::ProjectObjectRole::roleToColorMult("Preview"), 1.0f);
    // A role without an entry of its own gets the factor 0.5, so 1.0 has to be given explicitly,
    // as for the preview.
    EXPECT_EQ(app::ProjectObjectRole::roleToColorMult("Anything"), 0.5f);
}

TEST_F(ProjectObjectLook, AnotherTechniqueKeepsItsLook)
{
    // Only two passes here, so the stripe pattern sits at position 1 and not at 7 as in the
    // object's usual technique.
    auto technique = std::make_shared<_3d::GeneralTechnique<_3d::PickPass, _3d::StripePatternPass>>();
    object.setTechnique(technique);
    object.setRole("Support");
    object.setColor({0.1f, 0.2f, 0.3f, 1.0f});
    EXPECT_EQ(object.colors().currentColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_TRUE(technique->passEnabled<_3d::PickPass>() && technique->passEnabled<_3d::StripePatternPass>());
    // With the support's factor of 0.5, 0.1 becomes 0.05, and the alpha goes from 1 to 0.5 to
    // 0.25, just as with the usual technique.
    EXPECT_EQ(technique->params().passParams()[1]->get("SecondaryColor").get<glm::vec4>(),
              glm::vec4(0.05f, 0.1f, 0.15f, 0.25f))
        << "the secondary colour is offered to whatever technique the object has";
}

} // namespace
} // namespace tarn::test
