#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/QTarnApplication.h"
#include "app/Program.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/application/StartupRegistrations.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/log.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/TransformUndoOperation.h"
#include "tarnAppCore/project/UndoEngine.h"

namespace tarn::app {
namespace {

_3d::Transform<float> movedTo(float x)
{
    _3d::Transform<float> transform;
    transform.setTranslation({x, 0.0f, 0.0f});
    return transform;
}

// Stands in for a tool: it moves the object while active and records the move only when it is
// stopped with Apply, as the transform tools do; stopped otherwise, it puts the object back.
class StandInTool {
public:
    explicit StandInTool(UndoEngine& engine) : mEngine(engine) {}

    void drag(ProjectObject& object, float x)
    {
        mObject = &object;
        mBefore = object.transform();
        object.setTransform(movedTo(x));
    }
    void onStopRequested(bool apply)
    {
        if (mObject == nullptr)
            return;
        ProjectObject* object = std::exchange(mObject, nullptr);
        if (!apply) {
            object->setTransform(mBefore);
            return;
        }
        mEngine.pendingOperationGroup("Object Transformation", "Object Transformation")
            ->push_back(new TransformUndoOperation(object, mBefore, object->transform()));
        ++commits;
    }

    int commits = 0;

private:
    UndoEngine& mEngine;
    ProjectObject* mObject = nullptr;
    _3d::Transform<float> mBefore;
};

class UndoToolStop : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::prepareProgram();
        app = new TarnApplication(test::testApplication());
        app->newProject("Default Project");
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }

    UndoToolStop()
    {
        part->setName("Part");
        part->setParent(&app->services().designProject());
        QObject::connect(app, &TarnApplication::stopActiveToolRequested, app,
                         [this](bool apply) { tool.onStopRequested(apply); });
        engine().clear();
    }
    ~UndoToolStop() override
    {
        QObject::disconnect(app, &TarnApplication::stopActiveToolRequested, app, nullptr);
        engine().clear();
        delete part;
    }

    static UndoEngine& engine() { return app->services().undoEngine(); }
    float x() const { return part->transform().translation().x; }
    static void turnEventLoop()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    static TarnApplication* app;
    ProjectObject* part = new ProjectObject();
    StandInTool tool{engine()};
};

TarnApplication* UndoToolStop::app = nullptr;

// Redo while a tool holds a fresh change: the tool commits it as a step of its own, which empties
// the redo stack, so the older redo entry is never applied over it. Undo then takes back exactly
// that commit, and Redo brings it back.
TEST_F(UndoToolStop, RedoNeverAppliesAnOlderEntryOverAToolsCommit)
{
    engine().pendingOperationGroup("Step", "Step")->push_back(new TransformUndoOperation(part, movedTo(0.0f), movedTo(1.0f)));
    part->setTransform(movedTo(1.0f));
    turnEventLoop();
    app->onUndo();
    ASSERT_EQ(x(), 0.0f);
    ASSERT_TRUE(engine().canRedo());

    tool.drag(*part, 5.0f);
    app->onRedo();
    EXPECT_EQ(tool.commits, 1);
    EXPECT_EQ(x(), 5.0f) << "the stale redo entry was not applied";
    EXPECT_FALSE(engine().canRedo());
    EXPECT_EQ(engine().undoStack().size(), 1u);
    EXPECT_EQ(engine().undoDisplayName(), "Object Transformation");

    app->onUndo();
    EXPECT_EQ(x(), 0.0f) << "undo takes back exactly the tool's commit";
    app->onRedo();
    EXPECT_EQ(x(), 5.0f);
    turnEventLoop();
    EXPECT_EQ(engine().undoStack().size(), 1u);
    EXPECT_FALSE(engine().canRedo());
}

// Undo while a tool holds a change: the commit becomes a step and is the one undone; the step
// before it stays on the undo stack.
TEST_F(UndoToolStop, UndoTakesBackExactlyTheToolsCommit)
{
    engine().pendingOperationGroup("Step", "Step")->push_back(new TransformUndoOperation(part, movedTo(0.0f), movedTo(1.0f)));
    part->setTransform(movedTo(1.0f));
    turnEventLoop();

    tool.drag(*part, 7.0f);
    app->onUndo();
    EXPECT_EQ(x(), 1.0f);
    EXPECT_EQ(engine().undoDisplayName(), "Step");
    EXPECT_EQ(engine().redoDisplayName(), "Object Transformation");
    app->onRedo();
    EXPECT_EQ(x(), 7.0f);
    app->onUndo();
    app->onUndo();
    EXPECT_EQ(x(), 0.0f);
    EXPECT_FALSE(engine().canUndo());
    EXPECT_EQ(tool.commits, 1) << "a stopped tool commits once";
}

} // namespace
} // namespace tarn::app
