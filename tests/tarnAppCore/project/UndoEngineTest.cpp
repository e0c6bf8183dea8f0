/*
 * Checks the undo history by itself, then the move and transform records, then the clipboard.
 * Operations are pushed into the engine's open group, which reaches the undo stack when the event
 * loop turns or an undo closes it; from there undo and redo pass it between the two stacks. Probes
 * write their calls into a list owned by the test, so the order of calls can be compared as plain
 * text. Choosing what to release is tested on hand-built stacks, without an engine.
 */
#include "ProjectTestSupport.h"
#include "tarnAppCore/project/ClipBoard.h"
#include "tarnAppCore/project/MoveUndoOperation.h"
#include "tarnAppCore/project/TransformUndoOperation.h"

namespace tarn::test {
namespace {

using app::MoveUndoOperation;
using app::UndoEngine;
using app::UndoOperation;
using app::UndoOperationGroup;

// An operation that records its calls and may hold an object.
class Probe : public UndoOperation {
public:
    Probe(std::vector<std::string>& calls, std::string name, ProjectObject* target = nullptr, bool releasable = false)
        : mCalls(calls), mName(std::move(name)), mTarget(target), mReleasable(releasable)
    {
    }
    void undo() override { mCalls.push_back("undo " + mName); }
    void redo() override { mCalls.push_back("redo " + mName); }
    QString name() const override { return QString::fromStdString(mName); }
    QString displayName() const override { return QString::fromStdString(mName); }
    // Gives the same answer whichever stack is asked about, so in the release test the choice
    // depends on the order of the operations alone.
    bool releasable(bool) const override { return mReleasable; }
    // Logs the call and frees nothing, which lets the release test use an object that lives on the
    // stack as a target.
    void release(bool) override { mCalls.push_back("release " + mName); }
    ProjectObject* targetObject() const override { return mTarget; }

private:
    // Shared by all probes of a test, so calls made on different operations land in one list in
    // the order they happened.
    std::vector<std::string>& mCalls;
    std::string mName;
    ProjectObject* mTarget;
    bool mReleasable;
};

TEST(UndoEngine, OneGroupPerEventLoopTurn)
{
    int canUndo = 0; // outlives the engine, which announces its last clearing
    UndoEngine engine;
    std::vector<std::string> calls;
    QObject::connect(&engine, &UndoEngine::canUndoChanged, [&](bool) { ++canUndo; });
    UndoOperationGroup* first = engine.pendingOperationGroup("Move", "Move objects");
    // Within one turn a second request returns the group that is already open, and the names
    // passed with it are dropped.
    EXPECT_EQ(engine.pendingOperationGroup("Other", "Other"), first);
    first->push_back(new Probe(calls, "a"));
    first->push_back(new Probe(calls, "b"));
    EXPECT_EQ(first->displayName(), "Move objects");
    // Turning the loop closes the group and pushes it, which announces canUndo once for the two
    // operations in it.
    turnEventLoop();
    ASSERT_EQ(engine.undoStack().size(), 1u);
    EXPECT_EQ(canUndo, 1);

    // An empty group leaves no trace.
    engine.pendingOperationGroup("Empty", "Empty");
    turnEventLoop();
    EXPECT_EQ(engine.undoStack().size(), 1u);

    EXPECT_TRUE(engine.undo());
    EXPECT_TRUE(engine.redo());
    // Undo runs a group from its last operation to its first and redo from first to last, so each
    // operation meets the state it was recorded in.
    EXPECT_EQ(calls, (std::vector<std::string>{"undo b", "undo a", "redo a", "redo b"}));
    EXPECT_FALSE(engine.redo());
}

TEST(UndoEngine, AModalPopupKeepsTheGroupOpen)
{
    UndoEngine engine;
    std::vector<std::string> calls;
    engine.pendingOperationGroup("Import", "Import")->push_back(new Probe(calls, "before"));
    // Switched off while the group is open, so the turns below do not push it and the later
    // request still gets the same group, with its first name.
    engine.setAutoClosePendingOperationGroup(false);
    turnEventLoop();
    engine.pendingOperationGroup("Ignored", "Ignored")->push_back(new Probe(calls, "after"));
    turnEventLoop();
    EXPECT_TRUE(engine.undoStack().empty());
    EXPECT_FALSE(engine.undo()) << "with auto-close off the open group stays open";
    engine.setAutoClosePendingOperationGroup(true);
    turnEventLoop();
    ASSERT_EQ(engine.undoStack().size(), 1u);
    // Both probes ended up in one step, although two turns of the loop lay around the second.
    EXPECT_EQ(static_cast<UndoOperationGroup*>(engine.undoStack().back())->operations().size(), 2u);
}

TEST(UndoEngine, UndoClosesTheOpenGroupFirstAndANewChangeEmptiesRedo)
{
    std::vector<std::string> announced; // outlives the engine, which announces its last clearing
    UndoEngine engine;
    std::vector<std::string> calls;
    engine.pendingOperationGroup("One", "One")->push_back(new Probe(calls, "one"));
    EXPECT_TRUE(engine.undo()) << "the open group is pushed and undone at once";
    EXPECT_EQ(calls, std::vector<std::string>{"undo one"});
    EXPECT_TRUE(engine.redo());
    engine.pendingOperationGroup("Two", "Two")->push_back(new Probe(calls, "two"));
    turnEventLoop();
    // Two undos leave the undo side empty and the redo side with One next and Two after it, the
    // starting point for the announcements below.
    engine.undo();
    engine.undo();

    // Connected late so that the list holds just what the redo and the closing of Three announce.
    QObject::connect(&engine, &UndoEngine::canUndoChanged,
                     [&](bool value) { announced.push_back("canUndo " + std::to_string(value)); });
    QObject::connect(&engine, &UndoEngine::canRedoChanged,
                     [&](bool value) { announced.push_back("canRedo " + std::to_string(value)); });
    QObject::connect(&engine, &UndoEngine::undoDisplayNameChanged,
                     [&](QString name) { announced.push_back("undoName " + name.toStdString()); });
    QObject::connect(&engine, &UndoEngine::redoDisplayNameChanged,
                     [&](QString name) { announced.push_back("redoName " + name.toStdString()); });
    // Three is open but not yet pushed when redo runs. Redo moves One across, giving canUndo 1,
    // undoName One and redoName Two. The turn then pushes Three: Two is dropped, giving canRedo 0
    // and an empty redo name, and undoName becomes Three. canUndo is not announced again, since it
    // was already true.
    engine.pendingOperationGroup("Three", "Three")->push_back(new Probe(calls, "three"));
    engine.redo();
    EXPECT_NE(engine.pendingGroup(), nullptr) << "redo leaves the open group alone";
    turnEventLoop();
    EXPECT_FALSE(engine.canRedo());
    EXPECT_EQ(announced, (std::vector<std::string>{"canUndo 1", "undoName One", "redoName Two", "canRedo 0",
                                                 "redoName ", "undoName Three"}))
        << "the new change empties the redo stack before the undo side is announced";
}

TEST(UndoEngine, ReleasingFreesEachObjectOnce)
{
    std::vector<std::string> calls;
    // Stands outside any project and outlives both stacks; the operations are merely asked about
    // it and nothing here releases it.
    ProjectObject object;
    ProjectObject* child = makeObject("child", &object);
    DynamicArray<UndoOperation*> stack;
    auto* group = new UndoOperationGroup("g", "g");
    group->push_back(new Probe(calls, "older", &object, true));
    group->push_back(new Probe(calls, "untargeted", nullptr, true));
    stack.push_back(group);
    stack.push_back(new Probe(calls, "newer", &object, true));
    stack.push_back(new Probe(calls, "child", child, true));
    // Walks from the newest entry, also into groups: child is chosen, then newer for the object;
    // untargeted has no object to free, and older is passed over because its object is already
    // decided.
    const auto chosen = UndoEngine::releasableOperations(stack, true);
    ASSERT_EQ(chosen.size(), 2u) << "each object once";
    EXPECT_EQ(chosen[0]->name(), "child");
    EXPECT_EQ(chosen[1]->name(), "newer") << "on the undo stack the newest operation decides";

    // On the redo stack the oldest operation decides: an object added and then moved, both undone,
    // is detached and goes with the stack.
    DynamicArray<UndoOperation*> redo;
    // Pushed in the order they were undone: the move first, then the adding, so the oldest change
    // lies at the back.
    redo.push_back(new Probe(calls, "moved", &object, false));
    redo.push_back(new Probe(calls, "added", &object, true));
    const auto undone = UndoEngine::releasableOperations(redo, false);
    ASSERT_EQ(undone.size(), 1u);
    EXPECT_EQ(undone[0]->name(), "added");
    for (UndoOperation* operation : redo)
        delete operation;

    // A newer operation that still needs the object keeps it; its child is released on its own.
    stack.push_back(new Probe(calls, "holds", &object, false));
    const auto remaining = UndoEngine::releasableOperations(stack, true);
    ASSERT_EQ(remaining.size(), 1u);
    EXPECT_EQ(remaining[0]->name(), "child");
    for (UndoOperation* operation : stack)
        delete operation;
}

TEST(UndoOperations, MoveNamesAndTransforms)
{
    ProjectObject parent;
    parent.setName("P");
    ProjectObject* object = makeObject("Obj", &parent);
    struct Case {
        ProjectObject* from;
        ProjectObject* to;
        const char* text;
    };
    // A missing target makes it a removal, even when the source is missing too; a missing source
    // alone makes it an addition, and two parents a move.
    const Case cases[] = {
        {&parent, nullptr, "Remove object Obj"},
        {nullptr, nullptr, "Remove object Obj"},
        {nullptr, &parent, "Add object Obj"},
        {&parent, &parent, "Move in hierarchy Obj"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveUndoOperation(object, c.from, c.to, false).displayName(), c.text);
    EXPECT_EQ(MoveUndoOperation(object, &parent, nullptr, false).dumpInfo(), "|MOVE| Object [Obj] P -> nullptr\n");
    EXPECT_EQ(MoveUndoOperation(object, &parent, nullptr, false).weight(), 100);

    _3d::Transform<float> before;
    _3d::Transform<float> after;
    after.setTranslation({1.0f, 2.0f, 3.0f});
    // The operation only records the two transforms, so the object is given the later one by hand
    // before undo takes it back to the default, with zero translation.
    object->setTransform(after);
    app::TransformUndoOperation transform(object, before, after);
    transform.undo();
    EXPECT_EQ(object->transform().translation(), glm::vec3(0.0f));
    transform.redo();
    EXPECT_EQ(object->transform().translation(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(transform.displayName(), "Transformation of object Obj");
}

TEST(ClipBoard, HoldsOneCopyFromOneProject)
{
    ProjectBase design(0);
    ProjectBase prepare(1);
    app::ClipBoard clipboard;
    clipboard.addObjects(ProjectObjectSet{makeObject("first")}, design);
    clipboard.addObjects(ProjectObjectSet{makeObject("second")}, design);
    EXPECT_EQ(namesOf(clipboard.container()), std::vector<std::string>{"second"}) << "the first copy was freed";
    EXPECT_TRUE(clipboard.canPaste(design));
    EXPECT_FALSE(clipboard.canPaste(prepare));
    // The clipboard is handed its own container: freeing the old content before taking the new
    // would leave it holding destroyed objects.
    clipboard.addObjects(clipboard.container(), design);
    EXPECT_EQ(namesOf(clipboard.container()), std::vector<std::string>{"second"}) << "its own content is kept";
    // An empty set still replaces what was there, so the clipboard ends empty and the page named
    // with it can not be pasted into.
    clipboard.addObjects({}, prepare);
    EXPECT_FALSE(clipboard.canPaste(prepare));
    EXPECT_TRUE(clipboard.empty());
    clipboard.addObjects(ProjectObjectSet{makeObject("third")}, design);
    clipboard.clear();
    EXPECT_FALSE(clipboard.canPaste(design));
}

TEST(ClipBoard, CopiesForTheClipboardAreHiddenDetachedAndUnselected)
{
    ProjectBase page(0);
    ProjectObject* group = makeObject("Group", &page, ProjectObjectType::Group);
    makeObject("Member", group);
    makeObject("Phantom", &page, ProjectObjectType::PhantomObject);
    // Selects everything, yet only the group counts as a source: the phantom is left out and the
    // member comes along inside the copy of its group.
    page.selectAll();
    ProjectObjectSet sources;
    const ProjectObjectSet copies = page.cloneSelectionForClipboard(&sources);
    EXPECT_EQ(namesOf(sources), std::vector<std::string>{"Group"});
    ASSERT_EQ(copies.size(), 1u);
    ProjectObject* copy = copies.front();
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_FALSE(copy->visible());
    EXPECT_FALSE(copy->selected());
    EXPECT_EQ(walkedNames(*copy), std::vector<std::string>{"Member"});
    app::ClipBoard clipboard;
    // The copies have no parent to free them; handing them to the clipboard gives them an owner.
    clipboard.addObjects(copies, page);
}

} // namespace
} // namespace tarn::test
