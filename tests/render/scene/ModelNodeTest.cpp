/*
 * Tests the signals, ownership, copying and typed tree walk of the float scene model. Most tests
 * hang a SignalLog on models, change them, and compare the recorded lines with an exact expected
 * order, so the sequence of signals is checked as well as their presence. The setter table runs
 * each row on a fresh pair and calls the setter twice: once for the change, once for the silence
 * after it. The remaining tests delete a tree whose subscribers remove themselves during emission,
 * compare clones with moved models, and collect descendants by type. Children come from new and
 * are deleted by whichever model holds them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../core/LogCapture.h"
#include "ModelSignalLog.h"
#include "render/scene/Model.h"
#include "render/scene/PickResult.h"
#include "render/scene/animations/Animation.h"
#include "render/scene/animations/TechniqueAnimation.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/ModelTechnique.h"

namespace tarn::test {
namespace {

using ModelF = _3d::Model<float>;
using _3d::PickEvent;

// A model M with a child C, both watched.
struct WatchedPair {
    // The child is attached before the watching starts, so the attach signals stay out of the log
    // and a row begins with it empty.
    WatchedPair()
    {
        child->setParent(&model);
        log.watch(model, "M");
        log.watch(*child, "C");
    }
    // Declared first: it hears the models until they are gone.
    SignalLog log;
    ModelF model;
    // Has no delete of its own here: the parent it hangs on at the end deletes it.
    ModelF* child = new ModelF();
};

struct SetterCase {
    const char* name;
    std::function<void(WatchedPair&)> change;
    // Lines expected from the first call, in order of emission. The second call with the same
    // value must add none.
    std::vector<std::string> announced;
};

TEST(ModelSignals, EverySetterAnnouncesARealChangeOnceAndTheSameValueNotAtAll)
{
    auto mesh = std::make_shared<_3d::GraphMesh<float>>();
    auto image = std::make_shared<_3d::Image>();
    auto technique = std::make_shared<_3d::ModelTechnique>();
    auto* animation = new _3d::Animation();
    // Not watched, so the log writes it as "?" and records no childAttached from it. It also
    // outlives each row's pair, which matters for the row that moves the child here.
    ModelF other;
    ModelF::Textures textures{image, nullptr, image, nullptr};

    // In the cascading rows C's absolute lines come before M's: a model passes the change down to
    // its children before it announces its own.
    const std::vector<SetterCase> cases{
        {"mesh", [&](WatchedPair& p) { p.model.setMesh(mesh); }, {"M.mesh", "M.bounds"}},
        {"texture", [&](WatchedPair& p) { p.model.setTexture(image, 3); }, {"M.texture"}},
        {"all textures", [&](WatchedPair& p) { p.model.setTextures(textures); }, {"M.texture"}},
        {"technique", [&](WatchedPair& p) { p.model.setTechnique(technique); }, {"M.technique"}},
        {"visibility", [](WatchedPair& p) { p.model.setVisible(false); },
            {"M.visible", "C.absVisible", "M.absVisible"}},
        {"translation alone through setTransform",
            [](WatchedPair& p) {
                _3d::Transform<float> moved;
                moved.setTranslation({1.0f, 2.0f, 3.0f});
                p.model.setTransform(moved);
            },
            {"M.transform", "C.absTransform", "M.absTransform", "M.bounds", "M.transform", "C.absTransform",
                "M.absTransform"}},
        {"scale through the transform itself",
            [](WatchedPair& p) {
                // Edits the transform in place without a setter of the model, so this row passes
                // only if the model follows its own transform.
                p.model.transform().setScaling({2.0f, 2.0f, 2.0f});
            },
            {"M.transform", "C.absTransform", "M.absTransform", "M.bounds"}},
        {"absolute transform",
            [](WatchedPair& p) {
                // Only C may speak in this row: placing a child in absolute terms changes its
                // local transform and leaves the parent alone.
                _3d::Transform<float> target;
                target.setTranslation({0.0f, 0.0f, 5.0f});
                p.child->setAbsoluteTransform(target);
            },
            {"C.transform", "C.absTransform", "C.bounds", "C.transform", "C.absTransform"}},
        {"parent", [&](WatchedPair& p) { p.child->setParent(&other); },
            {"M.childDetached C", "C.absTransform", "C.absVisible", "C.parentChanged M ?"}},
    };
    for (const auto& setter : cases) {
        SCOPED_TRACE(setter.name);
        WatchedPair pair;
        setter.change(pair);
        // take() also empties the log, so the check after the second call sees only what that call
        // added.
        EXPECT_EQ(pair.log.take(), setter.announced);
        setter.change(pair);
        EXPECT_TRUE(pair.log.take().empty()) << "the value it holds";
        // Left where it is, the child would be deleted by other after the loop, while its signals
        // still point at this row's log, which is gone by then. Hanging it back lets it go with
        // the pair.
        if (pair.child->parent() == &other)
            pair.child->setParent(&pair.model);
    }

    // The animation is owned: the same one again changes nothing, another one deletes it.
    WatchedPair pair;
    pair.model.setAnimation(animation);
    pair.model.setAnimation(animation);
    EXPECT_EQ(pair.log.take(), std::vector<std::string>{"M.animation"});

    // What the held objects announce reaches the model.
    pair.model.setMesh(mesh);
    pair.model.setTexture(image, 0);
    pair.log.take();
    // Fires the signals of the held objects by hand. The model answers with signals of its own:
    // the mesh gives two lines, because new geometry can also change the bounds.
    mesh->changed(mesh.get());
    image->update();
    // No technique was set on this pair, so this is the one the model was built with. A change
    // inside it arrives as techniqueParams, not as technique.
    pair.model.technique()->changed(pair.model.technique().get());
    EXPECT_EQ(pair.log.take(), (std::vector<std::string>{"M.mesh", "M.bounds", "M.texture", "M.techniqueParams"}));
    // Replaced ones no longer do.
    pair.model.setMesh(nullptr);
    pair.model.setTexture(nullptr, 0);
    pair.model.setTechnique(technique);
    // Drops what the three replacements announced, so a line found afterwards could only come from
    // a connection to the old mesh or image that was not cut.
    pair.log.take();
    mesh->changed(mesh.get());
    image->update();
    EXPECT_TRUE(pair.log.take().empty());
}

// Subscribes to a child and its parent, and deletes itself when the child is deleted; its
// destructor disconnects everything, also from the signal that is being emitted.
class SelfRemovingWatcher {
public:
    // The counters are references to locals of the test, so they can still be read after the
    // watchers have deleted themselves.
    SelfRemovingWatcher(ModelF* child, ModelF* parent, int& alive, int& detachedSeen)
        : mChild(child)
        , mParent(parent)
        , mAlive(alive)
        , mDetachedSeen(detachedSeen)
    {
        ++mAlive;
        mChild->deleted.connect<&SelfRemovingWatcher::onDeleted>(this);
        mChild->absoluteTransformChanged.connect<&SelfRemovingWatcher::onMoved>(this);
        mParent->childDetached.connect<&SelfRemovingWatcher::onDetached>(this);
    }
    ~SelfRemovingWatcher()
    {
        // Both pointers are still usable here: the child is in the middle of emitting deleted, and
        // the parent emits its own only after its children are gone.
        mChild->deleted.disconnect<&SelfRemovingWatcher::onDeleted>(this);
        mChild->absoluteTransformChanged.disconnect<&SelfRemovingWatcher::onMoved>(this);
        mParent->childDetached.disconnect<&SelfRemovingWatcher::onDetached>(this);
        --mAlive;
    }
    // Works only for watchers made with new, and nothing may touch a member after the delete. The
    // emitting signal gets control back with this subscriber already disconnected.
    void onDeleted(ModelF*) { delete this; }
    void onMoved(ModelF*) { ++mMoves; }
    void onDetached(ModelF*, ModelF* child)
    {
        // A parent announces each child it loses to all its subscribers, so the others have to be
        // filtered out. Without this test P would add 3 + 2 + 1 calls and the three children one
        // each, 9 instead of 6.
        if (child == mChild)
            ++mDetachedSeen;
    }

private:
    ModelF* mChild;
    ModelF* mParent;
    int& mAlive;
    int& mDetachedSeen;
    int mMoves = 0;
};

TEST(ModelTree, DeletingAParentWhoseChildrenCarrySelfRemovingSubscribers)
{
    SignalLog log;
    int alive = 0;
    int detachedSeen = 0;
    auto* parent = new ModelF();
    log.watch(*parent, "P");
    for (const char* name : {"C1", "C2", "C3"}) {
        auto* child = new ModelF(parent, nullptr, nullptr);
        log.watch(*child, name);
        auto* grandChild = new ModelF(child, nullptr, nullptr);
        // name + 1 skips the leading letter, so the child of "C2" is logged as "G2".
        log.watch(*grandChild, std::string("G") + (name + 1));
        // The animation the child owns lets go of the child's signals in its own destructor.
        child->setAnimation(new _3d::TechniqueAnimation<float>(child));
        grandChild->setAnimation(new _3d::TechniqueAnimation<float>(grandChild));
        // No pointer is kept, since a watcher ends itself when the model it was given first is
        // deleted.
        new SelfRemovingWatcher(child, parent, alive, detachedSeen);
        new SelfRemovingWatcher(grandChild, child, alive, detachedSeen);
    }
    // Two watchers in each of three rounds.
    EXPECT_EQ(alive, 6);
    log.take();

    delete parent;
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(detachedSeen, 6) << "every detach is announced while its watchers listen";
    std::vector<std::string> expected;
    // Deletion runs depth first. A child is detached from P, then loses its own child, and only
    // then announces its absolute changes, its lost parent and its end. That makes ten lines per
    // round and 31 with P.deleted.
    for (const char* index : {"1", "2", "3"}) {
        const std::string child = std::string("C") + index;
        const std::string grandChild = std::string("G") + index;
        for (const std::string& line :
            {"P.childDetached " + child, child + ".childDetached " + grandChild, grandChild + ".absTransform",
                grandChild + ".absVisible", grandChild + ".parentChanged " + child + " null", grandChild + ".deleted",
                child + ".absTransform", child + ".absVisible", child + ".parentChanged P null", child + ".deleted"})
            expected.push_back(line);
    }
    expected.push_back("P.deleted");
    EXPECT_EQ(log.take(), expected);
}

// Records which pick events reached it.
struct PickSubscriber {
    std::vector<std::string> seen;
    // Writes to the event through the reference, which lets the test see that the emitter's own
    // event was passed and not a copy.
    void onPress(PickEvent<float>& event)
    {
        seen.push_back("press " + std::to_string(event.button));
        event.accepted = true;
    }
    void onEnter() { seen.push_back("enter"); }
};

TEST(ModelCopies, ConstructorsClonesAndMovesKeepTheirShares)
{
    LogCapture capture;
    SignalLog log;
    auto mesh = std::make_shared<_3d::GraphMesh<float>>();
    auto image = std::make_shared<_3d::Image>();

    ModelF withMesh(mesh, image);
    EXPECT_EQ(withMesh.mesh(), mesh);
    EXPECT_EQ(withMesh.texture(0), image);
    EXPECT_FALSE(withMesh.hasParent());
    EXPECT_EQ(capture.count("Assertion failed"), 0);
    ModelF withoutMesh(nullptr, image);
    EXPECT_EQ(capture.count("Assertion failed [mesh] : "), 1) << "reported, and the model is made";
    EXPECT_EQ(withoutMesh.texture(0), image);
    log.watch(withMesh, "P");
    // The constructor attaches the child to its first argument before the test can name it, hence
    // the "?" in the line below.
    auto* child = new ModelF(&withMesh, mesh, nullptr);
    EXPECT_EQ(child->parent(), &withMesh);
    EXPECT_EQ(log.take(), std::vector<std::string>{"P.childAttached ?"});

    // Pick handlers: clones and assigned handlers call the same subscribers; assigning emits nothing.
    PickSubscriber subscriber;
    withMesh.pickHandler().mousePress.connect<&PickSubscriber::onPress>(&subscriber);
    withMesh.pickHandler().mouseEnter.connect<&PickSubscriber::onEnter>(&subscriber);
    std::unique_ptr<ModelF> clone(withMesh.clone());
    std::unique_ptr<ModelF> alone(withMesh.cloneWithoutChildren());
    ModelF assigned;
    assigned.setPickHandler(withMesh.pickHandler());
    // withMesh is still watched as P, so this shows that cloning it and handing out its handler
    // announce nothing on the source.
    EXPECT_TRUE(log.take().empty());
    for (ModelF* copy : {clone.get(), alone.get(), &assigned}) {
        PickEvent<float> event;
        event.button = 4;
        copy->pickHandler().mousePress(event);
        copy->pickHandler().mouseEnter();
        EXPECT_TRUE(event.accepted);
    }
    EXPECT_EQ(subscriber.seen, (std::vector<std::string>{"press 4", "enter", "press 4", "enter", "press 4", "enter"}));
    EXPECT_EQ(clone->numChildren(), 1u);
    EXPECT_EQ((*clone->children().begin())->mesh(), mesh) << "clones share the meshes";
    EXPECT_NE(clone->technique(), withMesh.technique()) << "and own their techniques";

    // A move takes the children over in their order; each only hears of its new parent.
    auto* second = new ModelF(&withMesh, nullptr, nullptr);
    log.watch(*child, "C1");
    log.watch(*second, "C2");
    log.take();
    // P is still watched, yet no P.childDetached is expected: the source gives its children up
    // silently. The new parent shows as "?" because it has no name in the log.
    auto* moved = new ModelF(std::move(withMesh));
    EXPECT_EQ(log.take(),
        (std::vector<std::string>{"C1.absTransform", "C1.absVisible", "C1.parentChanged P ?", "C2.absTransform",
            "C2.absVisible", "C2.parentChanged P ?"}));
    EXPECT_FALSE(withMesh.hasChildren());
    ASSERT_EQ(moved->numChildren(), 2u);
    EXPECT_EQ(moved->children().front(), child);
    EXPECT_EQ(child->parent(), moved);
    EXPECT_EQ(second->parent(), moved);
    // The source is read after the move on purpose: it has lost its children but still holds its
    // technique.
    EXPECT_EQ(moved->technique(), withMesh.technique()) << "a move shares the technique";
    EXPECT_EQ(moved->mesh(), mesh);
    EXPECT_NE(moved->uid(), withMesh.uid());
    PickEvent<float> event;
    moved->pickHandler().mousePress(event);
    // Six entries came from the three copies above, and this single press adds the seventh.
    EXPECT_EQ(subscriber.seen.size(), 7u);
    delete moved;
    // moved is not watched, so the last line belongs to the child deleted last, which is the one
    // attached last.
    EXPECT_EQ(log.take().back(), "C2.deleted");
}

// A class of its own among the models of a tree.
class MarkedModel : public ModelF { };

TEST(ModelTree, DescendantsOfATypeComeInWalkOrder)
{
    ModelF root;
    auto* a = new MarkedModel();
    a->setParent(&root);
    auto* b = new ModelF(&root, nullptr, nullptr);
    auto* c = new MarkedModel();
    c->setParent(a);
    auto* d = new MarkedModel();
    d->setParent(b);

    // Descendants come before the model they hang on, siblings in attach order, and the starting
    // model is left out. root holds a and b, a holds c, b holds d: the walk is c, a, d, b, and the
    // type filter drops b.
    const auto marked = root.descendantsOfType<MarkedModel>();
    EXPECT_EQ(std::vector<MarkedModel*>(marked.begin(), marked.end()), (std::vector<MarkedModel*>{c, a, d}));
    // Asking for the base type matches derived models too, so all four come back.
    const auto all = root.descendantsOfType<ModelF>();
    EXPECT_EQ(std::vector<ModelF*>(all.begin(), all.end()), (std::vector<ModelF*>{c, a, d, b}));
    EXPECT_TRUE(d->descendantsOfType<ModelF>().empty());
}

} // namespace
} // namespace tarn::test
