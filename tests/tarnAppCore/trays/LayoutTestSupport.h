#pragma once

#include <memory>
#include <string>

#include <QCoreApplication>

#include "TraysTestSupport.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::test {

using app::PrinterObject;
using app::ProjectObject;
using app::ProjectObjectType;

// One turn of the event loop: the undo engine closes its pending group.
inline void turnEventLoop()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A reference-kind stand-in whose removed flag the test sets.
class RemovableReference : public ProjectObject {
public:
    RemovableReference() { setObjectType(ProjectObjectType::Reference); }
    bool hasRemovedFlag() const override { return mRemoved; }
    bool mRemoved = false;
};

// A mesh centred on its origin with the scene extents x, y (up) and z.
inline std::shared_ptr<_3d::GraphMesh<float>> blockMesh(const glm::vec3& extent)
{
    return std::make_shared<_3d::GraphMesh<float>>(
        std::move(*PrimitiveFactory<float>::createCuboid(extent.x, extent.y, extent.z)));
}

// A printed object with a block mesh, at the position, under the parent when one is given.
inline ProjectObject* addBlock(const std::string& name, ProjectObject* parent, const glm::vec3& extent,
                               const glm::vec3& position = glm::vec3(0.0f), const std::string& role = "Contour")
{
    auto* object = new ProjectObject();
    object->setName(name);
    object->setRole(role);
    object->setMesh(blockMesh(extent));
    object->transform().setTranslation(position);
    if (parent != nullptr)
        object->setParent(parent);
    return object;
}

// The world box of the object and its subtree.
inline AABBox3T<float> worldBox(const ProjectObject& object)
{
    return object.absoluteBoundingBox(Model::IncludeChildren);
}

// The free distance between two footprints on the floor (x-z); negative when they overlap.
inline float floorGap(const AABBox3T<float>& a, const AABBox3T<float>& b)
{
    const float gapX = std::max(a.min.x - b.max.x, b.min.x - a.max.x);
    const float gapZ = std::max(a.min.z - b.max.z, b.min.z - a.max.z);
    return std::max(gapX, gapZ);
}

// A project whose settings hold an active printer, with the default tray, on the prepare page.
class LayoutFixture : public ::testing::Test {
protected:
    LayoutFixture()
    {
        usePrinter(makePrinter({200.0f, 200.0f, 200.0f}, 1, "Printer A"));
        services.setSettings(&settings);
        prepare.createDefaultObjects();
        services.setActivePage(app::PageType::Prepare);
        turnEventLoop();
    }
    ~LayoutFixture() override
    {
        turnEventLoop();
        services.undoEngine().clear();
    }

    // Makes the printer the active one, under its id.
    void usePrinter(const Printer& printer)
    {
        settings.printers.addSetting(printer.id(), printer, app::SettingImportOptions::Replace);
        settings.printers.setActSetting(printer.id());
    }
    // Makes the printer active and shows it on every tray, as the application does.
    void changePrinter(const Printer& printer)
    {
        usePrinter(printer);
        for (PrinterObject* tray : prepare.printers())
            tray->updateDisplay(settings.printers.getActSetting());
        prepare.onSettingsActivePrinterChanged(settings.printers.getActSetting());
    }

    PrinterObject& tray() { return *prepare.defaultPrinter(); }

    app::AppSettings settings;
    app::ApplicationServices services;
    app::PrepareProject& prepare = services.prepareProject();
    app::UndoEngine& engine = services.undoEngine();
};

} // namespace tarn::test
