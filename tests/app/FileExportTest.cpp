#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QDir>

#include <glm/glm.hpp>

#include "app/FileCommandsFixture.h"
#include "tarnAppCore/application/RecentFilesModel.h"
#include "mesh/PrimitiveFactory.h"
#include "mesh/io/TopologyRepair.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/files/FileSizeLimit.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"

namespace tarn::app::filetest {
namespace {

class ModelExport : public FileCommandsFixture {
protected:
    // A 2 mm cube (corners at +-1) at the place, in the design project.
    static ProjectObject* addCube(const std::string& name, const glm::vec3& place)
    {
        auto* object = new ProjectObject();
        object->setName(name);
        object->setRole("Contour");
        object->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*PrimitiveFactory<float>::createCuboid(2, 2, 2))));
        object->transform().setTranslation(place);
        object->setParent(&app->services().designProject());
        return object;
    }

    void exportTo(const std::string& file, const std::string& taskName)
    {
        QObject context;
        QObject::connect(&app->asyncTaskManager(), &AsyncTaskManager::sTaskError, &context,
                         [this](const QString& name, const QString& message) {
                             errors << name + QStringLiteral(": ") + message;
                         });
        dialogAnswers.push_back({QString::fromStdString(file)});
        app->fileOperations().onExportModel();
        ASSERT_NE(app->asyncTaskManager().findTask(taskName), nullptr) << taskName;
        ASSERT_TRUE(waitForTasks({taskName}));
        QCoreApplication::processEvents();
    }

    QStringList errors;
};

// Two objects go into one file, each at its place and turned back to z-up: the scene point
// (1, 2, 3) is written at (1, -3, 2). The file is remembered; the task is named after the file.
TEST_F(ModelExport, ObjectsAreJoinedAndTurnedToZUp)
{
    addCube("first", glm::vec3(0, 1, 2));
    addCube("second", glm::vec3(10, 1, 0));
    exportTo(path("parts.stl"), "Export model parts");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    ASSERT_EQ(dialogRequests.size(), 1u);
    EXPECT_EQ(dialogRequests[0].caption, QStringLiteral("Export model"));
    EXPECT_FALSE(dialogRequests[0].open);

    TopologyRepair written;
    ASSERT_TRUE(written.load(path("parts.stl"), false));
    EXPECT_EQ(written.faces().size(), 24u);
    bool found = false;
    for (const glm::vec3& point : written.points())
        found = found || glm::all(glm::lessThan(glm::abs(point - glm::vec3(1, -3, 2)), glm::vec3(1e-5f)));
    EXPECT_TRUE(found) << "the scene point (1, 2, 3)";
    EXPECT_NEAR(written.boundingBox().min.y, -3.0f, 1e-5f);
    EXPECT_NEAR(written.boundingBox().max.y, 1.0f, 1e-5f);
    EXPECT_NEAR(written.boundingBox().min.z, 0.0f, 1e-5f);
    EXPECT_NEAR(written.boundingBox().max.x, 11.0f, 1e-5f);
    EXPECT_EQ(app->recentFiles().items().front(), path("parts.stl"));
    EXPECT_EQ(app->lastExportModelDir(), folder.path().toStdString());
}

// The task takes the name without the last extension; a file the writer cannot make, or a write
// that the disk refuses, ends "Error exporting model." and leaves no file, not even a partial one.
TEST_F(ModelExport, FailedWritesLeaveNoFile)
{
    addCube("only", glm::vec3(0, 1, 0));
    exportTo(path("a.b.stl"), "Export model a.b");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path("a.b.stl"))));

    exportTo(path("model.xyz"), "Export model model");
    EXPECT_EQ(errors, QStringList{QStringLiteral("Export model model: Error exporting model.")});
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("model.xyz"))));

    errors.clear();
    {
        // A binary STL of the cube is 684 bytes.
        test::FileSizeLimit limit(300);
        exportTo(path("big.stl"), "Export model big");
    }
    EXPECT_EQ(errors, QStringList{QStringLiteral("Export model big: Error exporting model.")});
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList{"a.b.stl"})) << "nothing else was left";
    EXPECT_TRUE(test::waitFor([this] { return popupCount(QStringLiteral("EXPORT FAILED")) >= 1; }, 15000));
}

} // namespace
} // namespace tarn::app::filetest
