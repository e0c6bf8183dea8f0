#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "tarnAppCore/application/AppFileOperations.h"
#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/FileDialog.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "mesh/PrimitiveFactory.h"
#include "mesh/io/ThreeMfGraphReader.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/support/GLTestContext.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectFileContainer.h"
#include "tarnAppCore/project/ProjectLoader.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app {
namespace {

using windowtest::clickItem;

// The sphere's subdivisions: 81,920 triangles, some 6 MB of model text to encode and deflate. The
// close request is taken while the save runs whatever its length: the window is closed when the
// save's progress popup opens, before the save's worker starts.
constexpr int SphereSubdivisions = 6;
constexpr std::size_t SphereFaces = std::size_t(20) << (2 * SphereSubdivisions);

ProjectObject* addDesignObject(TarnApplication& app, const std::string& name, std::unique_ptr<MeshGraph<float>> graph)
{
    auto* object = new ProjectObject();
    object->setName(name);
    object->setRole("Contour");
    auto mesh = std::make_shared<_3d::GraphMesh<float>>(std::move(*graph));
    mesh->writableGraph()->request_face_normals();
    mesh->writableGraph()->request_vertex_normals();
    mesh->updateNormals();
    object->setMesh(mesh);
    object->setParent(&app.services().designProject());
    return object;
}

// A project file read back as the loader reads it: the design objects by name with the triangle
// count of their mesh entry (-1 when the entry is missing or does not read).
std::map<std::string, long> readBack(const std::string& path)
{
    std::map<std::string, long> objects;
    ZipDeserializer file(path);
    if (!file.open())
        return objects;
    std::string text;
    if (!file.readEntry(ProjectDocumentEntry, text))
        return objects;
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded())
        return objects;
    for (const nlohmann::json& child : document["CADProject"]["Children"]) {
        long faces = -1;
        std::string bytes;
        if (file.readMeshEntry(projectMeshEntryName(child["MeshId"].get<std::int64_t>()), bytes,
                               [] { return false; }) == TarnZipFile::ReadResult::Read) {
            MeshGraph<float> graph;
            if (readThreeMfGraph(bytes, graph))
                faces = long(graph.n_faces());
        }
        objects[child["Name"].get<std::string>()] = faces;
    }
    return objects;
}

// The window closed while a project save runs: no question comes and nothing is refused while the
// file is written; the save's progress popup stays until the save has ended, then the program
// closes by itself, and the file reads back whole with what the save wrote. Once through the Save
// command of a project that has its file (a change since: the file's old content is replaced),
// once through Yes in the close question, whose Save As is still writing when the window is
// closed again.
TEST(ProgramWindow, AWindowClosedDuringASaveWaitsForTheSaveAndTheFileIsWhole)
{
    const struct {
        const char* label;
        bool viaCloseQuestion;
        std::map<std::string, long> written;
    } cases[] = {
        {"the Save command", false, {{"Sphere", long(SphereFaces)}, {"Cube", 12}}},
        {"Yes in the close question", true, {{"Sphere", long(SphereFaces)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString project = folder.filePath(QStringLiteral("scan.mlp"));
        setFileDialogHandler([&project](const FileDialogRequest&) { return QStringList{project}; });
        windowtest::RunLog log;
        struct {
            QStringList popups;
            QStringList closeButtons;
            bool closeSent = false;
            // When the save's progress popup went, and at the end of the save's task.
            bool popupHidden = false;
            int deferredAtHide = -1;
            int closedAtHide = -1;
            bool taskEnded = false;
            bool questionOpenAtEnd = true;
            std::map<std::string, long> oldFile;
            bool timedOut = false;
        } seen;
        const int status = windowtest::runWithArguments({}, [&](TarnApplication& app) {
            log.attach();
            QTimer::singleShot(0, &app, [&] {
                ApplicationView& view = *app.view();
                // Every question is recorded and answered Yes with a click.
                windowtest::onEveryPopup(app, [&] {
                    const MessagePopupParams& params = app.messagePopup().params();
                    seen.popups << params.title();
                    if (params.title() == QStringLiteral("CLOSE"))
                        seen.closeButtons = params.buttonTexts();
                    clickItem(view, QStringLiteral("messagePopupButton0"));
                });
                addDesignObject(app, "Sphere", PrimitiveFactory<float>::createIcoSphere(20.0f, SphereSubdivisions));
                if (!c.viaCloseQuestion) {
                    app.fileOperations().onSaveProjectAs();
                    seen.oldFile = readBack(project.toStdString());
                    addDesignObject(app, "Cube", PrimitiveFactory<float>::createCuboid(10.0f, 10.0f, 10.0f));
                    app.setProjectName(QStringLiteral("Scan"));
                }
                // As soon as the save shows its progress, the window is closed as the window
                // system closes it (the popup covers the title bar's button).
                AsyncTaskProgressBar& bar = app.asyncTaskManager().progressBar();
                QObject::connect(&bar, &AsyncTaskProgressBar::showProgressChanged, &app, [&](bool shown) {
                    if (shown && !seen.closeSent) {
                        seen.closeSent = true;
                        view.close();
                        QTimer::singleShot(0, &app, [&] {
                            if (bar.showProgress())
                                test::saveScreenshot(view.grabWindow(), "app/close-waits-for-save.png");
                        });
                    } else if (!shown && seen.closeSent && !seen.popupHidden) {
                        seen.popupHidden = true;
                        seen.deferredAtHide = log.count("closes once the project save has ended");
                        seen.closedAtHide = log.count("Closing application...");
                    }
                });
                QObject::connect(&app.asyncTaskManager(), &AsyncTaskManager::sTaskDone, &app,
                                 [&](const QString& name, double) {
                                     if (name != QLatin1String(ProjectLoader::SaveTaskName) || seen.taskEnded)
                                         return;
                                     seen.taskEnded = true;
                                     seen.questionOpenAtEnd = app.messagePopup().showPopup();
                                 });
                // A program that does not end by itself is ended here, and the test fails.
                QTimer::singleShot(120000, &app, [&] {
                    seen.timedOut = true;
                    app.messagePopup().setReturnCode(-1);
                    windowtest::quitProgram();
                });
                if (c.viaCloseQuestion)
                    clickItem(view, QStringLiteral("windowButton_close"));
                else
                    app.fileOperations().onSave();
            });
        });
        setFileDialogHandler([](const FileDialogRequest&) { return QStringList(); });
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(seen.timedOut) << "the program closed by itself once the save had ended";
        ASSERT_TRUE(seen.closeSent);
        ASSERT_TRUE(seen.taskEnded);
        ASSERT_TRUE(seen.popupHidden);
        EXPECT_FALSE(seen.questionOpenAtEnd) << "no question over the running save";
        // The progress popup stayed after the close request, until the save had ended.
        EXPECT_EQ(seen.deferredAtHide, 1);
        EXPECT_EQ(seen.closedAtHide, 0) << "the program did not end before the save";
        EXPECT_EQ(log.count("Closing application..."), 1);
        EXPECT_EQ(log.count("Waiting for the project save to end"), 0) << "the save's event loop was not ended";
        EXPECT_EQ(seen.popups, c.viaCloseQuestion ? QStringList{"CLOSE"} : QStringList())
            << "nothing was refused as busy, no save failed";
        if (c.viaCloseQuestion)
            EXPECT_EQ(seen.closeButtons, (QStringList{"Yes", "No", "Cancel"}));
        else
            EXPECT_EQ(seen.oldFile, (std::map<std::string, long>{{"Sphere", long(SphereFaces)}}));
        EXPECT_EQ(readBack(project.toStdString()), c.written);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"scan.mlp"})
            << "no temporary file is left";
    }
}

} // namespace
} // namespace tarn::app
