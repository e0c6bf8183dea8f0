/*
 * Tells whether the printer trays of the prepare page fall within the part of the window that no
 * interface item covers. The free rectangle comes from the items' present places and the corners
 * from the camera's present state, so both hold just for the moment of the call. The last function
 * compares the two.
 */
#include "app/BedFramingSupport.h"

#include "app/SceneWindowSupport.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/FreeViewRect.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::test {

QRect freeViewArea(app::ApplicationView& view)
{
    const QRect ribbon = app::windowtest::itemRect(view, QStringLiteral("ribbonBar"));
    const QRect status = app::windowtest::itemRect(view, QStringLiteral("statusLine"));
    int right = view.width();
    if (app::windowtest::itemVisible(view, QStringLiteral("preparePanel")))
        right = app::windowtest::itemRect(view, QStringLiteral("preparePanel")).left();
    // QRect's bottom() is the last row inside it, so a ribbon on rows 0 to 39 starts the area at
    // row 40.
    const QRect area(QPoint(0, ribbon.bottom() + 1), QPoint(right - 1, status.top() - 1));
    // Beside the colouring combo and the project tree at the left, where they show.
    QRect column;
    for (const QString& name : {QStringLiteral("coloringModeCombo"), QStringLiteral("projectTreeView")})
        if (app::windowtest::itemVisible(view, name))
            column = column.united(app::windowtest::itemRect(view, name));
    // toAlignedRect rounds outwards; the intersection keeps that from reaching under the bars or
    // the panel.
    return app::freeRectBeside(QRectF(area), QRectF(column), 8).toAlignedRect().intersected(area);
}

std::vector<QPoint> bedCorners(app::TarnApplication& app)
{
    app::PrepareProject& project = app.services().prepareProject();
    app::ProjectObjectSet trays;
    for (app::ProjectObject* tray : project.objectsOfType(app::ProjectObjectType::Printer, true))
        trays.insert(tray);
    const AABBox3T<float> box = app::ProjectBase::mergedBoundingBox(trays);
    std::vector<QPoint> corners;
    // An improper box gives no corners, and cornersOutside then reports nothing outside, so
    // callers must also check that there are corners.
    if (!box.isProper())
        return corners;
    const app::CameraHandler& camera = app.sceneHandler().cameraHandler();
    // The merged box has four bottom corners, however many trays there are.
    for (const float x : {box.min.x, box.max.x})
        for (const float z : {box.min.z, box.max.z})
            corners.push_back(windowPointOf(*app.view(), camera, glm::vec3(x, box.min.y, z)));
    return corners;
}

std::string cornersOutside(const std::vector<QPoint>& corners, const QRect& area)
{
    std::string outside;
    for (const QPoint& corner : corners)
        if (!area.contains(corner))
            outside += "(" + std::to_string(corner.x()) + ", " + std::to_string(corner.y()) + ") ";
    return outside;
}

} // namespace tarn::test
