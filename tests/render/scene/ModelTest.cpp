/*
 * Tests the scene model's tree, transforms, bounds, clones, techniques and texture slots on small
 * trees whose results can be worked out by hand. SignalLog is used where the order of signals
 * matters, TextureCounter where only their number does, and LogCapture counts the reports of
 * refused calls. Models on the stack serve as roots or lone models; children come from new and are
 * deleted by their parent, unless a test detaches them first and deletes them itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "../../core/LogCapture.h"
#include "ModelSignalLog.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/Model.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/ModelTechnique.h"

namespace tarn::test {
namespace {

using _3d::GraphMesh;
using _3d::Node;
using Model = _3d::Model<float>;

// Makes a new mesh per call. The sizes are full edge lengths along x, y and z around the origin,
// so a cube of edge 1 reaches 0.5 to each side.
std::shared_ptr<GraphMesh<float>> cuboidMesh(float width, float length, float height)
{
    return std::make_shared<GraphMesh<float>>(std::move(*PrimitiveFactory<float>::createCuboid(width, length, height)));
}

TEST(SceneNode, IdsAreConsecutiveAndNeverCopied)
{
    // No other node may be created between these two, or their ids would not be consecutive.
    Node first;
    Node second;
    EXPECT_EQ(second.uid(), first.uid() + 1);
    Node copy(first);
    EXPECT_NE(copy.uid(), first.uid());
    EXPECT_GT(copy.uid(), second.uid()) << "ids are never reused";
}

TEST(ModelTree, ChildrenStayInAttachOrderAcrossRemovals)
{
    Model parent;
    std::vector<Model*> children;
    for (int i = 0; i < 6; ++i) {
        children.push_back(new Model());
        children.back()->setParent(&parent);
    }
    children[2]->setParent(nullptr);
    // A detached model has no parent left to delete it, so the test must.
    delete children[2];
    children[4]->setParent(nullptr);
    // Attaching again puts the model at the end, not back in its old place: the walk gives 0, 1,
    // 3, 5, 4.
    children[4]->setParent(&parent);

    std::vector<Model*> walked;
    parent.for_each_child([&](Model* child) { walked.push_back(child); });
    EXPECT_EQ(walked, (std::vector<Model*>{children[0], children[1], children[3], children[5], children[4]}));
}

TEST(ModelTree, ReparentingAnnouncesInTheOrderTheViewRelies)
{
    // Declared before the models so that it is destroyed after them: at the end b deletes the
    // whole subtree, and its signals still reach the log.
    SignalLog log;
    Model a, b;
    auto* model = new Model();
    auto* first = new Model();
    auto* second = new Model();
    first->setParent(model);
    second->setParent(model);
    model->setParent(&a);

    log.watch(a, "A");
    log.watch(b, "B");
    log.watch(*model, "M");
    log.watch(*first, "C1");
    log.watch(*second, "C2");

    model->setParent(&b);
    // Both parents report first, then the children, then M itself. parentChanged closes the
    // sequence, so by then a listener has heard about all the moves below M.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"A.childDetached M", "B.childAttached M", "C1.absTransform",
                                                    "C1.absVisible", "C2.absTransform", "C2.absVisible",
                                                    "M.absTransform", "M.absVisible", "M.parentChanged A B"}));

    model->setParent(&b);
    model->setVisible(true);
    model->setTransform(model->transform());
    Model root;
    root.setParent(nullptr);
    EXPECT_TRUE(log.take().empty()) << "setters given the value they hold emit nothing";
}

TEST(ModelTree, DestructionDeletesChildrenBeforeTheParentAnnouncesItself)
{
    SignalLog log;
    auto* parent = new Model();
    log.watch(*parent, "P");
    for (const char* name : {"C1", "C2", "C3"}) {
        auto* child = new Model();
        child->setParent(parent);
        log.watch(*child, name);
    }
    log.take();
    delete parent;
    const auto lines = log.take();
    // Pins the whole sequence of the first child only. For the rest it is enough that the parent
    // speaks last.
    const std::vector<std::string> expected{"P.childDetached C1", "C1.absTransform", "C1.absVisible",
                                            "C1.parentChanged P null", "C1.deleted"};
    // Stops the test if there are too few lines, because the range below would otherwise run past
    // the end.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
    EXPECT_EQ(lines.back(), "P.deleted");
}

TEST(ModelTree, ACycleIsRefusedAndNothingChanges)
{
    LogCapture capture;
    Model root;
    auto* child = new Model();
    child->setParent(&root);
    auto* grandChild = new Model();
    grandChild->setParent(child);

    // root is above grandChild, so this would close a loop. Parents delete their children, so a
    // loop would also make a model on the stack the property of its own descendant.
    root.setParent(grandChild);
    // The shortest loop, a model under itself, must be caught by the same check.
    child->setParent(child);
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(child->parent(), &root);
    EXPECT_EQ(capture.count("Assertion failed"), 2);
}

TEST(ModelTree, VisibilityCascadesAndAbsoluteVisibilityFollowsTheAncestors)
{
    SignalLog log;
    Model parent;
    auto* child = new Model();
    child->setParent(&parent);
    // Done before the watching starts, so the child's own change of visibility is not in the log.
    child->setVisible(false);
    log.watch(*child, "C");
    // The child was hidden already and its absolute visibility stays false, so the line it sends
    // reports the cascade and not a new value.
    parent.setVisible(false);
    EXPECT_EQ(log.take(), std::vector<std::string>{"C.absVisible"}) << "a hidden child still hears the cascade";
    child->setVisible(true);
    EXPECT_FALSE(child->absoluteVisible());
    parent.setVisible(true);
    EXPECT_TRUE(child->absoluteVisible());
}

TEST(ModelTransforms, AbsoluteTransformAndKeepingItAcrossParents)
{
    Model a;
    a.transform().setTranslation({10.0f, 0.0f, 0.0f});
    a.transform().setScaling({2.0f, 2.0f, 2.0f});
    Model b;
    b.transform().setRotationEuler({0.0f, glm::half_pi<float>(), 0.0f});
    auto* model = new Model();
    model->transform().setTranslation({1.0f, 2.0f, 3.0f});
    model->setParent(&a);
    // The child's translation is scaled by the parent and then shifted: (1, 2, 3) x 2 + (10, 0, 0)
    // = (12, 4, 6).
    EXPECT_EQ(model->absoluteTransform().apply({0, 0, 0}), glm::vec3(12.0f, 4.0f, 6.0f));

    // A point off the origin with three different coordinates, so that a lost rotation or scale
    // shows up as well as a lost shift.
    const glm::vec3 probe(0.5f, -1.0f, 2.0f);
    const glm::vec3 before = model->absoluteTransform().apply(probe);
    model->setParentKeepAbsoluteTransform(&b);
    const glm::vec3 after = model->absoluteTransform().apply(probe);
    // The new local transform has to undo b's quarter turn in floating point, so the points are
    // compared with a tolerance.
    EXPECT_NEAR(glm::length(after - before), 0.0f, 1e-4f);
    model->setParent(nullptr);
    delete model;
}

TEST(ModelTransforms, AParentWithoutInverseKeepsThePlacement)
{
    LogCapture capture;
    Model flat;
    // Zero scale in y flattens the parent's space, so no local transform under it can reach an
    // arbitrary absolute one.
    flat.transform().setScaling({1.0f, 0.0f, 1.0f});
    Model model;
    model.transform().setTranslation({1.0f, 2.0f, 3.0f});
    auto* child = new Model();
    child->setParent(&flat);
    child->setAbsoluteTransform(model.transform());
    // The request is refused as a whole: the child stays at the origin and takes over no part of
    // (1, 2, 3).
    EXPECT_EQ(child->transform().translation(), glm::vec3(0.0f));
    EXPECT_EQ(capture.count("has no inverse"), 1);
}

TEST(ModelBounds, BoxesOfATransformedTreeMatchTheTransformedMeshes)
{
    Model root;
    root.transform().setTranslation({0.0f, 10.0f, 0.0f});
    auto* child = new Model();
    child->setMesh(cuboidMesh(2.0f, 4.0f, 6.0f));
    child->transform().setRotationEuler({0.0f, 0.0f, glm::half_pi<float>()});
    child->transform().setScaling({2.0f, 2.0f, 2.0f});
    child->setParent(&root);
    auto* hidden = new Model();
    hidden->setMesh(cuboidMesh(1.0f, 1.0f, 1.0f));
    hidden->transform().setTranslation({100.0f, 0.0f, 0.0f});
    hidden->setVisible(false);
    hidden->setParent(&root);

    using Flags = Model::BBoxFlags;
    // A quarter turn keeps the edges of a box along the axes, so a turned mesh box is as tight as
    // a box around the turned corners. Both sets of flags must therefore give the same numbers.
    for (unsigned flags : {unsigned(Flags::IncludeChildren), unsigned(Flags::IncludeChildren | Flags::UseMeshBox)}) {
        const auto box = root.absoluteBoundingBox(flags);
        // The child: 2 x 4 x 6 scaled by 2 and turned a quarter about z: x from -4 to 4, y from -2
        // to 2, lifted by 10; the hidden cube counts too.
        EXPECT_NEAR(box.min.x, -4.0f, 1e-4f);
        EXPECT_NEAR(box.max.x, 100.5f, 1e-4f);
        EXPECT_NEAR(box.min.y, 8.0f, 1e-4f);
        EXPECT_NEAR(box.max.y, 12.0f, 1e-4f);
        EXPECT_NEAR(box.min.z, -6.0f, 1e-4f);
        EXPECT_NEAR(box.max.z, 6.0f, 1e-4f);
    }
    EXPECT_TRUE(root.absoluteBoundingBox(0).isEmpty()) << "the root alone has no mesh";

    const auto sphere = child->boundingSphere();
    const glm::vec3 meshCentre = child->mesh()->bs().center;
    // A quarter turn about z takes (x, y) to (-y, x). Scaling doubles that, and the root's lift
    // adds 10 to y only.
    const glm::vec3 expectedCentre(-2.0f * meshCentre.y, 2.0f * meshCentre.x + 10.0f, 2.0f * meshCentre.z);
    EXPECT_NEAR(glm::length(sphere.center - expectedCentre), 0.0f, 1e-4f);
    // Turning and lifting leave the radius alone, and the uniform scale doubles it.
    EXPECT_NEAR(sphere.radius, 2.0f * child->mesh()->bs().radius, 1e-4f);
    // The child has a mesh, but the sphere covers only the model's own. Without one the centre is
    // NaN and the radius the smallest positive normal float, not zero, so a check for a radius of
    // 0 would miss this case.
    const auto none = root.boundingSphere();
    EXPECT_TRUE(std::isnan(none.center.x));
    EXPECT_EQ(none.radius, std::numeric_limits<float>::min());
}

TEST(ModelCopies, ACloneIsDeepSharesTheMeshAndOwnsItsTechnique)
{
    Model original;
    auto mesh = cuboidMesh(1.0f, 1.0f, 1.0f);
    original.setMesh(mesh);
    original.transform().setTranslation({1.0f, 2.0f, 3.0f});
    auto* child = new Model();
    child->setParent(&original);
    (new Model())->setParent(child);

    // clone() returns a raw pointer that the caller owns.
    std::unique_ptr<Model> copy(original.clone());
    EXPECT_NE(copy->uid(), original.uid());
    EXPECT_EQ(copy->mesh(), mesh);
    EXPECT_NE(copy->technique(), original.technique());
    EXPECT_EQ(copy->transform().translation(), glm::vec3(1.0f, 2.0f, 3.0f));
    ASSERT_EQ(copy->numChildren(), 1u);
    // The grandchild has to be there too, which a copy of only the first level would miss.
    EXPECT_EQ((*copy->children().begin())->numChildren(), 1u);
    EXPECT_NE(*copy->children().begin(), child);

    std::unique_ptr<Model> alone(original.cloneWithoutChildren());
    EXPECT_FALSE(alone->hasChildren());
    EXPECT_EQ(alone->mesh(), mesh);
}

TEST(ModelTechniques, ANewModelDrawsWithTheModelPassAndIsPickable)
{
    Model model;
    const std::shared_ptr<_3d::ModelTechnique> made = _3d::createModelTechnique();
    // The technique a model is built with and one from the free function must pass the same
    // checks.
    for (const _3d::ModelTechnique* technique : {model.modelTechnique(), made.get()}) {
        ASSERT_NE(technique, nullptr);
        std::vector<std::size_t> enabled;
        // An entry's second part tells whether the pass is on, so this collects the positions of
        // the enabled ones.
        for (std::size_t i = 0; i < technique->passes().size(); ++i)
            if (technique->passes()[i].second)
                enabled.push_back(i);
        EXPECT_EQ(enabled, (std::vector<std::size_t>{0, 13}));
    }
    EXPECT_NE(made.get(), model.modelTechnique()) << "every call makes a technique of its own";
    // The techniques are separate but their entries hold the same pass. The on flag stands beside
    // it in each technique's own list.
    EXPECT_EQ(made->passes()[13].first, model.modelTechnique()->passes()[13].first);
    EXPECT_EQ(_3d::ModelTechnique::passIndex<_3d::PickPass>(), 13u);
}

// Counts how often a model announces its textures.
struct TextureCounter {
    int changes = 0;
    void onTexture(Model*) { ++changes; }
};

TEST(ModelTextures, SlotsAnnounceRealChangesFollowTheirImagesAndAreShared)
{
    LogCapture log;
    auto first = std::make_shared<_3d::Image>();
    auto second = std::make_shared<_3d::Image>();
    Model model;
    TextureCounter counter;
    model.textureChanged.connect<&TextureCounter::onTexture>(&counter);

    model.setTexture(first, 0);
    model.setTexture(first, 0);
    model.setTexture(first, 2);
    // The repeated call for slot 0 does not count; the same image in another slot does.
    EXPECT_EQ(counter.changes, 2);
    EXPECT_EQ(model.texture(0), first);
    EXPECT_EQ(model.texture(1), nullptr);
    // An image's own change reaches the model once, however many slots hold it.
    first->update();
    EXPECT_EQ(counter.changes, 3);

    // Replacing one of two slots keeps following the image in the other.
    model.setTexture(second, 0);
    first->update();
    // One for the replacement and one for the image, which slot 2 still holds: 3 + 2 = 5.
    EXPECT_EQ(counter.changes, 5);
    model.setTexture(nullptr, 2);
    first->update();
    // Clearing slot 2 counts once. The update after it adds nothing, since no slot holds the image
    // any more.
    EXPECT_EQ(counter.changes, 6);

    // The fifth slot does not exist: refused, nothing changes.
    model.setTexture(first, 4);
    EXPECT_EQ(log.count("[slot < TextureSlots] : a model has four texture slots; the image is not set"), 1);
    EXPECT_EQ(model.texture(4), nullptr);
    // One report comes from the setter and one from the getter above, which checks the slot as
    // well and then returns null.
    EXPECT_EQ(log.count("Assertion failed [slot < TextureSlots]"), 2);
    EXPECT_EQ(counter.changes, 6);

    // All four at once: one announcement; the copy shares the images and follows them itself.
    model.setTextures({first, nullptr, second, first});
    // Three slots hold an image and slot 0 changes from the second to the first, yet the count
    // rises by one only.
    EXPECT_EQ(counter.changes, 7);
    model.setTextures({first, nullptr, second, first});
    EXPECT_EQ(counter.changes, 7);
    std::unique_ptr<Model> copy(model.clone());
    EXPECT_EQ(copy->textures(), model.textures());
    TextureCounter copied;
    copy->textureChanged.connect<&TextureCounter::onTexture>(&copied);
    second->update();
    EXPECT_EQ(copied.changes, 1);
    // The image in slot 2 is held by both models, and each hears its update once: the copy's count
    // goes to 1, the original's from 7 to 8.
    EXPECT_EQ(counter.changes, 8);

    // A model that went no longer listens to its images.
    copy.reset();
    second->update();
    // Only the original is left to count. A connection kept by the deleted copy would make this
    // update call into a destroyed model.
    EXPECT_EQ(counter.changes, 9);
}

} // namespace
} // namespace tarn::test
