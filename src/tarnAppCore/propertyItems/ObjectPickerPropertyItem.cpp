/*
 * Lets the user choose one project object, either by clicking it in the scene or by selecting it
 * in the project while a wait is running. setPicking starts the wait by hooking up the hover
 * handler, the Escape key and the project selection; a pick, a selection, Escape or unsubscribe
 * ends it through endWait. Both routes to a choice end in setPickedObject, which moves the tint,
 * the watching signals, the 0 or 1 value and the path texts from the old object to the new one.
 * Its callers announce pickedObjectChanged themselves once the pick result and the object agree.
 * Deletion, removal or a move of the chosen object or its ancestors arrives by signals that drop
 * or refresh the choice.
 */
#include "tarnAppCore/propertyItems/ObjectPickerPropertyItem.h"

#include <cstdlib>

#include "tarnAppCore/files/ColorUtils.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/handlers/PickingContext.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ObjectNameGenerator.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/propertyItems/PropertyItemType.h"

namespace tarn::app {

namespace {

// QColor's float channels run from 0 to 1, so an opaque QColor(255, 128, 0) becomes about (1,
// 0.502, 0, 1).
glm::vec4 asVector(const QColor& color)
{
    return {float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF())};
}

} // namespace

ObjectPickerPropertyItem::ObjectPickerPropertyItem(QObject* parent)
    : ObjectPickerPropertyItem(PickingContext::current(), parent)
{
}

ObjectPickerPropertyItem::ObjectPickerPropertyItem(const PickingContext& context, QObject* parent)
    : PropertyItem(PropertyItemType::ObjectPicker, parent), mContext(context),
      mHoverHandler(std::make_unique<ModelHoverHandler>(context))
{
    // The item's value is just a flag, 0 for nothing chosen and 1 for a chosen object; the object
    // itself is kept in pickedObject.
    setValue(0);
}

ObjectPickerPropertyItem::~ObjectPickerPropertyItem()
{
    if (mIsPicking)
        connectWaiting(false);
    if (mSubscribed)
        if (ApplicationServices* services = ApplicationServices::instance())
            services->projectChanged.disconnect<&ObjectPickerPropertyItem::onProjectChanged>(this);
    // The chosen object gets its own colour back; nothing is announced any more.
    if (pickedObject != nullptr) {
        ProjectObject* object = pickedObject;
        watchPicked(object, false);
        // Cleared before the colour is written back, because untint calls the objectColorChanged
        // callback, and code reached from there should find no choice any more.
        pickedObject = nullptr;
        if (showColorPicker)
            untint(*object);
    }
}

// The flag keeps a repeated call from connecting twice. When there are no services yet it stays
// false, so a later call can still connect. The choice is cleared in either case.
void ObjectPickerPropertyItem::subscribe()
{
    if (!mSubscribed)
        if (ApplicationServices* services = ApplicationServices::instance()) {
            services->projectChanged.connect<&ObjectPickerPropertyItem::onProjectChanged>(this);
            mSubscribed = true;
        }
    clearChoice();
}

// Ends a running wait before dropping the choice, so the disabled items and the cursor are given
// back even when the item is taken away in the middle of a pick.
void ObjectPickerPropertyItem::unsubscribe()
{
    if (mSubscribed)
        if (ApplicationServices* services = ApplicationServices::instance())
            services->projectChanged.disconnect<&ObjectPickerPropertyItem::onProjectChanged>(this);
    mSubscribed = false;
    endWait();
    clearChoice();
    mHoverHandler->reset();
}

// The first call does the clearing; the clearChoice inside subscribe then finds nothing left and
// stays silent, so listeners hear of the lost choice once.
void ObjectPickerPropertyItem::resetObjectPicker()
{
    unsubscribe();
    subscribe();
}

// Replaces the filter as a whole, including exclusions entered earlier through excludeObject or by
// a pick. The same filter also decides which project selections are taken during a wait.
void ObjectPickerPropertyItem::setQueryFilter(const ObjectQueryFilter& filter)
{
    mHoverHandler->queryFilter() = filter;
}

const ObjectQueryFilter& ObjectPickerPropertyItem::queryFilter() const
{
    return mHoverHandler->queryFilter();
}

void ObjectPickerPropertyItem::setExcludedObject(ProjectObject& object)
{
    mHoverHandler->queryFilter().setExcludedObject(object);
}

void ObjectPickerPropertyItem::excludeObject(ProjectObject& object)
{
    mHoverHandler->queryFilter().excludeObject(object);
}

void ObjectPickerPropertyItem::includeObject(ProjectObject& object)
{
    mHoverHandler->queryFilter().removeFromExcludedObjects(object);
}

// A choice made under the former mode is not carried over.
void ObjectPickerPropertyItem::setPickingMode(PickingMode mode)
{
    mHoverHandler->setPickingMode(mode);
    clearChoice();
}

void ObjectPickerPropertyItem::setHideIndicatorsAfterPick(bool hide)
{
    mHoverHandler->setHideIndicatorsAfterPick(hide);
}

// The old object and the old pick are read before both are reset, since the signal needs them
// afterwards. A second call in a row finds neither and emits nothing.
void ObjectPickerPropertyItem::clearChoice()
{
    ProjectObject* old = pickedObject;
    const bool hadPick = pickResult.model != nullptr || pickResult.face != 0;
    pickResult = _3d::PickResult<float>();
    setPickedObject(nullptr);
    if (old != nullptr || hadPick)
        Q_EMIT pickedObjectChanged(old, nullptr);
}

void ObjectPickerPropertyItem::endWait()
{
    if (!mIsPicking)
        return;
    // Set before anything else is undone, so a nested call reached from the steps below returns at
    // the check above.
    mIsPicking = false;
    connectWaiting(false);
    mCursor.restoreOverrideCursor();
    restoreItems();
    Q_EMIT isPickingChanged(false);
}

// Reads the states by index, parallel to the item list. Items that were enabled and disabled
// before the wait have saved 1 and 0, so the first is enabled again and the second stays disabled.
void ObjectPickerPropertyItem::restoreItems()
{
    for (int i = 0; i < mItemsDisabledWhileRunning.size(); ++i)
        mItemsDisabledWhileRunning[i]->setEnabled(mSavedItemStates.value(i, 0) != 0);
}

void ObjectPickerPropertyItem::setPicking(bool picking)
{
    if (picking == mIsPicking)
        return;
    if (!picking) {
        endWait();
        return;
    }
    mIsPicking = true;
    connectWaiting(true);
    for (int i = 0; i < mItemsDisabledWhileRunning.size(); ++i) {
        // The state has to be read before the item is disabled in the next line, or restoreItems
        // would bring every item back disabled.
        mSavedItemStates[i] = mItemsDisabledWhileRunning[i]->enabled() ? 1 : 0;
        mItemsDisabledWhileRunning[i]->setEnabled(false);
    }
    Q_EMIT isPickingChanged(true);
}

void ObjectPickerPropertyItem::togglePicking()
{
    setPicking(!mIsPicking);
}

// Must be called in matched pairs; setPicking and endWait ensure this through mIsPicking. The
// handler is started after its signals are connected and stopped before they are disconnected.
// Services and keyboard may be absent, in which case the wait works without project selection or
// Escape.
void ObjectPickerPropertyItem::connectWaiting(bool connect)
{
    ModelHoverHandler& hover = *mHoverHandler;
    ApplicationServices* services = ApplicationServices::instance();
    if (connect) {
        if (services != nullptr)
            services->projectSelectionChanged.connect<&ObjectPickerPropertyItem::onProjectSelectionChanged>(this);
        if (mContext.keyboard != nullptr)
            mContext.keyboard->getSignal(TarnActionType::Escape).connect<&ObjectPickerPropertyItem::onKeyEscape>(this);
        hover.mMouseEnter.connect<&ObjectPickerPropertyItem::onMouseEnterScene>(this);
        hover.mMouseLeave.connect<&ObjectPickerPropertyItem::onMouseLeaveScene>(this);
        hover.mMouseHoverEnter.connect<&ObjectPickerPropertyItem::onMouseHoverEnter>(this);
        hover.mMouseHoverLeave.connect<&ObjectPickerPropertyItem::onMouseHoverLeave>(this);
        hover.mMouseHoverMove.connect<&ObjectPickerPropertyItem::onMouseHoverMove>(this);
        hover.mPickResult.connect<&ObjectPickerPropertyItem::onPickResult>(this);
        hover.start();
        return;
    }
    hover.stop();
    if (services != nullptr)
        services->projectSelectionChanged.disconnect<&ObjectPickerPropertyItem::onProjectSelectionChanged>(this);
    if (mContext.keyboard != nullptr)
        mContext.keyboard->getSignal(TarnActionType::Escape).disconnect<&ObjectPickerPropertyItem::onKeyEscape>(this);
    hover.mMouseEnter.disconnect<&ObjectPickerPropertyItem::onMouseEnterScene>(this);
    hover.mMouseLeave.disconnect<&ObjectPickerPropertyItem::onMouseLeaveScene>(this);
    hover.mMouseHoverEnter.disconnect<&ObjectPickerPropertyItem::onMouseHoverEnter>(this);
    hover.mMouseHoverLeave.disconnect<&ObjectPickerPropertyItem::onMouseHoverLeave>(this);
    hover.mMouseHoverMove.disconnect<&ObjectPickerPropertyItem::onMouseHoverMove>(this);
    hover.mPickResult.disconnect<&ObjectPickerPropertyItem::onPickResult>(this);
}

void ObjectPickerPropertyItem::disableItemWhenRunning(PropertyItem* item)
{
    if (item == nullptr)
        return;
    mItemsDisabledWhileRunning.append(item);
    // A placeholder that keeps both lists equally long; setPicking later writes by index and needs
    // the entry to exist. States are read when a wait starts, so items belong here before that.
    mSavedItemStates.append(0);
}

void ObjectPickerPropertyItem::setColor(const QVariant& value)
{
    const QColor color = value.value<QColor>();
    if (color == mColor)
        return;
    mColor = color;
    Q_EMIT colorChanged(value);
    // Recolours an object that is already tinted without touching mSavedColor, so untint still
    // returns the colour it had before it was chosen.
    if (pickedObject != nullptr && showColorPicker) {
        pickedObject->setColor(asVector(mColor));
        if (mContext.objectColorChanged)
            mContext.objectColorChanged(pickedObject);
    }
}

void ObjectPickerPropertyItem::setRandomColor()
{
    setColor(QVariant::fromValue(ColorUtils::randomQColor(true, 1)));
}

glm::vec4 ObjectPickerPropertyItem::asColorVector() const
{
    return asVector(mColor);
}

// Saves the object's colour setting and current colour before overwriting both. There is room for
// one object's colours, so the previous object must be untinted first; setPickedObject keeps that
// order.
void ObjectPickerPropertyItem::tint(ProjectObject& object)
{
    mSavedColorSetting = object.colorSetting();
    mSavedColor = object.colors().currentColor;
    object.setColorSetting(std::string());
    object.setColor(asVector(mColor));
    if (mContext.objectColorChanged)
        mContext.objectColorChanged(&object);
}

void ObjectPickerPropertyItem::untint(ProjectObject& object)
{
    object.setColorSetting(mSavedColorSetting);
    object.setColor(mSavedColor);
    if (mContext.objectColorChanged)
        mContext.objectColorChanged(&object);
}

// Watches the parent as well as the object, since a renamed parent can change the shown path and a
// deleted parent takes its children along.
void ObjectPickerPropertyItem::watchPicked(ProjectObject* object, bool watch)
{
    if (watch) {
        object->propertyChanged.connect<&ObjectPickerPropertyItem::onProjectObjectPropertyChanged>(this);
        object->objectDeleted.connect<&ObjectPickerPropertyItem::onPickedObjectDeleted>(this);
        // Remembered rather than asked for again when disconnecting: after a move object->parent()
        // names the new parent, while the connections still sit on the old one.
        mWatchedParent = object->parent();
        if (mWatchedParent != nullptr) {
            mWatchedParent->propertyChanged.connect<&ObjectPickerPropertyItem::onProjectObjectPropertyChanged>(this);
            mWatchedParent->objectDeleted.connect<&ObjectPickerPropertyItem::onPickedObjectDeleted>(this);
        }
        return;
    }
    object->propertyChanged.disconnect<&ObjectPickerPropertyItem::onProjectObjectPropertyChanged>(this);
    object->objectDeleted.disconnect<&ObjectPickerPropertyItem::onPickedObjectDeleted>(this);
    if (mWatchedParent != nullptr) {
        mWatchedParent->propertyChanged.disconnect<&ObjectPickerPropertyItem::onProjectObjectPropertyChanged>(this);
        mWatchedParent->objectDeleted.disconnect<&ObjectPickerPropertyItem::onPickedObjectDeleted>(this);
    }
    mWatchedParent = nullptr;
}

// Swaps the chosen object and all that hangs on it, but leaves pickResult and the
// pickedObjectChanged signal to the caller. Passing the current object does nothing, so it is not
// tinted twice, which would save the tint as its own colour.
void ObjectPickerPropertyItem::setPickedObject(ProjectObject* object)
{
    if (object == pickedObject)
        return;
    if (pickedObject != nullptr) {
        if (showColorPicker)
            untint(*pickedObject);
        watchPicked(pickedObject, false);
    }
    // Assigned before setValue, so whoever reacts to the value change already sees the new object.
    pickedObject = object;
    if (object == nullptr) {
        setValue(0);
        updatePaths();
        return;
    }
    watchPicked(object, true);
    setValue(1);
    updatePaths();
    if (excludePickedObject)
        mHoverHandler->queryFilter().setExcludedObject(*object);
    if (showColorPicker)
        tint(*object);
}

// Stores the pick, then the object, and announces a change of object, model or face. Going from
// face 3 to face 5 of the same object is announced with old and new equal; another hit on face 5
// updates pickResult silently.
void ObjectPickerPropertyItem::setPickResult(ProjectObject* object, const _3d::PickResult<float>* result)
{
    ProjectObject* old = pickedObject;
    const _3d::PickResult<float> before = pickResult;
    pickResult = result != nullptr ? *result : _3d::PickResult<float>();
    setPickedObject(object);
    if (object != old || pickResult.model != before.model || pickResult.face != before.face)
        Q_EMIT pickedObjectChanged(old, object);
}

void ObjectPickerPropertyItem::updatePaths()
{
    if (pickedObject == nullptr) {
        setShortPath(QString::fromLatin1(NotSelectedText));
        setFullPath(QString());
        return;
    }
    setShortPath(QString::fromStdString(ObjectNameGenerator::shortPath(*pickedObject)));
    setFullPath(QString::fromStdString(ObjectNameGenerator::fullPath(*pickedObject)));
}

void ObjectPickerPropertyItem::setShortPath(const QString& path)
{
    if (path == mShortPath)
        return;
    mShortPath = path;
    Q_EMIT shortPathChanged(path);
}

void ObjectPickerPropertyItem::setFullPath(const QString& path)
{
    if (path == mFullPath)
        return;
    mFullPath = path;
    Q_EMIT fullPathChanged(path);
}

// Gives up the wait and leaves an earlier choice as it was.
void ObjectPickerPropertyItem::onKeyEscape()
{
    endWait();
}

void ObjectPickerPropertyItem::onMouseEnterScene()
{
    mCursor.setOverrideCursor(Qt::ArrowCursor);
}

void ObjectPickerPropertyItem::onMouseLeaveScene()
{
    mCursor.restoreOverrideCursor();
}

void ObjectPickerPropertyItem::onMouseHoverEnter(_3d::PickEvent<float>&)
{
    mCursor.setOverrideCursor(Qt::ArrowCursor);
}

void ObjectPickerPropertyItem::onMouseHoverLeave(_3d::PickEvent<float>&)
{
    mCursor.restoreOverrideCursor();
}

void ObjectPickerPropertyItem::onMouseHoverMove(_3d::PickResult<float>& result)
{
    mCursor.setOverrideCursor(result.model != nullptr ? Qt::CrossCursor : Qt::ArrowCursor);
}

void ObjectPickerPropertyItem::onPickResult(_3d::PickResult<float>& result)
{
    if (!mIsPicking)
        return;
    // A hit on a model that belongs to no project object is ignored, and the wait goes on.
    ProjectObject* object = ProjectObject::asProjectObject(result.model);
    if (object == nullptr)
        return;
    // The result is the hover handler's; it stops (and may forget it) when the wait ends.
    const _3d::PickResult<float> pick = result;
    // Ending the wait first means listeners of pickedObjectChanged see picking switched off, and a
    // selection they make in the project no longer comes back as a new choice.
    endWait();
    setPickResult(object, &pick);
}

// Connected to the chosen object and to its parent; a new name on either refreshes the paths,
// other properties are ignored.
void ObjectPickerPropertyItem::onProjectObjectPropertyChanged(ProjectObject*, ProjectObjectProperty property)
{
    if (hasProperty(property, ProjectObjectProperty::Name))
        updatePaths();
}

void ObjectPickerPropertyItem::onPickedObjectDeleted(ProjectObject* object)
{
    // The chosen object (or its parent, whose children go next) is being destroyed: let go of it
    // first, and never write its colour back.
    ProjectObject* old = pickedObject;
    if (old == nullptr)
        return;
    watchPicked(old, false);
    // Set directly instead of through setPickedObject, which would untint and so write to an
    // object under destruction. The remaining steps repeat by hand what clearing needs:
    // exclusions, pick, value, paths and signal.
    pickedObject = nullptr;
    mHoverHandler->queryFilter().removeFromExcludedObjects(*old);
    if (object != old)
        mHoverHandler->queryFilter().removeFromExcludedObjects(*object);
    pickResult = _3d::PickResult<float>();
    setValue(0);
    updatePaths();
    Q_EMIT pickedObjectChanged(old, nullptr);
}

// Reacts when the changed object lies on the chosen object's path to the root, so moving or
// removing a group around it counts too. Without a new parent the change is treated as a removal.
void ObjectPickerPropertyItem::onProjectChanged(ProjectBase&, ProjectObject& object, ProjectObject*, ProjectObject* newParent)
{
    if (pickedObject == nullptr)
        return;
    bool onPath = false;
    for (ProjectObject* step : pickedObject->pathToRoot(true))
        onPath = onPath || step == &object;
    if (!onPath)
        return;
    if (newParent != nullptr) {
        // Moved: the parent whose name counts may be another one now.
        ProjectObject* picked = pickedObject;
        // Disconnects from the remembered old parent, then connects to the present one. The choice
        // itself stays, so tint and value are untouched and no pickedObjectChanged follows.
        watchPicked(picked, false);
        watchPicked(picked, true);
        updatePaths();
        return;
    }
    clearChoice();
    mHoverHandler->queryFilter().removeFromExcludedObjects(object);
}

// Takes a project selection as the choice; connectWaiting has it connected during a wait only.
// Deselections and objects the filter refuses leave the wait running.
void ObjectPickerPropertyItem::onProjectSelectionChanged(const ProjectBase&, ProjectObject& object)
{
    if (!object.selected() || !mHoverHandler->queryFilter().accepts(&object))
        return;
    ProjectObject* old = pickedObject;
    const bool hadPick = pickResult.model != nullptr || pickResult.face != 0;
    pickResult = _3d::PickResult<float>();
    setPickedObject(&object);
    // A selection carries no face, so the pick was reset above. Selecting the object whose face 7
    // was picked before is therefore still announced, with the same object as old and new.
    if (&object != old || hadPick)
        Q_EMIT pickedObjectChanged(old, &object);
    endWait();
}

} // namespace tarn::app
