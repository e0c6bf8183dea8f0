/*
 * Exercises the project handler through the application services: switching between the design,
 * prepare and G-code pages, naming, starting new projects, loading, clearing and undoing. The
 * fixture owns the services object and reaches the handler through it, so a signal can be followed
 * from an object to its page and on to the services. A log connected to the services turns what
 * arrives into strings, and a fake reader takes the place of a real document. Where only later
 * signals matter, the log is cleared or created after the setup, because the setup may emit
 * signals of its own.
 */
#include <stdexcept>

#include "ProjectTestSupport.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectSerialization.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::test {
namespace {

using app::PageType::Design;
using app::PageType::GCode;
using app::PageType::Prepare;

// Records what the services object announces to the application.
struct ApplicationLog {
    // The signals keep the address of this log, so it must stay where it was built until the
    // destructor has disconnected it.
    explicit ApplicationLog(app::ApplicationServices& services) : mServices(services)
    {
        services.projectSelectionChanged.connect<&ApplicationLog::onSelection>(this);
        services.projectNameChanged.connect<&ApplicationLog::onName>(this);
        services.projectChanged.connect<&ApplicationLog::onChanged>(this);
    }
    // The services object belongs to the fixture and outlives a log that is local to a test.
    // Without these disconnects a later signal would call into a destroyed log.
    ~ApplicationLog()
    {
        mServices.projectSelectionChanged.disconnect<&ApplicationLog::onSelection>(this);
        mServices.projectNameChanged.disconnect<&ApplicationLog::onName>(this);
        mServices.projectChanged.disconnect<&ApplicationLog::onChanged>(this);
    }
    void onSelection(const ProjectBase& project, ProjectObject& object)
    {
        selections.push_back(project.name() + ": " + object.name());
    }
    void onName(const std::string& name) { names.push_back(name); }
    void onChanged(ProjectBase& project, ProjectObject& object, ProjectObject*, ProjectObject*)
    {
        changes.push_back(project.name() + ": " + object.name());
    }

    std::vector<std::string> selections;
    std::vector<std::string> names;
    std::vector<std::string> changes;

private:
    app::ApplicationServices& mServices;
};

// A reader of the project document that fills the design page, fails or throws.
class FakeReader : public app::DeserializerBase {
public:
    enum class Outcome { Reads, Fails, Throws };
    explicit FakeReader(Outcome outcome) : mOutcome(outcome) {}
    // Only the Reads outcome touches the handler, and it adds to the design page without emptying
    // it first. Whatever was on the page before therefore stays beside "Loaded" unless the handler
    // or the test clears it. The throw comes before any change, so a failing or throwing reader
    // leaves nothing half done.
    bool deserialize(app::ProjectHandler& handler, app::SequenceIdHandler&) override
    {
        if (mOutcome == Outcome::Throws)
            throw std::runtime_error("broken document");
        if (mOutcome == Outcome::Fails)
            return false;
        makeObject("Loaded", &handler.designProject());
        handler.setProjectName("Loaded project");
        return true;
    }
    void deserialize(ProjectObject&) override {}
    void deserialize(app::PrinterObject&) override {}

private:
    Outcome mOutcome;
};

class Handler : public ::testing::Test {
protected:
    app::ApplicationServices services;
    // Bound to a part of the services object, so it has to be declared after it: members are
    // initialised in the order of declaration.
    app::ProjectHandler& handler = services.projectHandler();
};

TEST_F(Handler, OnlyTheActivePageIsAttachedAndTheSelectionReceiverFollowsIt)
{
    ApplicationLog log(services);
    ProjectBase& design = handler.designProject();
    ProjectBase& prepare = handler.prepareProject();
    EXPECT_EQ(handler.activeProject(), &design);
    EXPECT_EQ(handler.numChildren(), 1u);
    EXPECT_TRUE(design.visible());
    EXPECT_FALSE(prepare.visible());

    handler.onPageActivated(Prepare);
    EXPECT_EQ(handler.numChildren(), 1u);
    EXPECT_EQ(*handler.children().begin(), &prepare);
    EXPECT_EQ(design.parent(), nullptr);
    EXPECT_FALSE(design.visible());
    EXPECT_FALSE(handler.gcodeProject().visible());
    EXPECT_TRUE(prepare.visible());
    // The type is a number here: 1 stands for the prepare page, and the clearing test below sees 2
    // for the G-code page and -1 when no page is active.
    EXPECT_EQ(services.activeProjectType(), 1);

    // Drops whatever the page switch itself logged, so that only the two signals emitted below can
    // count.
    log.selections.clear();
    ProjectObject dummy;
    dummy.setName("probe");
    // The signal is emitted by hand with an object that lies on neither page. That tests the link
    // from page to services alone, without the wiring between an object and its page.
    design.mSelectionChanged(design, dummy);
    EXPECT_TRUE(log.selections.empty()) << "the design page is no longer heard";
    prepare.mSelectionChanged(prepare, dummy);
    EXPECT_EQ(log.selections, std::vector<std::string>{"Prepare Project: probe"});

    // An object added to the attached page is heard through that page.
    log.selections.clear();
    ProjectObject* tray = makeObject("Tray", &prepare);
    tray->setSelected(true);
    EXPECT_EQ(log.selections, std::vector<std::string>{"Prepare Project: Tray"});

    log.changes.clear();
    handler.onPageActivated(Prepare);
    EXPECT_TRUE(log.changes.empty()) << "activating the active page does nothing";
}

TEST_F(Handler, ObjectsOfAnAttachedPageReportThroughTheHandlerToo)
{
    ProjectBase& design = handler.designProject();
    ProjectObject* object = makeObject("Object", &design);
    handler.onPageActivated(Prepare);
    // Leaving the page and coming back attaches it while the object is already on it. The log is
    // created only afterwards, so it holds nothing but the one selection, which arrives twice:
    // first under the handler's name, then under the page's.
    handler.onPageActivated(Design);
    ApplicationLog log(services);
    object->setSelected(true);
    EXPECT_EQ(log.selections, (std::vector<std::string>{"New Project: Object", "Design Project: Object"}))
        << "wired to the handler when the page was attached; the handler passes it on to the page";
}

TEST_F(Handler, ResetAndNamesAnnounceOnlyRealChanges)
{
    ApplicationLog log(services);
    handler.setProjectName("Benchy");
    // The same name again must be silent, so two calls leave one entry in the log.
    handler.setProjectName("Benchy");
    EXPECT_EQ(log.names, std::vector<std::string>{"Benchy"});
    handler.setProjectPath("/tmp/benchy.mlp");
    makeObject("Object", &handler.designProject());
    // This adds the second announcement, "Mine". The size of 2 checked after the reset is thus
    // "Benchy" and "Mine", with nothing from the reset itself.
    services.setProjectName("Mine");
    EXPECT_FALSE(handler.isProjectNameDefault());

    handler.reset();
    EXPECT_EQ(handler.projectName(), "");
    EXPECT_EQ(handler.projectPath(), "");
    EXPECT_TRUE(handler.isProjectNameDefault());
    EXPECT_EQ(log.names.size(), 2u) << "reset announces nothing";
    EXPECT_FALSE(handler.designProject().hasChildren());
    EXPECT_EQ(handler.designProject().name(), "Design Project");
    EXPECT_TRUE(handler.prepareProject().expanded());

    handler.newProject("Next");
    EXPECT_EQ(log.names.back(), "Next");
}

// The names of the prepare page's trays, with the default one marked.
std::vector<std::string> trayNames(const app::PrepareProject& prepare)
{
    std::vector<std::string> names;
    // The default tray is recognised by its address and not by its name, so the mark stays right
    // after a rename.
    for (app::PrinterObject* tray : prepare.printers())
        names.push_back(tray->name() + (tray == prepare.defaultPrinter() ? " (default)" : ""));
    return names;
}

TEST_F(Handler, EveryFreshProjectStartsWithOneDefaultTray)
{
    app::PrepareProject& prepare = handler.prepareProject();
    const std::vector<std::string> fresh{"Tray #1 (default)"};

    handler.newProject("First");
    EXPECT_EQ(trayNames(prepare), fresh);
    EXPECT_EQ(prepare.defaultPrinter()->parent(), &prepare) << "the tray stands at the top of the page";
    // The event loop turns before the undo engine is asked, so that a step still queued by the new
    // project would have arrived and would show.
    turnEventLoop();
    EXPECT_FALSE(services.undoEngine().canUndo()) << "a new project has nothing to undo";

    // A second new project replaces the trays of the first, renamed or added ones included.
    prepare.defaultPrinter()->setName("Renamed");
    prepare.createNewTray(true, false, false);
    handler.newProject("Second");
    EXPECT_EQ(trayNames(prepare), fresh);

    // Deleting every tray keeps the default one.
    handler.onPageActivated(Prepare);
    prepare.createNewTray(true, false, false);
    // A local copy of the list: both iterators below must come from the same container, and the
    // removal changes the page's trays while the set is in use.
    const auto trays = prepare.printers();
    prepare.removeObjects(ProjectObjectSet(trays.begin(), trays.end()));
    EXPECT_EQ(trayNames(prepare), fresh);

    // A document that cannot be read leaves a fresh project, tray included.
    FakeReader failing(FakeReader::Outcome::Fails);
    handler.deserializeFrom(failing);
    EXPECT_EQ(trayNames(prepare), fresh);
}

TEST_F(Handler, ALoadThatFailsLeavesTheUsersFileAlone)
{
    makeObject("Kept", &handler.designProject());
    handler.setProjectPath("/home/user/old.mlp");
    {
        LogCapture capture;
        FakeReader empty(FakeReader::Outcome::Reads);
        // This reader would succeed, so the refusal can only come from the empty path.
        EXPECT_FALSE(handler.deserializeFromZip(empty, ""));
        FakeReader failing(FakeReader::Outcome::Fails);
        EXPECT_FALSE(handler.deserializeFromZip(failing, "/home/user/broken.mlp"));
        FakeReader throwing(FakeReader::Outcome::Throws);
        EXPECT_FALSE(handler.deserializeFromZip(throwing, "/home/user/broken.mlp"));
        // Three calls fail but only two log this message: the failing reader and the throwing one.
        // The empty path is turned down without it. The exception must also be caught inside the
        // call, or the test would end there.
        EXPECT_EQ(capture.count("Deserialize Project failed"), 2);
    }
    EXPECT_EQ(handler.projectPath(), "/home/user/old.mlp") << "a failed file is never taken as the project's";
    EXPECT_EQ(walkedNames(handler.designProject()), std::vector<std::string>{"Kept"});

    // Removes "Kept", so that the object read next is the only one and the count of 1 below holds.
    handler.reset();
    FakeReader reader(FakeReader::Outcome::Reads);
    EXPECT_TRUE(handler.deserializeFromZip(reader, "/home/user/new.mlp"));
    EXPECT_EQ(handler.projectPath(), "/home/user/new.mlp");
    handler.onProjectLoaded();
    // Starts as true and would stay so for an empty list, which is why the size is checked as
    // well.
    bool allExpanded = true;
    for (ProjectObject* object : handler.flattenAllProjects())
        allExpanded = allExpanded && object->expanded();
    EXPECT_TRUE(allExpanded);
    EXPECT_EQ(handler.flattenAllProjects().size(), 1u);

    FakeReader failing(FakeReader::Outcome::Fails);
    // Unlike the zip variant above, which left the old objects in place, this call falls back to
    // an empty project with the default name when the reader fails.
    handler.deserializeFrom(failing);
    EXPECT_EQ(handler.projectName(), "Default project");
    EXPECT_FALSE(handler.designProject().hasChildren());
}

TEST_F(Handler, ClearingDetachesThePagesAndEmptiesThem)
{
    // The object goes on a page that is not the active one, to show that clearing reaches detached
    // pages too.
    makeObject("Object", &handler.gcodeProject());
    handler.clear();
    EXPECT_EQ(handler.activeProject(), nullptr);
    EXPECT_FALSE(handler.hasChildren());
    // The page's own markers (the print head) are no project objects and stay.
    std::size_t objects = 0;
    handler.gcodeProject().for_each_child([&objects](ProjectObject*) { ++objects; });
    EXPECT_EQ(objects, 0u);
    EXPECT_EQ(handler.gcodeProject().name(), "GCode Project");
    EXPECT_EQ(services.activeProjectType(), -1);
    // The pages survive the clearing and can be activated again, even from the state with no
    // active page.
    handler.onPageActivated(GCode);
    EXPECT_EQ(services.activeProjectType(), 2);
}

TEST_F(Handler, UndoingAChangeMadeOnAnotherPageReturnsToThatPage)
{
    ProjectObject* object = makeObject("Object", &handler.prepareProject());
    handler.onPageActivated(Prepare);
    auto* group = services.undoEngine().pendingOperationGroup("Delete", "Delete");
    // The deletion is recorded in the group passed here, which is what gives the undo below
    // something to revert.
    handler.prepareProject().deleteObjects(ProjectObjectSet{object}, group);
    // Lets work queued by the deletion run while the prepare page is still active, before the
    // switch to the other page.
    turnEventLoop();
    handler.onPageActivated(Design);
    services.undoEngine().undo();
    EXPECT_EQ(handler.activeProject(), &handler.prepareProject());
    // The same pointer is used after the deletion and the undo, so deleting must take the object
    // off the page without destroying it.
    EXPECT_EQ(object->parent(), &handler.prepareProject());
}

} // namespace
} // namespace tarn::test
