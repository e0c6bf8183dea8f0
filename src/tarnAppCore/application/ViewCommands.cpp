/*
 * Each command gathers project objects, turns them into one bounding sphere and passes it to the
 * camera through orFallback, so an unusable sphere never reaches the camera. The fit and home
 * commands end by handing a call to themselves to keepFraming, which files it with mFirstViews
 * under the active page type. fitObjectsToScreen frames a given list without doing so, and
 * frameFirstDesignView builds on it. modelsRectInView and firstViewFramingPending only report and
 * leave the camera alone.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "tarnAppCore/application/FirstViewFraming.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectedBox.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"

// The camera framing commands of the application: fit the selection, and home to the trays or
// the project.
namespace tarn::app {

namespace {

BSphere3T<float> invalidSphere()
{
    // The NaN centre is what marks the sphere as invalid: min() is the smallest positive normal
    // float, so the radius alone would pass validSphere.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {{nan, nan, nan}, std::numeric_limits<float>::min()};
}

bool validSphere(const BSphere3T<float>& sphere)
{
    // A radius of 0 passes, so a single point can be framed. A NaN radius fails the >= comparison,
    // and the isfinite test rejects an infinite one.
    return !std::isnan(sphere.center.x) && !std::isnan(sphere.center.y) && !std::isnan(sphere.center.z) &&
           sphere.radius >= 0.0f && std::isfinite(sphere.radius);
}

// Any invalid sphere becomes the one about the origin with a radius of 100.
BSphere3T<float> orFallback(const BSphere3T<float>& sphere)
{
    return validSphere(sphere) ? sphere : BSphere3T<float>{{0.0f, 0.0f, 0.0f}, 100.0f};
}

// Frames the objects' bounding sphere, the fallback sphere where they have none.
void fitAround(CameraHandler& camera, const ProjectObjectSet& objects)
{
    camera.fit(orFallback(ProjectBase::objectsBoundingSphere(objects)));
}

} // namespace

void TarnApplication::onFitSelectionToScreen()
{
    // Three choices are tried in order, each only while the set is still empty: the first visible
    // G-code object on the G-code page, then the selection, then every object of the project.
    ProjectBase* project = mServices->project();
    ProjectObjectSet framed;
    if (project != nullptr && project->projectType() == PageType::GCode) {
        for (ProjectObject* object : project->objectsOfType(ProjectObjectType::GCode, true)) {
            if (!object->absoluteVisible())
                continue;
            // The object is tested in a set of its own, so that one without a valid sphere leaves
            // framed empty and the selection gets its turn.
            ProjectObjectSet only;
            only.insert(object);
            if (validSphere(ProjectBase::objectsBoundingSphere(only)))
                framed = only;
            // The search ends at the first visible object even when its sphere was not valid;
            // later G-code objects are not tried.
            break;
        }
    }
    if (project != nullptr && framed.empty())
        framed = project->selection(AllKinds);
    if (project != nullptr && framed.empty())
        project->for_each([&framed](ProjectObject* object) { framed.insert(object); });
    fitAround(mSceneHandler->cameraHandler(), framed);
    // The lambda captures no objects, only this: a later run picks the page's objects and
    // selection afresh, so it cannot hold pointers to objects deleted meanwhile.
    keepFraming([this] { onFitSelectionToScreen(); });
}

void TarnApplication::fitObjectsToScreen(const DynamicArray<ProjectObject*>& objects)
{
    // The pointers are used during this call only; nothing is handed to keepFraming here.
    ProjectObjectSet framed;
    for (ProjectObject* object : objects)
        framed.insert(object);
    fitAround(mSceneHandler->cameraHandler(), framed);
}

QRectF TarnApplication::modelsRectInView() const
{
    const ProjectBase* project = mServices->project();
    // An empty rectangle is the answer for no project, no scene handler and, further down, no
    // visible model.
    if (project == nullptr || mSceneHandler == nullptr)
        return {};
    const ProjectObjectType models = ProjectObjectType::Object | ProjectObjectType::Reference;
    ProjectObjectSet shown;
    for (ProjectObject* object : project->objectsOfType(models, false))
        if (object->absoluteVisible())
            shown.insert(object);
    if (shown.empty())
        return {};
    const CameraHandler& camera = mSceneHandler->cameraHandler();
    // All visible models are merged into one box first, and that box is projected, so the result
    // describes the box and not the models' outlines.
    return projectedBoxRect(camera.camera(), camera.mainViewport().rect().vector(),
                            ProjectBase::mergedBoundingBox(shown));
}

bool TarnApplication::firstViewFramingPending() const
{
    // Without a first-view object nothing can be pending, so the answer is false.
    return mFirstViews != nullptr && mFirstViews->pending();
}

void TarnApplication::frameFirstDesignView(const DynamicArray<ProjectObject*>& imported)
{
    // Objects deleted or undone before the page showed are left out; with none left the view
    // stays as it is.
    DynamicArray<ProjectObject*> present;
    // The walk goes over the project's living objects and compares addresses with the imported
    // list, so a pointer to a deleted object is never followed. With A, B and C imported and B
    // deleted since, present holds A and C, in the project's order.
    mServices->designProject().for_each([&](ProjectObject* object) {
        if (std::find(imported.begin(), imported.end(), object) != imported.end())
            present.push_back(object);
    });
    // The objects come from the design project, so they are framed only while the Design page is
    // the active one.
    if (!present.empty() && mServices->activeProjectType() == PageType::Design)
        fitObjectsToScreen(present);
}

void TarnApplication::onHomePressed()
{
    // Starts invalid, so that having no project, or a page without trays, ends at the fallback
    // sphere below.
    BSphere3T<float> sphere = invalidSphere();
    if (ProjectBase* project = mServices->project()) {
        if (project->projectType() == PageType::Design) {
            sphere = project->boundingSphere();
        } else {
            ProjectObjectSet trays;
            // The nearest tray at or above each selected object.
            for (ProjectObject* object : project->selection(AllKinds))
                for (ProjectObject* up = object; up != nullptr; up = up->parent())
                    if (up->objectType() == ProjectObjectType::Printer) {
                        trays.insert(up);
                        // Only the inner climb stops here; the next selected object still looks
                        // for its own tray.
                        break;
                    }
            // With nothing selected, or nothing selected that lies on a tray, home shows all the
            // trays.
            if (trays.empty())
                for (ProjectObject* tray : project->objectsOfType(ProjectObjectType::Printer, true))
                    if (tray->objectType() == ProjectObjectType::Printer)
                        trays.insert(tray);
            if (!trays.empty())
                sphere = ProjectBase::objectsBoundingSphere(trays);
        }
    }
    mSceneHandler->cameraHandler().fit(orFallback(sphere));
    keepFraming([this] { onHomePressed(); });
}

void TarnApplication::keepFraming(std::function<void()> frame)
{
    // Without a first-view object or services the framing is simply dropped; the fit that the
    // caller has already made stands.
    if (mFirstViews != nullptr && mServices != nullptr)
        mFirstViews->keepFraming(PageType::Type(mServices->activeProjectType()), std::move(frame));
}

void TarnApplication::onSetFocusToActiveTool()
{
    if (mQmlModels != nullptr && mQmlModels->pageNavModel().activeToolButton() != nullptr)
        Q_EMIT setFocusToActiveTool();
}

} // namespace tarn::app
