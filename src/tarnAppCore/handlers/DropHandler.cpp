/*
 * Turns a drag of files over the view into previews and then into a drop. Entering an area parses
 * the files and, for models, starts their imports at once under a hidden phantom object that
 * follows the pointer over the floor or stays at a tree row's object. As imports land, each loaded
 * one becomes a box standing in for the model. A drop hands the models to the target, or waits
 * until the last import has reported; other file types go to the target by path. mImportList and
 * mPending run in parallel: an index means the same file in both, so they are resized and cleared
 * together.
 */
#include "tarnAppCore/handlers/DropHandler.h"

#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

#include "core/log.h"
#include "render/scene/AssetManager.h"
#include "render/scene/PickResult.h"
#include "render/scene/meshes/BoxMeshes.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/DropImportParser.h"
#include "tarnAppCore/project/FreeFloorRoom.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

namespace {

using AppFileUtils::FileType;

// How previews of dropped models look.
constexpr const char* PreviewRole = "Preview";
const glm::vec4 PreviewColor(0.5f, 0.5f, 1.0f, 1.0f);

// The entry's bounds as a box, or a default box when they are unusable, which callers recognise
// with isProper. Minimum x 5 with maximum x 3 yields the default box, not 3 to 5.
AABBox3T<float> sourceBox(const ModelImportData& entry)
{
    AABBox3T<float> box;
    box.min = glm::min(entry.sourceMin, entry.sourceMax);
    box.max = glm::max(entry.sourceMin, entry.sourceMax);
    // The test is negated so that NaN bounds fail too: a comparison with NaN is false, whichever
    // way it is written.
    if (!(entry.sourceMin.x <= entry.sourceMax.x && entry.sourceMin.y <= entry.sourceMax.y
          && entry.sourceMin.z <= entry.sourceMax.z))
        return AABBox3T<float>();
    return box;
}

void setTranslation(ProjectObject& object, const glm::vec3& position)
{
    if (object.transform().translation() != position)
        object.transform().setTranslation(position);
}

} // namespace

// Hangs the phantom, hidden, under the target's drop root. The target is kept by reference and is
// used again in the destructor, so it must outlive the handler.
DropHandler::DropHandler(DropImportTarget& target, QObject* parent) : QObject(parent), mTarget(target)
{
    mPhantom = new ProjectObject();
    mPhantom->setObjectType(ProjectObjectType::PhantomObject);
    mPhantom->setName(PhantomName);
    mPhantom->setVisible(false);
    mPhantom->setParent(&mTarget.dropRoot());
    // The phantom can be deleted by others, for example through its parent; this clears the
    // pointer, which is why the other methods test it for null.
    mPhantom->deleted.connect<&DropHandler::onPhantomObjectDeleted>(this);
    // Queued, because importCancelled is emitted from a slot of the pick handler: the slots are
    // then disconnected from the event loop, not while the handler's signal is still calling them.
    mCancelConnection =
        connect(this, &DropHandler::importCancelled, this, &DropHandler::onImportCancelled, Qt::QueuedConnection);
}

DropHandler::~DropHandler()
{
    // Needs mTarget and mSubscribedLayer, so it runs while both are still usable.
    unsubscribeMouseMove();
    setDropTargetParent(nullptr);
    mImportList.clear();
    mPending.clear();
    disconnect(mCancelConnection);
    if (mPhantom != nullptr) {
        // Disconnected before the delete, so that the phantom's own end does not call back into a
        // handler that is being destroyed.
        mPhantom->deleted.disconnect<&DropHandler::onPhantomObjectDeleted>(this);
        delete mPhantom;
        mPhantom = nullptr;
    }
}

void DropHandler::onPhantomObjectDeleted(_3d::Model<float>*)
{
    mPhantom = nullptr;
}

// The one place that changes the drop target: the old object's deletion signal is released before
// the new one's is taken, so at most one object is watched and its deletion does not leave a
// dangling pointer. Null means no target.
void DropHandler::setDropTargetParent(ProjectObject* parent)
{
    if (parent == mDropTargetParent)
        return;
    if (mDropTargetParent != nullptr)
        mDropTargetParent->objectDeleted.disconnect<&DropHandler::onDropTargetDeleted>(this);
    mDropTargetParent = parent;
    if (parent != nullptr)
        parent->objectDeleted.connect<&DropHandler::onDropTargetDeleted>(this);
}

void DropHandler::onDropTargetDeleted(ProjectObject* object)
{
    if (object != mDropTargetParent)
        return;
    // Cleared first, so that the call below does not disconnect from an object that is just being
    // deleted.
    mDropTargetParent = nullptr;
    // A tree row's object that goes: the models land in the active project instead.
    if (ProjectBase* project = mTarget.dropActiveProject())
        setDropTargetParent(static_cast<ProjectObject*>(project));
}

// Compares by path, whatever the order. Objects and load results are left out, because entries in
// mImportList are overwritten as imports finish while a freshly parsed list has none of that.
bool DropHandler::importListsEqual(const DynamicArray<ModelImportData>& a, const DynamicArray<ModelImportData>& b)
{
    if (a.size() != b.size())
        return false;
    for (const ModelImportData& entry : a) {
        bool found = false;
        for (const ModelImportData& other : b)
            found = found || other.filePath == entry.filePath;
        if (!found)
            return false;
    }
    return true;
}

void DropHandler::deletePreviews()
{
    if (mPhantom == nullptr)
        return;
    // Takes the front child anew each time, since deleting a child changes the list; the loop ends
    // because a deleted model leaves its parent.
    while (mPhantom->hasChildren()) {
        _3d::Model<float>* child = mPhantom->children().front();
        if (ProjectObject* object = ProjectObject::asProjectObject(child))
            log::info("DropHandler: deleted object: {}", object->name());
        delete child;
    }
}

// Forgets the files and the target but not the preview objects: deletePreviews has to run
// separately where some may exist.
void DropHandler::resetList()
{
    mImportType = FileType::Unsupported;
    mImportList.clear();
    mPending.clear();
    setDropTargetParent(nullptr);
}

// Starts one import per file; its pending object is the key by which onModelImported finds the
// entry again.
void DropHandler::startImports()
{
    mPending.clear();
    mPending.resize(mImportList.size());
    for (std::size_t i = 0; i < mImportList.size(); ++i) {
        mPending[i].object = mPhantom != nullptr ? mTarget.startDroppedModelImport(mImportList[i].filePath, *mPhantom)
                                                 : nullptr;
        // Nothing to wait for: it counts as a failed import.
        if (mPending[i].object == nullptr) {
            log::error("The dropped file {} could not be imported", mImportList[i].filePath);
            // Without this mark a file that could not be started would hold up
            // attachModelsToProject for good, since no result ever arrives for it.
            mPending[i].finished = true;
        }
    }
}

// Returns whether the drag is accepted. A null target means the window itself, otherwise it is the
// object of a tree row. Called again for the same files, it keeps the running imports and changes
// just the target and the phantom's place.
bool DropHandler::handleDropAreaEntered(const QList<QUrl>& urls, ProjectObject* target)
{
    // Files dropped a moment ago still load: a new drag waits for them.
    if (mDropPending)
        return false;
    mDragInProgress = true;
    mDragInside = true;
    // The window and every tree row the drag passes ask again: the files are looked for once.
    if (!mParsedDrag.valid || mParsedDrag.urls != urls) {
        mParsedDrag.urls = urls;
        mParsedDrag.list.clear();
        mParsedDrag.type = DropImportParser::parseImportList(urls, mParsedDrag.list);
        mParsedDrag.valid = true;
    }
    DynamicArray<ModelImportData> parsed = mParsedDrag.list;
    const FileType type = mParsedDrag.type;
    mImportType = type;
    // Same files as before: imports and previews stay as they are. Otherwise the old previews go
    // first, and results still on their way for the old list find no entry in onModelImported.
    if (!importListsEqual(parsed, mImportList)) {
        deletePreviews();
        mImportList = std::move(parsed);
        mPending.clear();
        mPending.resize(mImportList.size());
        // Models are refused on the G-code page before an import starts. Emptying the list makes
        // the next area entered compare as different and come to this test again.
        if (type == FileType::Model && mTarget.dropOnGCodePage()) {
            unsubscribeMouseMove();
            resetList();
            return false;
        }
        if (type == FileType::Model)
            startImports();
        else
            return type != FileType::Unsupported;
    }
    if (type != FileType::Model)
        return type != FileType::Unsupported;
    if (mPhantom != nullptr)
        mPhantom->setVisible(true);
    // Over a row the phantom stands at that object and mPinned keeps onMouseMove from moving it;
    // over the window it follows the pointer and the active project receives the models.
    if (target != nullptr) {
        setDropTargetParent(target);
        if (mPhantom != nullptr)
            setPhantomPosition(target->absoluteTransform().translation());
    } else {
        setDropTargetParent(static_cast<ProjectObject*>(mTarget.dropActiveProject()));
    }
    mPinned = target != nullptr;
    subscribeMouseMove();
    return true;
}

// Leaving a row frees the phantom to follow the pointer; leaving the window hides it unless a row
// has pinned it. List and previews are kept, so a drag that returns with the same files need not
// import them again.
void DropHandler::handleDropAreaExited(ProjectObject* target)
{
    if (target == nullptr)
        mDragInside = false;
    if (mImportType != FileType::Model)
        return;
    if (target != nullptr)
        mPinned = false;
    else if (!mPinned && mPhantom != nullptr)
        mPhantom->setVisible(false);
}

// Models are attached now if the imports have finished. Otherwise the drop stays pending and
// further drops are blocked until onModelImported completes it. For the other types the first file
// alone is used.
void DropHandler::handleDrop()
{
    // Has to be false for a later onModelImported to finish a pending drop.
    mDragInProgress = false;
    mDragInside = false;
    mParsedDrag.valid = false;
    if (mImportType == FileType::Model) {
        if (!attachModelsToProject()) {
            mDropPending = true;
            mTarget.setDropBlocked(true);
        }
    } else if (mImportList.empty()) {
        log::error("Assertion failed [!mImportList.empty() && \"There should be at least 1 item in import list.\"] : ");
    } else {
        // A copy, so the path stays valid even if the target's call leads to the list being
        // emptied.
        const std::string path = mImportList.front().filePath;
        if (mImportType == FileType::GCode)
            mTarget.openDroppedGCode(path);
        else if (mImportType == FileType::Project)
            mTarget.openDroppedProject(path);
        else if (mImportType == FileType::Settings)
            mTarget.importDroppedSettingsPack(path);
    }
    unsubscribeMouseMove();
}

// Takes the result of one import, successful or not. The object identifies the entry, not the
// path, so a result from an earlier drag of the same file is not mistaken for the present one.
void DropHandler::onModelImported(const ModelImportData& data)
{
    // The list's size stands for "not found"; the loop stops at the first match.
    std::size_t index = mImportList.size();
    for (std::size_t i = 0; i < mImportList.size() && index == mImportList.size(); ++i)
        if (!mPending[i].finished && mPending[i].object == data.object && data.object != nullptr)
            index = i;
    if (index == mImportList.size()) {
        // From a drag that was cancelled or replaced meanwhile.
        if (data.object != nullptr) {
            log::info("DropHandler: deleted object: {}", data.object->name());
            delete data.object;
        }
        return;
    }
    // A failed load counts as finished too, so one bad file does not hold back the others in a
    // drop.
    mPending[index].finished = true;
    mPending[index].object = nullptr;
    mImportList[index] = data;
    ModelImportData& entry = mImportList[index];
    if (entry.object != nullptr && mPhantom != nullptr)
        entry.object->setParent(mPhantom);
    if (!entry.loaded)
        log::error("The dropped file {} could not be loaded", entry.filePath);
    if (entry.loaded) {
        // Goes over the finished entries again, not just the new one, because placePreviews lays
        // them out together in list order: a file that lands late can shift those after it.
        for (std::size_t i = 0; i < mImportList.size(); ++i)
            if (mPending[i].finished && mImportList[i].object != nullptr && mImportList[i].loaded) {
                mImportList[i].object->setRole(PreviewRole);
                mImportList[i].object->setColor(PreviewColor);
            }
        placePreviews();
    }
    // The last result completes a drop made earlier; while others are outstanding, the call
    // returns false and changes nothing.
    if (!mDragInProgress && mDropPending)
        attachModelsToProject();
}

// Gives each usable preview a box mesh of its source size and places it relative to the phantom.
// Entries still loading, failed or without a proper box are skipped.
void DropHandler::placePreviews()
{
    const auto previewable = [this](std::size_t i) {
        return mPending[i].finished && mImportList[i].object != nullptr && mImportList[i].loaded
            && sourceBox(mImportList[i]).isProper();
    };
    const auto giveBox = [this](std::size_t i) {
        const AABBox3T<float> box = sourceBox(mImportList[i]);
        const glm::vec3 size = box.max - box.min;
        mImportList[i].object->setMesh(AssetManager::create<_3d::BoxMesh<float>>(size.x, size.y, size.z, false));
        return box;
    };
    if (mImportList.size() == 1) {
        if (previewable(0)) {
            const AABBox3T<float> box = giveBox(0);
            // Raised by half its height to stand on the floor: y from 2 to 12 gives a height of 10
            // and a translation of 5.
            setTranslation(*mImportList[0].object, {0.0f, (box.max.y - box.min.y) / 2.0f, 0.0f});
        }
        return;
    }
    // As the models land: the first at the pointer, the others where their files place them
    // beside it while that floor is free, else on free floor beside those before them; all of
    // them standing on the bed.
    AABBox3T<float> all;
    AABBox3T<float> first;
    for (std::size_t i = 0; i < mImportList.size(); ++i) {
        if (!previewable(i))
            continue;
        const AABBox3T<float> box = giveBox(i);
        setTranslation(*mImportList[i].object, box.center());
        // The joint box is still improper until the first usable entry has been added, which marks
        // that entry as the one to centre on.
        if (!all.isProper())
            first = box;
        all.extend(box.min);
        all.extend(box.max);
    }
    if (!all.isProper())
        return;
    // Brings the first box's centre to the phantom in x and z and the lowest bottom of the group
    // to y 0. With a first box at x 10 to 30 the x offset is -20, so it lies at -10 to 10 and a
    // second one at 40 to 60 comes to 20 to 40.
    const glm::vec3 offset(-first.center().x, -all.min.y, -first.center().z);
    std::vector<FreeFloorRoom::Rect> taken;
    for (std::size_t i = 0; i < mImportList.size(); ++i) {
        if (!previewable(i))
            continue;
        const AABBox3T<float> box = sourceBox(mImportList[i]);
        FreeFloorRoom::Rect floor;
        // Floor rectangles hold world x in x and world z in y, hence shift.y goes to z below.
        floor.min = {box.min.x + offset.x, box.min.z + offset.z};
        floor.max = {box.max.x + offset.x, box.max.z + offset.z};
        const glm::vec2 shift = FreeFloorRoom::shiftToFreeRoom(floor, taken);
        floor.min += shift;
        floor.max += shift;
        taken.push_back(floor);
        setTranslation(*mImportList[i].object, box.center() + offset + glm::vec3(shift.x, 0.0f, shift.y));
    }
}

// Returns false, with nothing changed, while an import is outstanding; otherwise ends the drop and
// returns true, even without a target.
bool DropHandler::attachModelsToProject()
{
    for (const Pending& pending : mPending)
        if (!pending.finished)
            return false;
    mDropPending = false;
    mTarget.setDropBlocked(false);
    if (mDropTargetParent == nullptr) {
        log::error("Assertion failed [mDropTargetParent] : DropHandler: Target parent not set");
    } else {
        unsubscribeMouseMove();
        // The list goes to the application, which takes the objects out of the phantom.
        DynamicArray<ModelImportData> imports = std::move(mImportList);
        // Emptied before the target is called, so the handler no longer refers to objects it has
        // handed over.
        mImportList.clear();
        mPending.clear();
        // The first model lies where the user let it go; the others land beside it.
        for (ModelImportData& entry : imports)
            if (entry.loaded && entry.object != nullptr) {
                // Goes to the first entry that loaded, not the first in the list: if file one
                // failed, file two keeps its place.
                entry.keepsPlace = true;
                break;
            }
        // Has to come before deletePreviews, which deletes whatever is still a child of the
        // phantom.
        mTarget.addDroppedModels(imports, *mDropTargetParent);
    }
    // Whatever was not taken (no target) goes with the previews.
    deletePreviews();
    if (mPhantom != nullptr)
        mPhantom->setVisible(false);
    unsubscribeMouseMove();
    resetList();
    mPinned = false;
    return true;
}

void DropHandler::setPhantomPosition(const glm::vec3& position)
{
    if (mPhantom != nullptr && mPhantom->transform().translation() != position)
        mPhantom->transform().setTranslation(position);
}

// Puts the phantom where the pointer's ray meets the plane y = 0.
void DropHandler::onMouseMove(_3d::PickEvent<float>& event)
{
    if (mImportList.empty() || mImportType != FileType::Model || mPinned)
        return;
    const glm::vec3 normal(0.0f, 1.0f, 0.0f);
    const glm::vec3 origin = event.result.rayOrigin;
    const glm::vec3 direction = event.result.rayDirection;
    const float d = glm::dot(direction, normal);
    // A ray parallel to the floor has no single meeting point, and the division below would fail.
    if (d == 0.0f || std::isnan(d))
        return;
    // From origin (0, 100, 0) along (0.6, -0.8, 0), d is -0.8 and t is 125, so the point is (75,
    // 0, 0). A negative t means the floor lies behind the ray's start, and the phantom stays where
    // it is.
    const float t = glm::dot(normal, 0.0f * normal - origin) / d;
    if (std::isnan(t) || t < 0.0f)
        return;
    const glm::vec3 point = origin + t * direction;
    if (std::isnan(point.x) || std::isnan(point.y) || std::isnan(point.z) || !std::isfinite(point.x)
        || !std::isfinite(point.z))
        return;
    setPhantomPosition(point);
}

// Takes an ordinary pointer entry, with neither a drag inside nor a drop pending, as the sign that
// the drag ended elsewhere, and discards its previews and list.
void DropHandler::onMouseEnter()
{
    // A drop that waits for its imports is not cancelled by the pointer coming back, nor is a drag
    // that is over the window (a pointer notice from before it came in).
    if (mDropPending || mDragInside)
        return;
    // The pointer itself is over the view: the next drag looks for its files anew.
    mParsedDrag.valid = false;
    if (mImportList.empty())
        return;
    if (mImportType == FileType::Model) {
        mPinned = false;
        setDropTargetParent(nullptr);
        if (mPhantom != nullptr)
            mPhantom->setVisible(false);
        deletePreviews();
    }
    resetList();
    Q_EMIT importCancelled();
}

void DropHandler::onMouseHoverEnter(_3d::PickEvent<float>& event)
{
    if (mImportList.empty() || mImportType != FileType::Model)
        return;
    onMouseEnter();
    // Has an effect only if the call above kept the drag; after a cancel the list is empty and
    // onMouseMove returns at once.
    onMouseMove(event);
}

void DropHandler::onImportCancelled()
{
    unsubscribeMouseMove();
}

// Can be called repeatedly: the same layer is not connected twice, and a null layer leaves things
// as they are.
void DropHandler::subscribeMouseMove()
{
    _3d::GraphicsLayer* layer = mTarget.dropGraphicsLayer();
    if (layer == nullptr || layer == mSubscribedLayer)
        return;
    unsubscribeMouseMove();
    mSubscribedLayer = layer;
    _3d::PickHandler<float>& handler = layer->pickHandler();
    handler.mouseEnter.connect<&DropHandler::onMouseEnter>(this);
    handler.mouseHoverEnter.connect<&DropHandler::onMouseHoverEnter>(this);
    handler.mouseMove.connect<&DropHandler::onMouseMove>(this);
}

void DropHandler::unsubscribeMouseMove()
{
    _3d::GraphicsLayer* layer = mSubscribedLayer;
    // Cleared before the checks, so a second call does nothing.
    mSubscribedLayer = nullptr;
    // The remembered layer is touched only if it is still the target's present one; otherwise its
    // pointer is compared but not followed.
    if (layer == nullptr || layer != mTarget.dropGraphicsLayer())
        return;
    _3d::PickHandler<float>& handler = layer->pickHandler();
    handler.mouseEnter.disconnect<&DropHandler::onMouseEnter>(this);
    handler.mouseHoverEnter.disconnect<&DropHandler::onMouseHoverEnter>(this);
    handler.mouseMove.disconnect<&DropHandler::onMouseMove>(this);
}

} // namespace tarn::app
