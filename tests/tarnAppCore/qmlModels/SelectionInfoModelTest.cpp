/*
 * Drives the text model of a selection through real project objects and trays, and compares the
 * exact strings it gives. The fixture shares one set of services between the pages and the model,
 * so a test changes the selection on a page and then reads the model. The model has to be told of
 * a project before it follows it: the fixture announces one, and the last test ends and restarts
 * that cycle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QCoreApplication>
#include <QSignalSpy>

#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/qmlModels/SelectionInfoModel.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {
namespace {

// A box object of the extents along the scene's x, y (up) and z, under the parent.
ProjectObject* boxObject(const std::string& name, ProjectObject* parent, float x, float y, float z)
{
    auto* object = new ProjectObject();
    object->setName(name);
    object->setObjectType(ProjectObjectType::Object);
    object->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*PrimitiveFactory<float>::createCuboid(x, y, z))));
    object->setParent(parent);
    return object;
}

class SelectionInfoTest : public testing::Test {
protected:
    SelectionInfoTest() { model.onProjectCreated(); }

    // The model is built from the services, so they must be declared before it and are destroyed
    // after it.
    ApplicationServices services;
    SelectionInfoModel model{nullptr, services};
};

TEST_F(SelectionInfoTest, TheTextOfTheSelection)
{
    ProjectBase& page = *services.project();
    ProjectObject* wide = boxObject("Wide", &page, 20.0f, 5.0f, 10.0f);
    ProjectObject* tall = boxObject("Tall", &page, 2.0f, 30.0f, 2.0f);
    tall->transform().setTranslation(glm::vec3(50.0f, 0.0f, 0.0f));
    EXPECT_TRUE(model.selectionSize().isEmpty()) << "nothing selected";

    page.setSelectedObject(wide);
    EXPECT_EQ(model.selectionSize(), "20.0 x 10.0 x 5.0 mm") << "width, depth, height";
    page.addSelectedObject(tall, true);
    // Kept as a copy to compare with the text after the move below. Here the common width runs
    // from -10 to 51, which is 61.
    const QString both = model.selectionSize();
    EXPECT_TRUE(both.startsWith("2 objects selected\n")) << both.toStdString();
    EXPECT_TRUE(both.endsWith(" x 30.0 mm (total)")) << both.toStdString();

    // Moving a selected object changes the common box at once (the boxes are centred: -10 to 101).
    tall->transform().setTranslation(glm::vec3(100.0f, 0.0f, 0.0f));
    EXPECT_NE(model.selectionSize(), both);
    EXPECT_TRUE(model.selectionSize().startsWith("2 objects selected\n111.0 x ")) << model.selectionSize().toStdString();

    page.deselectAll();
    EXPECT_TRUE(model.selectionSize().isEmpty());
}

// Trays are told apart from plain objects: two of them give a fixed sentence, with no count and no
// total size.
TEST_F(SelectionInfoTest, Trays)
{
    services.setActivePage(PageType::Prepare);
    PrepareProject& prepare = services.prepareProject();
    PrinterObject* first = prepare.createNewTray(false, false, false);
    PrinterObject* second = prepare.createNewTray(true, false, false);
    prepare.setSelectedObject(first);
    EXPECT_TRUE(model.selectionSize().isEmpty()) << "one tray alone shows nothing";
    prepare.addSelectedObject(second, true);
    EXPECT_EQ(model.selectionSize(), "Multiple Printers selected");
}

TEST_F(SelectionInfoTest, APausedModelKeepsItsTextUntilResumed)
{
    ProjectBase& page = *services.project();
    ProjectObject* box = boxObject("Box", &page, 4.0f, 4.0f, 4.0f);
    // The spy watches from before the pause, so its single count covers both halves: the selection
    // made while paused announces nothing, and resuming announces the new text once.
    QSignalSpy texts(&model, &SelectionInfoModel::selectionSizeChanged);
    model.pauseUpdate(true);
    page.setSelectedObject(box);
    EXPECT_TRUE(model.selectionSize().isEmpty());
    model.pauseUpdate(false);
    EXPECT_EQ(model.selectionSize(), "4.0 x 4.0 x 4.0 mm");
    EXPECT_EQ(texts.count(), 1);

    // A cleared project's objects are forgotten without being asked.
    model.onProjectClearStarted();
    // The text is already empty while the box still exists. Asking again after its deletion shows
    // that the model holds on to no selected object.
    EXPECT_TRUE(model.selectionSize().isEmpty());
    delete box;
    EXPECT_TRUE(model.selectionSize().isEmpty());
    model.onProjectCreated();
    ProjectObject* next = boxObject("Next", &page, 1.0f, 2.0f, 3.0f);
    page.setSelectedObject(next);
    // The extents 1, 2, 3 are x, up and z, so the up extent 2 is printed last.
    EXPECT_EQ(model.selectionSize(), "1.0 x 3.0 x 2.0 mm") << "it listens again with the next project";
}

} // namespace
} // namespace tarn::app
