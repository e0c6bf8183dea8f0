/*
 * Keeps a text about the current selection in step with the project. Service signals lead to
 * update(), which first matches the per-object subscriptions to the selection and then builds the
 * text from the objects that are both selected and subscribed. That order matters, because an
 * object without a subscription is left out of the measured size. Listening to the services and
 * subscribing to objects are switched separately: pausing stops the first and leaves the second in
 * place.
 */
#include "tarnAppCore/qmlModels/SelectionInfoModel.h"

#include "mesh/AABBox3.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

SelectionInfoModel::SelectionInfoModel(QObject* parent, ApplicationServices& services)
    : QObject(parent), mServices(services)
{
}

SelectionInfoModel::~SelectionInfoModel()
{
    // Both kinds of connection hold a plain pointer to this model, so they are cut before it goes.
    listen(false);
    unsubscribeAll();
}

void SelectionInfoModel::unsubscribeAll()
{
    for (ProjectObject* object : mSubscribed) {
        object->transformChanged.disconnect<&SelectionInfoModel::onSelectedTransformChanged>(this);
        object->deleted.disconnect<&SelectionInfoModel::onSelectedDeleted>(this);
    }
    mSubscribed.clear();
}

void SelectionInfoModel::listen(bool on)
{
    // The guard keeps connects and disconnects paired, so repeated calls never register a handler
    // twice.
    if (on == mListening)
        return;
    mListening = on;
    if (on) {
        mServices.projectSelectionChanged.connect<&SelectionInfoModel::onProjectSelectionChanged>(this);
        mServices.projectChanged.connect<&SelectionInfoModel::onProjectChanged>(this);
    } else {
        mServices.projectSelectionChanged.disconnect<&SelectionInfoModel::onProjectSelectionChanged>(this);
        mServices.projectChanged.disconnect<&SelectionInfoModel::onProjectChanged>(this);
    }
}

void SelectionInfoModel::onProjectCreated()
{
    if (!mPaused)
        listen(true);
}

void SelectionInfoModel::onProjectLoaded(bool)
{
    if (mPaused)
        return;
    listen(true);
    update();
}

void SelectionInfoModel::onProjectSelectionChanged(const ProjectBase& project, ProjectObject&)
{
    // Selections in projects other than the active one do not affect the text.
    if (&project == mServices.project())
        update();
}

void SelectionInfoModel::onProjectActivated()
{
    if (mListening)
        update();
}

void SelectionInfoModel::onProjectChanged(ProjectBase&, ProjectObject&, ProjectObject*, ProjectObject*)
{
    // Queued: a burst of changes is folded into one later update.
    if (mChangePending)
        return;
    mChangePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the update, so a change raised during it can queue another one.
            mChangePending = false;
            // Listening may have stopped between queueing and running, through a pause or a clear.
            if (mListening)
                update();
        },
        Qt::QueuedConnection);
}

void SelectionInfoModel::onProjectClearStarted()
{
    listen(false);
    // The objects are still there: one that outlives this model (the application's end deletes
    // the models first) must not call it.
    unsubscribeAll();
    // With no subscriptions left, none of the still selected objects is measured.
    updateText();
}

void SelectionInfoModel::pauseUpdate(bool pause)
{
    if (pause == mPaused)
        return;
    mPaused = pause;
    // Subscriptions to selected objects survive a pause, so moving one of them still rewrites the
    // text.
    listen(!pause);
    if (!pause)
        update();
}

void SelectionInfoModel::update()
{
    updateSubscriptions();
    updateText();
}

void SelectionInfoModel::updateSubscriptions()
{
    ProjectBase* project = mServices.project();
    const ProjectObjectSet selection = project != nullptr ? project->selection(AllKinds) : ProjectObjectSet{};
    // Drops what is no longer selected. Objects that stay selected keep their connections, and the
    // iterator advances by hand because erase already returns the next element.
    for (auto it = mSubscribed.begin(); it != mSubscribed.end();) {
        if (selection.contains(*it)) {
            ++it;
            continue;
        }
        (*it)->transformChanged.disconnect<&SelectionInfoModel::onSelectedTransformChanged>(this);
        (*it)->deleted.disconnect<&SelectionInfoModel::onSelectedDeleted>(this);
        it = mSubscribed.erase(it);
    }
    for (ProjectObject* object : selection) {
        // Printers are never subscribed, which also keeps them out of the measured size.
        if (touchesKinds(object->objectType(), ProjectObjectType::Printer) || mSubscribed.count(object) != 0)
            continue;
        mSubscribed.insert(object);
        object->transformChanged.connect<&SelectionInfoModel::onSelectedTransformChanged>(this);
        object->deleted.connect<&SelectionInfoModel::onSelectedDeleted>(this);
    }
}

void SelectionInfoModel::updateText()
{
    QString text;
    ProjectBase* project = mServices.project();
    const ProjectObjectSet selection = project != nullptr ? project->selection(AllKinds) : ProjectObjectSet{};
    std::size_t trays = 0;
    for (ProjectObject* object : selection)
        trays += touchesKinds(object->objectType(), ProjectObjectType::Printer) ? 1 : 0;
    if (trays > 1) {
        text = QStringLiteral("Multiple Printers selected");
    } else {
        // The stored set can lag behind the selection until the next update(), so only their
        // intersection is measured.
        ProjectObjectSet subscribed;
        for (ProjectObject* object : selection)
            if (mSubscribed.count(object) != 0)
                subscribed.insert(object);
        const AABBox3T<float> box = ProjectBase::mergedBoundingBox(ProjectBase::topLevelObjects(subscribed));
        if (box.isProper()) {
            const bool several = subscribed.size() >= 2;
            if (several)
                text = QString::number(subscribed.size()) + QStringLiteral(" objects selected\n");
            // The y extent is printed last, as the height: extents of x = 20, y = 5, z = 30 read
            // "20.0 x 30.0 x 5.0 mm".
            const auto extent = box.max - box.min;
            text += QString::number(double(extent.x), 'f', 1) + QStringLiteral(" x ")
                + QString::number(double(extent.z), 'f', 1) + QStringLiteral(" x ")
                + QString::number(double(extent.y), 'f', 1) + QStringLiteral(" mm");
            if (several)
                text += QStringLiteral(" (total)");
        }
    }
    setSelectionSize(text);
}

void SelectionInfoModel::onSelectedTransformChanged(_3d::Model<float>*)
{
    updateText();
}

void SelectionInfoModel::onSelectedDeleted(_3d::Model<float>* model)
{
    // A selected object that goes is forgotten, without a word to it.
    for (auto it = mSubscribed.begin(); it != mSubscribed.end(); ++it)
        if (static_cast<_3d::Model<float>*>(*it) == model) {
            mSubscribed.erase(it);
            return;
        }
}

void SelectionInfoModel::setSelectionSize(const QString& text)
{
    // Transforms can change often without altering the rounded text; such calls emit nothing.
    if (text == mSelectionSize)
        return;
    mSelectionSize = text;
    Q_EMIT selectionSizeChanged(mSelectionSize);
}

} // namespace tarn::app
