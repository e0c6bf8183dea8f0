/*
 * Follows a drag from start to end to find the tray under the dragged box and reparent the
 * selection into it. The start caches the tray volumes and seeds the hovered list with the source
 * trays; each move shifts the box, tests it against the cached volumes and updates highlight and
 * target. The end rewrites the local transforms, records undo entries and then asks the project
 * operations to move the selection. Both the end and the destructor finish in deactivate, which
 * resets the state for the next drag.
 */
#include "tarnAppCore/handlers/PrinterHoverHandler.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "core/log.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/TransformUndoOperation.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

namespace {

constexpr const char* InvalidBoxMessage = "Assertion failed [false] : Stored bounding box is invalid";

// Null when no parent of the printer kind is found. The object itself must not be null, as it is
// dereferenced unchecked.
PrinterObject* trayOf(const ProjectObject* object)
{
    return dynamic_cast<PrinterObject*>(object->firstParentOfType(ProjectObjectType::Printer));
}

bool meets(const AABBox3T<float>& a, const AABBox3T<float>& b)
{
    // The boxes are apart as soon as one axis separates them. The comparisons are strict, so a box
    // ending at 10 meets one starting at 10.
    for (int axis = 0; axis < 3; ++axis)
        if (a.max[axis] < b.min[axis] || b.max[axis] < a.min[axis])
            return false;
    return true;
}

bool sameTwelve(const _3d::Transform<float>& a, const _3d::Transform<float>& b)
{
    // Exact comparison without tolerance: the smallest difference in rotation, scale or
    // translation makes the drag's end record an undo entry.
    return a.rotationAndScale() == b.rotationAndScale() && a.translation() == b.translation();
}

} // namespace

PrinterHoverHandler::PrinterHoverHandler(ApplicationServices& services) : mServices(services) {}

PrinterHoverHandler::~PrinterHoverHandler()
{
    deactivate();
}

DynamicArray<PrinterObject*> PrinterHoverHandler::prepareTrays() const
{
    return mServices.prepareProject().printers();
}

void PrinterHoverHandler::moveBoxTo(const glm::vec3& position)
{
    // Both corners get the same shift, so the size stays. On one axis, a box from 0 to 10 moved to
    // position 8 shifts by 3 and becomes 3 to 13.
    const glm::vec3 shift = position - mBox.center();
    mBox.min += shift;
    mBox.max += shift;
}

void PrinterHoverHandler::onDragStarted(const glm::vec3& position, const AABBox3T<float>& box)
{
    mActive = true;
    mBox = box;
    if (mBox.isProper())
        moveBoxTo(position);
    const DynamicArray<PrinterObject*> trays = prepareTrays();
    // With fewer than two trays no volume is cached, so later moves find no hovered tray and the
    // end has no target.
    if (trays.size() < 2)
        return;
    cachePrinterVolumes(trays);
    ProjectBase* project = mServices.project();
    if (project == nullptr)
        return;
    // Seeding with the source trays is what keeps a drag inside its own tray from counting as a
    // hover change. Each tray is entered once, even when several selected objects share it.
    for (ProjectObject* object : project->topLevelSelection(AllKinds)) {
        PrinterObject* tray = trayOf(object);
        if (tray != nullptr && std::find(mHoveredPrinters.begin(), mHoveredPrinters.end(), tray) == mHoveredPrinters.end())
            mHoveredPrinters.push_back(tray);
    }
}

void PrinterHoverHandler::cachePrinterVolumes(const DynamicArray<PrinterObject*>& trays)
{
    mPrinterVolumes.clear();
    for (PrinterObject* tray : trays) {
        const AABBox3T<float> volume = tray->absolutePrintableVolume();
        // A tray without a proper volume gets no entry, so it can be neither hovered nor chosen as
        // the closest.
        if (volume.isProper())
            mPrinterVolumes[tray] = volume;
    }
}

void PrinterHoverHandler::onDragMoved(const glm::vec3& position)
{
    if (!mActive)
        return;
    if (!mBox.isProper()) {
        log::error(InvalidBoxMessage);
        return;
    }
    moveBoxTo(position);
    setHoveredPrinters(hoveredPrinters(prepareTrays()));
}

DynamicArray<PrinterObject*> PrinterHoverHandler::hoveredPrinters(const DynamicArray<PrinterObject*>& trays) const
{
    DynamicArray<PrinterObject*> hovered;
    if (!mBox.isProper()) {
        log::error(InvalidBoxMessage);
        return hovered;
    }
    for (PrinterObject* tray : trays) {
        const auto volume = mPrinterVolumes.find(tray);
        if (volume != mPrinterVolumes.end() && meets(volume->second, mBox))
            hovered.push_back(tray);
    }
    return hovered;
}

void PrinterHoverHandler::setHoveredPrinters(const DynamicArray<PrinterObject*>& hovered)
{
    // The flag latches: once the hovered list has differed from the previous one it stays set
    // until deactivate, so coming back to the source tray still updates the target.
    const bool same = hovered.size() == mHoveredPrinters.size()
        && std::equal(hovered.begin(), hovered.end(), mHoveredPrinters.begin());
    if (!same) {
        mHoveredPrinters = hovered;
        mHoverChanged = true;
    }
    PrinterObject* chosen = nullptr;
    if (hovered.size() == 1)
        chosen = hovered.front();
    else if (hovered.size() > 1)
        chosen = closestPrinterTo(hovered, mBox.center());
    // Until the first change, the chosen tray is remembered below but neither highlighted nor made
    // the target. Later, leaving all trays makes chosen null, which clears the highlight and the
    // target.
    if (mHoverChanged) {
        if (chosen != mHoveredPrinter.get()) {
            if (mHoveredPrinter)
                mHoveredPrinter->setHighlighted(false);
            if (chosen != nullptr)
                chosen->setHighlighted(true);
        }
        mTargetPrinter.reset(chosen);
    }
    mHoveredPrinter.reset(chosen);
}

PrinterObject* PrinterHoverHandler::closestPrinterTo(const DynamicArray<PrinterObject*>& trays,
                                                     const glm::vec3& point) const
{
    PrinterObject* closest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (PrinterObject* tray : trays) {
        const auto volume = mPrinterVolumes.find(tray);
        if (volume == mPrinterVolumes.end())
            continue;
        const glm::vec3 offset = volume->second.center() - point;
        // Squared distance gives the same order without a root. With squared distances 9, 4 and 4
        // the second tray wins, because a later equal one does not replace it.
        const float distance = glm::dot(offset, offset);
        if (closest == nullptr ? distance <= best : distance < best) {
            best = distance;
            closest = tray;
        }
    }
    return closest;
}

bool PrinterHoverHandler::peekPrinterChange(const StartTransforms&) const
{
    // The target is set only after a hover change, so this stays false while the box has not left
    // the source trays.
    if (!mTargetPrinter)
        return false;
    ProjectBase* project = mServices.project();
    if (project == nullptr)
        return false;
    for (ProjectObject* object : project->topLevelSelection(AllKinds))
        if (trayOf(object) != mTargetPrinter.get())
            return true;
    return false;
}

void PrinterHoverHandler::onDragEnded(const StartTransforms& startTransforms)
{
    mActive = false;
    // Every drag ends here with a clean state: a drag that changed nothing must not leave its
    // hover flag or target to the next one (a rotation would be put back to its start).
    PrinterObject* target = mHoverChanged ? mTargetPrinter.get() : nullptr;
    ProjectBase* project = mServices.project();
    if (target == nullptr || project == nullptr) {
        deactivate();
        return;
    }
    const QString name = QString::fromLatin1(UndoName);
    UndoOperationGroup* group = mServices.undoEngine().pendingOperationGroup(name, name);
    bool moved = false;
    for (ProjectObject* object : project->topLevelSelection(AllKinds)) {
        // An object without a tray also differs from the target and therefore counts as moved.
        if (trayOf(object) != target)
            moved = true;
        const auto start = startTransforms.find(object);
        // An object missing from the start map keeps its current transform, yet can still cause
        // the move below.
        if (start == startTransforms.end())
            continue;
        _3d::Transform<float> next;
        next.setRotationAndScale(start->second.rotationAndScale());
        // An auto-packing tray gets the start translation back. Otherwise the dropped world
        // position is made relative to the target: world x 250 over a tray at x 200 gives local x
        // 50.
        if (target->autoPacking())
            next.setTranslation(start->second.translation());
        else
            next.setTranslation(object->absoluteTransform().translation() - target->transform().translation());
        if (!sameTwelve(next, start->second))
            group->push_back(new TransformUndoOperation(object, start->second, next));
        // Set even when no undo entry was recorded, since the object may still carry the transform
        // the drag gave it.
        object->setTransform(next);
    }
    // Runs after the loop because the loop reads each object's world position and source tray,
    // which depend on its parent before the move.
    if (moved)
        mServices.projectOperations().moveSelected(*target);
    deactivate();
}

void PrinterHoverHandler::deactivate()
{
    if (mHoveredPrinter)
        mHoveredPrinter->setHighlighted(false);
    mHoveredPrinter.reset();
    mTargetPrinter.reset();
    mPrinterVolumes.clear();
    // The guards are already empty, so this call changes no highlight. Emptying a filled list sets
    // the hover flag again, which is why the flag is cleared after it.
    setHoveredPrinters({});
    mActive = false;
    mHoverChanged = false;
}

} // namespace tarn::app
