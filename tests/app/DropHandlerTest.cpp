#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "app/AppTestSupport.h"
#include "app/SceneViewStandIn.h"
#include "render/scene/PickResult.h"
#include "render/scene/meshes/BoxMeshes.h"
#include "tarnAppCore/handlers/DropHandler.h"
#include "tarnAppCore/handlers/DropImportParser.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {
namespace {

using AppFileUtils::FileType;

void touch(const QString& path)
{
    std::ofstream(path.toStdString()) << "x";
}

// A folder of everything a drag may carry: models, a project, a G-code file, a settings pack, notes,
// hidden entries and a folder that links back to its parent.
class DropFolder {
public:
    DropFolder()
    {
        QDir root(mFolder.path());
        root.mkpath(QStringLiteral("models/deeper"));
        root.mkpath(QStringLiteral("project"));
        root.mkpath(QStringLiteral(".hidden"));
        for (const char* file : {"models/a.stl", "models/deeper/b.OBJ", "models/print.gcode", "models/notes.txt",
                                 "models/.c.stl", ".hidden/d.stl", "project/work.mlp", "project/readme.md", "pack.mls",
                                 "one.gcode"})
            touch(path(file));
        QFile::link(path("models"), path("models/deeper/loop"));
    }
    QString path(const char* relative) const { return mFolder.filePath(QString::fromLatin1(relative)); }
    QUrl url(const char* relative) const { return QUrl::fromLocalFile(path(relative)); }

private:
    QTemporaryDir mFolder;
};

std::vector<std::string> namesOf(const DynamicArray<ModelImportData>& list)
{
    std::vector<std::string> names;
    for (const ModelImportData& entry : list)
        names.push_back(QFileInfo(QString::fromStdString(entry.filePath)).fileName().toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DropImportParser, KindsOfDrags)
{
    DropFolder folder;
    struct Case {
        const char* what;
        QList<QUrl> urls;
        FileType type;
        std::vector<std::string> files;
    } cases[] = {
        {"a folder with one project and other files", {folder.url("project")}, FileType::Project, {"work.mlp"}},
        {"models, a G-code file, hidden files and a link loop", {folder.url("models")}, FileType::Model, {"a.stl", "b.OBJ"}},
        {"one settings pack", {folder.url("pack.mls")}, FileType::Settings, {"pack.mls"}},
        {"one G-code file", {folder.url("one.gcode")}, FileType::GCode, {"one.gcode"}},
        {"several files, none a model", {folder.url("pack.mls"), folder.url("one.gcode")}, FileType::Unsupported, {}},
        {"a file of no known type", {folder.url("models/notes.txt")}, FileType::Unsupported, {}},
        {"no local file", {QUrl(QStringLiteral("https://example.org/a.stl"))}, FileType::Unsupported, {}},
        {"a file that is not there", {folder.url("missing.stl")}, FileType::Model, {"missing.stl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DynamicArray<ModelImportData> list;
        EXPECT_EQ(DropImportParser::parseImportList(c.urls, list), c.type);
        EXPECT_EQ(namesOf(list), c.files);
    }
}

TEST(DropImportParser, DeepFoldersStopWithoutLoss)
{
    QTemporaryDir root;
    QString deep = root.path();
    for (int level = 0; level < DropImportParser::MaxFolderDepth + 4; ++level)
        deep += QStringLiteral("/d");
    QDir().mkpath(deep);
    touch(root.filePath(QStringLiteral("d/top.stl")));
    touch(deep + QStringLiteral("/bottom.stl"));
    QStringList files;
    DropImportParser::parseFileListRecursive(root.path(), files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.front().endsWith(QStringLiteral("top.stl")));
}

// A walk looks at a bounded number of folder entries, counted over every folder of the drag, so
// that dragging a folder of any size answers at once; what it reached is kept.
TEST(DropImportParser, AWalkLooksAtABoundedNumberOfEntries)
{
    QTemporaryDir root;
    for (const char* folder : {"a", "b", "c"}) {
        QDir(root.path()).mkpath(QString::fromLatin1(folder));
        for (int i = 0; i < 10; ++i)
            touch(root.filePath(QStringLiteral("%1/part%2.stl").arg(QLatin1String(folder)).arg(i)));
    }
    QStringList all;
    EXPECT_EQ(DropImportParser::parseFileListRecursive(root.path(), all), DropImportParser::MaxFolderEntries - 33);
    EXPECT_EQ(all.size(), 30);
    QStringList bounded;
    EXPECT_EQ(DropImportParser::parseFileListRecursive(root.path(), bounded, 12), 0);
    EXPECT_GT(bounded.size(), 0);
    EXPECT_LE(bounded.size(), 11) << "the folders count as entries too";
    QStringList none;
    EXPECT_EQ(DropImportParser::parseFileListRecursive(root.path(), none, 0), 0);
    EXPECT_TRUE(none.isEmpty());
}

// The application's side of a drop, recorded: each import started gets its object at once and is
// answered when the test says so.
class FakeDropTarget : public DropImportTarget {
public:
    explicit FakeDropTarget(ApplicationServices& services, _3d::GraphicsLayer* layer) : mServices(services), mLayer(layer) {}
    ProjectObject& dropRoot() override { return mServices.projectHandler(); }
    ProjectBase* dropActiveProject() override { return &mServices.designProject(); }
    bool dropOnGCodePage() override { return gcodePage; }
    _3d::GraphicsLayer* dropGraphicsLayer() override { return mLayer; }
    ProjectObject* startDroppedModelImport(const std::string& path, ProjectObject& parent) override
    {
        auto* object = new ProjectObject();
        object->setName(QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString());
        ModelImportData record;
        record.filePath = path;
        record.object = object;
        record.parent = &parent;
        started.push_back(record);
        return object;
    }
    void addDroppedModels(DynamicArray<ModelImportData>& imports, ProjectObject& parent) override
    {
        ++attached;
        for (ModelImportData& entry : imports) {
            if (entry.loaded && entry.object != nullptr) {
                entry.object->setParentKeepAbsoluteTransform(&parent);
                added.push_back(entry.object);
            } else {
                failed.push_back(entry.filePath);
                delete entry.object;
            }
        }
    }
    void setDropBlocked(bool blocked) override { this->blocked = blocked; }
    void openDroppedProject(const std::string& path) override { opened.push_back("project " + path); }
    void openDroppedGCode(const std::string& path) override { opened.push_back("gcode " + path); }
    void importDroppedSettingsPack(const std::string& path) override { opened.push_back("pack " + path); }

    // The import of the started file answers: loaded with a box of that size, or failed.
    ModelImportData answer(std::size_t index, bool loaded, glm::vec3 min = glm::vec3(0.0f), glm::vec3 max = glm::vec3(10.0f))
    {
        ModelImportData record = started.at(index);
        record.loaded = loaded;
        record.sourceMin = min;
        record.sourceMax = max;
        return record;
    }

    bool gcodePage = false;
    bool blocked = false;
    int attached = 0;
    std::vector<ModelImportData> started;
    std::vector<ProjectObject*> added;
    std::vector<std::string> failed;
    std::vector<std::string> opened;

private:
    ApplicationServices& mServices;
    _3d::GraphicsLayer* mLayer;
};

class DropHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { test::testApplication(); }
    QList<QUrl> urls(std::initializer_list<const char*> names) const
    {
        QList<QUrl> list;
        for (const char* name : names)
            list.push_back(folder.url(name));
        return list;
    }
    std::size_t previews() const { return handler.phantom()->numChildren(); }
    _3d::PickEvent<float> ray(glm::vec3 origin, glm::vec3 direction) const
    {
        _3d::PickEvent<float> event;
        event.behavior = _3d::MouseBehavior::Move;
        event.result.rayOrigin = origin;
        event.result.rayDirection = direction;
        return event;
    }

    DropFolder folder;
    test::SceneViewStandIn view{true, QSize(800, 600)};
    ApplicationServices services;
    FakeDropTarget target{services, view.sceneLayer()};
    DropHandler handler{target, nullptr};
};

// Leaving and entering again with the same files starts nothing new and shows the same previews;
// the drop adds them once, standing on the bed, the first where the pointer was.
TEST_F(DropHandlerTest, ReenteringKeepsThePreviewsAndTheDropAddsThemOnce)
{
    ASSERT_TRUE(handler.handleDropAreaEntered(urls({"models/a.stl", "models/deeper/b.OBJ"}), nullptr));
    ASSERT_EQ(target.started.size(), 2u);
    EXPECT_EQ(handler.phantom()->name(), DropHandler::PhantomName);
    EXPECT_TRUE(handler.phantom()->visible());
    // Side by side in their files: 0..10 and 20..30 on x.
    handler.onModelImported(target.answer(0, true, {0, 0, 0}, {10, 10, 10}));
    handler.onModelImported(target.answer(1, true, {20, 0, 0}, {30, 5, 10}));
    ASSERT_EQ(previews(), 2u);
    ProjectObject* first = target.started[0].object;
    ProjectObject* second = target.started[1].object;
    EXPECT_EQ(first->role(), "Preview");
    ASSERT_NE(dynamic_cast<_3d::BoxMesh<float>*>(first->mesh().get()), nullptr);
    EXPECT_EQ(first->transform().translation(), glm::vec3(0.0f, 5.0f, 0.0f)) << "the first at the pointer, on the bed";
    EXPECT_EQ(second->transform().translation(), glm::vec3(20.0f, 2.5f, 0.0f)) << "the second where its file puts it";

    _3d::PickEvent<float> pointer = ray({40.0f, 100.0f, 50.0f}, {0.0f, -1.0f, 0.0f});
    view.sceneLayer()->pickHandler().mouseMove(pointer);
    EXPECT_EQ(handler.phantom()->transform().translation(), glm::vec3(40.0f, 0.0f, 50.0f));

    handler.handleDropAreaExited(nullptr);
    EXPECT_FALSE(handler.phantom()->visible()) << "no preview outside the window";
    ASSERT_TRUE(handler.handleDropAreaEntered(urls({"models/deeper/b.OBJ", "models/a.stl"}), nullptr));
    EXPECT_EQ(target.started.size(), 2u) << "no new import";
    EXPECT_EQ(previews(), 2u);
    EXPECT_TRUE(handler.phantom()->visible());

    handler.handleDrop();
    EXPECT_EQ(target.attached, 1);
    ASSERT_EQ(target.added.size(), 2u);
    EXPECT_EQ(first->parent(), &services.designProject());
    EXPECT_EQ(previews(), 0u);
    EXPECT_FALSE(handler.phantom()->visible());
    EXPECT_TRUE(handler.importList().empty());
    EXPECT_EQ(first->absoluteTransform().translation(), glm::vec3(40.0f, 5.0f, 50.0f)) << "where it was dropped";
}

// Entering with other files deletes the first set's previews before its imports start; a late
// answer of the first drag is deleted, never shown; so are those of a drag the pointer cancelled.
TEST_F(DropHandlerTest, LateImportsOfAnEarlierDragAreDeleted)
{
    handler.handleDropAreaEntered(urls({"models/a.stl"}), nullptr);
    handler.onModelImported(target.answer(0, true));
    ASSERT_EQ(previews(), 1u);
    handler.handleDropAreaEntered(urls({"models/deeper/b.OBJ"}), nullptr);
    EXPECT_EQ(previews(), 0u) << "the earlier previews go first";
    ASSERT_EQ(target.started.size(), 2u);
    // A second answer of the first drag's import: not in the list any more.
    handler.handleDropAreaEntered(urls({"models/a.stl", "models/deeper/b.OBJ"}), nullptr);
    ASSERT_EQ(target.started.size(), 4u);
    handler.onModelImported(target.answer(1, true));
    EXPECT_EQ(previews(), 0u) << "the replaced drag's import is deleted";
    handler.onModelImported(target.answer(2, true));
    EXPECT_EQ(previews(), 1u);

    // A pointer notice while the drag is over the window is one from before it came in.
    handler.onMouseEnter();
    EXPECT_EQ(previews(), 1u);
    // The drag left and the pointer itself enters the view: the drag is over.
    handler.handleDropAreaExited(nullptr);
    handler.onMouseEnter();
    EXPECT_EQ(previews(), 0u);
    EXPECT_TRUE(handler.importList().empty());
    EXPECT_FALSE(handler.phantom()->visible());
    handler.onModelImported(target.answer(3, true));
    EXPECT_EQ(previews(), 0u) << "finished after the cancel: deleted";
    EXPECT_EQ(target.attached, 0);
}

// The window and then a tree row ask for the same drag: its folder is walked once, so a file
// added meanwhile is not seen and nothing restarts; the next drag walks it again.
TEST_F(DropHandlerTest, TheDraggedFoldersAreWalkedOncePerDrag)
{
    ASSERT_TRUE(handler.handleDropAreaEntered(urls({"models"}), nullptr));
    ASSERT_EQ(handler.importList().size(), 2u);
    ASSERT_EQ(target.started.size(), 2u);
    touch(folder.path("models/e.stl"));
    ProjectObject row;
    row.setParent(&services.designProject());
    ASSERT_TRUE(handler.handleDropAreaEntered(urls({"models"}), &row));
    EXPECT_EQ(handler.importList().size(), 2u) << "the folder is not walked again";
    EXPECT_EQ(target.started.size(), 2u) << "no import restarts";
    EXPECT_TRUE(handler.pinned());
    handler.handleDropAreaExited(&row);
    handler.handleDropAreaExited(nullptr);
    handler.onMouseEnter();
    ASSERT_TRUE(handler.handleDropAreaEntered(urls({"models"}), nullptr));
    EXPECT_EQ(handler.importList().size(), 3u) << "a new drag looks again";
    row.setParent(nullptr);
    // Every import answers: those of the cancelled drag are deleted, the others end as previews.
    for (std::size_t i = 0; i < target.started.size(); ++i)
        handler.onModelImported(target.answer(i, true));
}


// so the last answer attaches the others and the failed file is reported.
TEST_F(DropHandlerTest, AnEarlyDropWaitsAndAFailedFileNeverHoldsItUp)
{
    handler.handleDropAreaEntered(urls({"models/a.stl", "models/deeper/b.OBJ"}), nullptr);
    handler.onModelImported(target.answer(0, true));
    handler.handleDrop();
    EXPECT_TRUE(target.blocked);
    EXPECT_TRUE(handler.dropPending());
    EXPECT_FALSE(handler.handleDropAreaEntered(urls({"pack.mls"}), nullptr)) << "a new drag waits for the drop";
    handler.onMouseEnter();
    EXPECT_EQ(previews(), 1u) << "the pointer does not cancel a drop";
    handler.onModelImported(target.answer(1, false));
    EXPECT_FALSE(target.blocked);
    EXPECT_EQ(target.attached, 1);
    EXPECT_EQ(target.added.size(), 1u);
    ASSERT_EQ(target.failed.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(target.failed.front()).endsWith(QStringLiteral("b.OBJ")));
    EXPECT_FALSE(handler.dropPending());
}

TEST_F(DropHandlerTest, ProjectGCodeAndPackOpenOnlyOnTheDrop)
{
    struct Case {
        const char* file;
        std::string opened;
    } cases[] = {{"project", "project "}, {"one.gcode", "gcode "}, {"pack.mls", "pack "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        target.opened.clear();
        ASSERT_TRUE(handler.handleDropAreaEntered(urls({c.file}), nullptr));
        EXPECT_TRUE(target.started.empty());
        EXPECT_TRUE(target.opened.empty()) << "nothing opens while dragging";
        handler.handleDrop();
        ASSERT_EQ(target.opened.size(), 1u);
        EXPECT_EQ(target.opened.front().rfind(c.opened, 0), 0u) << target.opened.front();
    }
    EXPECT_FALSE(handler.handleDropAreaEntered(urls({"models/notes.txt"}), nullptr));
    target.gcodePage = true;
    EXPECT_FALSE(handler.handleDropAreaEntered(urls({"models/a.stl"}), nullptr)) << "no models on the G-code page";
    EXPECT_TRUE(target.started.empty());
}

// A ray parallel to the bed or pointing away from it leaves the phantom; over a tree row the
// phantom stays at that row's object until the row is left.
TEST_F(DropHandlerTest, ThePhantomFollowsOnlyRaysThatMeetTheBed)
{
    auto* row = new ProjectObject();
    row->transform().setTranslation({5.0f, 0.0f, 7.0f});
    row->setParent(&services.designProject());
    handler.handleDropAreaEntered(urls({"models/a.stl"}), row);
    EXPECT_TRUE(handler.pinned());
    EXPECT_EQ(handler.dropTargetParent(), row);
    EXPECT_EQ(handler.phantom()->transform().translation(), glm::vec3(5.0f, 0.0f, 7.0f));
    _3d::PickEvent<float> down = ray({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    handler.onMouseMove(down);
    EXPECT_EQ(handler.phantom()->transform().translation(), glm::vec3(5.0f, 0.0f, 7.0f)) << "pinned";
    handler.handleDropAreaExited(row);
    EXPECT_FALSE(handler.pinned());
    struct Case {
        const char* what;
        glm::vec3 origin;
        glm::vec3 direction;
        glm::vec3 phantom;
    } cases[] = {
        {"down onto the bed", {1.0f, 10.0f, 2.0f}, {0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 2.0f}},
        {"parallel to the bed", {9.0f, 10.0f, 9.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 2.0f}},
        {"away from the bed", {9.0f, 10.0f, 9.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 2.0f}},
        {"not a number", {9.0f, NAN, 9.0f}, {0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _3d::PickEvent<float> event = ray(c.origin, c.direction);
        handler.onMouseMove(event);
        EXPECT_EQ(handler.phantom()->transform().translation(), c.phantom);
    }
    // The row's object goes while the drag is on: the models go to the project instead.
    handler.handleDropAreaEntered(urls({"models/a.stl"}), row);
    delete row;
    EXPECT_EQ(handler.dropTargetParent(), &services.designProject());
    handler.onModelImported(target.answer(0, true));
    handler.handleDrop();
    ASSERT_EQ(target.added.size(), 1u);
    EXPECT_EQ(target.added.front()->parent(), &services.designProject());
}

} // namespace
} // namespace tarn::app
