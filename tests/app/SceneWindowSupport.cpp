#include "app/SceneWindowSupport.h"

#include <algorithm>
#include <string>

#include <QQuickItem>
#include <QTest>

#include "app/AppTestSupport.h"
#include "app/ApplicationView.h"
#include "app/Program.h"
#include "app/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/support/GLTestContext.h"
#include "render/support/MeshTriangles.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::test {

QRect itemRect(app::ApplicationView& view, const char* name)
{
    QQuickItem* item = view.findQmlItem(QString::fromLatin1(name), nullptr);
    if (item == nullptr || !item->isVisible())
        return QRect();
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

QPoint centreOf(app::ApplicationView& view, const char* name)
{
    if (QQuickItem* item = view.findQmlItem(QString::fromLatin1(name), nullptr))
        scrollIntoView(*item);
    return itemRect(view, name).center();
}

void scrollIntoView(QQuickItem& item)
{
    for (QQuickItem* list = item.parentItem(); list != nullptr; list = list->parentItem()) {
        if (!list->inherits("QQuickFlickable"))
            continue;
        const QRectF shown = list->mapRectFromItem(&item, QRectF(0.0, 0.0, item.width(), item.height()));
        // A band that scrolls sideways (the ribbon) shows an entry whose centre is cut off.
        if (shown.center().x() < 0.0 || shown.center().x() >= list->width()) {
            const qreal left = list->property("contentX").toReal();
            const qreal origin = list->property("originX").toReal();
            const qreal room = list->property("contentWidth").toReal() - list->width();
            const qreal wanted = shown.left() < 0.0 ? left + shown.left()
                                                    : left + std::min(shown.left(), shown.right() - list->width());
            list->setProperty("contentX", std::clamp(wanted, origin, origin + std::max(0.0, room)));
        }
        // A row whose centre shows takes its click as it is.
        if (shown.center().y() >= 0.0 && shown.center().y() < list->height())
            continue;
        const qreal top = list->property("contentY").toReal();
        // A list view's content may begin above 0 (its origin moves as rows change height).
        const qreal origin = list->property("originY").toReal();
        const qreal room = list->property("contentHeight").toReal() - list->height();
        const qreal wanted = shown.top() < 0.0 ? top + shown.top()
                                               : top + std::min(shown.top(), shown.bottom() - list->height());
        list->setProperty("contentY", std::clamp(wanted, origin, origin + std::max(0.0, room)));
    }
}

void SceneWindow::nextFrame()
{
    const int seen = frames;
    layer.forceRenderFrame();
    waitFor([&] { return frames > seen; }, 20000);
}

QImage SceneWindow::grab()
{
    nextFrame();
    nextFrame();
    return view.grabWindow().convertToFormat(QImage::Format_RGB32);
}

bool SceneWindow::settle()
{
    return waitFor([&] { return camera.cameraControl().animation().isStopped(); }, 20000);
}

std::vector<glm::vec3> worldTriangles(const std::vector<app::ProjectObject*>& objects)
{
    std::vector<glm::vec3> points;
    for (const app::ProjectObject* object : objects)
        if (const auto* mesh = dynamic_cast<const _3d::GraphMesh<float>*>(object->mesh().get())) {
            const std::vector<glm::vec3> own = worldTriangles(*mesh, object->absoluteTransform().matrix());
            points.insert(points.end(), own.begin(), own.end());
        }
    return points;
}

QRect sceneRegion(app::ApplicationView& view)
{
    const int top = itemRect(view, "titleBar").bottom() + 1;
    const int bottom = itemRect(view, "statusLine").top() - 1;
    const QRect panel = itemRect(view, "preparePanel");
    const int right = panel.isValid() ? panel.left() - 15 : view.width() - 1;
    return QRect(QPoint(0, top), QPoint(right, bottom));
}

SilhouetteComparison compareWithObjectsHidden(SceneWindow& window, const std::vector<app::ProjectObject*>& objects,
                                              const std::string& screenshot)
{
    const QImage shown = window.grab();
    saveScreenshot(shown, screenshot);
    for (app::ProjectObject* object : objects)
        object->setVisible(false);
    const QImage hidden = window.grab();
    for (app::ProjectObject* object : objects)
        object->setVisible(true);
    const SilhouetteMask mask = silhouetteMask(window.camera.viewProjection(),
                                               window.camera.mainViewport().rect().vector(), worldTriangles(objects),
                                               shown.width(), shown.height());
    const SilhouetteComparison comparison = compareAroundSilhouette(
        mask, shown, hidden, sceneRegion(window.view),
        {itemRect(window.view, "viewCubeArea"), itemRect(window.view, "sliceButton")}, 2);
    window.grab();
    return comparison;
}

void clickNoOrYes(app::TarnApplication& app, app::ApplicationView& view)
{
    const QStringList buttons = app.messagePopup().params().buttonTexts();
    const int no = buttons.indexOf(QStringLiteral("No"));
    const int yes = buttons.indexOf(QStringLiteral("Yes"));
    const QByteArray name = "messagePopupButton" + QByteArray::number(no >= 0 ? no : yes);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, name.constData()));
}

int runProgramWithBenchy()
{
    std::string model = std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";
    char name[] = "MarlowPro";
    char* argv[] = {name, model.data(), nullptr};
    const int status = app::windowtest::runProgramAlone(2, argv);
    app::setStartupObserver(nullptr);
    return status;
}

} // namespace tarn::test
