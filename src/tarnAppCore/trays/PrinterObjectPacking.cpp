/*
 * Arranges the objects of a tray inside its printable area and finds out what has changed or does
 * not fit. packChildren puts each object back to the user's placement, lets PackingUtils arrange
 * them, records the result and hands what found no place to packInNewPrinter, which packs a
 * further tray in the same way. Two tables keyed by object id carry the state between calls:
 * packed states tell a packed place from one the user chose, and snapshots show whether objects
 * came, went or moved. Printer and adhesion are taken from the active settings, with fallbacks
 * when there are none.
 */
#include <cmath>

#include <spdlog/spdlog.h>

#include "core/Assert.h"
#include "slicer/machine/FdmPrinter.h"
#include "render/scene/SameTransform.h"
#include "slicer/parameters/AdhesionType.h"
#include "tarnAppCore/defaults/DefaultSetupSettings.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/MoveUndoOperation.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/TreeThread.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/trays/PackingUtils.h"
#include "tarnAppCore/trays/PrinterObject.h"
#include "tarnAppCore/trays/TrayRoomNotice.h"

namespace tarn::app {

namespace {

using Objects = DynamicArray<ProjectObject*>;

// The cast selects the parent() of the model class, so the id is that of the direct parent in the
// scene tree. An object without a parent gets invalidUid, which still compares equal between two
// snapshots.
std::uint32_t parentId(const ProjectObject& object)
{
    const _3d::Model<float>* parent = static_cast<const _3d::Model<float>&>(object).parent();
    return parent != nullptr ? parent->uid() : _3d::Node::invalidUid;
}

// A warning on the default logger, which is absent while logging is shut down.
template <typename... Args>
void warn(spdlog::format_string_t<Args...> format, Args&&... args)
{
    if (auto* logger = spdlog::default_logger_raw())
        logger->warn(format, std::forward<Args>(args)...);
}

bool contains(const Objects& objects, const ProjectObject* object)
{
    for (const ProjectObject* member : objects)
        if (member == object)
            return true;
    return false;
}

// The adhesion of the strategy: an easy strategy's own choice, else the factory setup's skirt.
slicer::AdhesionType adhesionOf(const ProjectObject& object)
{
    // Without services, settings or an active setting the answer is the skirt, and so it is for a
    // strategy missing from the easy parameters. An object that names no strategy is looked up
    // under the default one.
    const ApplicationServices* services = ApplicationServices::instance();
    if (services == nullptr || services->settings() == nullptr || !services->settings()->slicerSettings.hasActSetting())
        return slicer::AdhesionType::Skirt;
    const std::string& named = object.strategy();
    const std::string& strategy = named.empty() ? SequenceIdHandler::DefaultStrategy : named;
    const auto& easy = services->settings()->slicerSettings.getActSetting().easyParamsMap;
    const auto found = easy.find(strategy);
    return found != easy.end() ? found->second.adhesion : slicer::AdhesionType::Skirt;
}

// The pointer refers to the settings' own printer, so use it at once and do not keep it: the
// active setting may change. Null means that no printer is active.
const slicer::FdmPrinter<float>* activePrinter()
{
    const ApplicationServices* services = ApplicationServices::instance();
    if (services == nullptr || services->settings() == nullptr || !services->settings()->printers.hasActSetting())
        return nullptr;
    return &services->settings()->printers.getActSetting();
}

} // namespace

bool printsMaterial(const ProjectObject& object)
{
    // A support volume counts whatever its role; the roles below matter for references and objects
    // alone.
    if (object.objectType() == ProjectObjectType::SupportVolume)
        return true;
    if (!matchesKinds(object.objectType(), ProjectObjectType::Reference | ProjectObjectType::Object))
        return false;
    const std::string& role = object.role();
    return role == "Contour" || role == "Support" || role == "Pillar";
}

void PrinterObject::updateAutoPacking()
{
    if (mAutoPacking)
        packChildren();
}

AABBox3T<float> PrinterObject::packingArea() const
{
    const slicer::FdmPrinter<float>* printer = activePrinter();
    if (printer != nullptr
        && dynamic_cast<const slicer::OneHeadPrintingMode<float>*>(printer->actPrintingMode()) != nullptr)
        return printableVolume(0);
    return printableVolume();
}

void PrinterObject::packChildren()
{
    if (!onTreeThread("PrinterObject::packChildren"))
        return;
    storeModelSnapshotStates();
    const AABBox3T<float> area = packingArea();
    const float width = area.max.x - area.min.x;
    const float depth = area.max.z - area.min.z;
    // A tray without a printer has no area to pack in: its objects stay where they are.
    if (!(std::isfinite(width) && std::isfinite(depth) && width > 0.0f && depth > 0.0f))
        return;

    const Objects packable = PackingUtils::packableObjectsOf(*this);
    if (packable.empty())
        return;
    Objects selected;
    Objects others;
    for (ProjectObject* object : packable)
        (object->selected() ? selected : others).push_back(object);
    // With a selection, the selected objects move and the rest are obstacles. Without one,
    // everything packable moves and nothing is fixed.
    const Objects& toPack = selected.empty() ? others : selected;
    const Objects fixed = selected.empty() ? Objects() : others;

    // Taken before the loop below puts objects back, so it holds where each one stands on entry,
    // not where the user first placed it.
    PackingUtils::Transforms initial;
    for (ProjectObject* object : packable)
        initial.emplace(object, object->transform());

    std::unordered_map<std::uint32_t, ModelPackedState> states;
    for (ProjectObject* object : packable) {
        ModelPackedState state;
        const auto known = mPackedStates.find(object->uid());
        // An object still standing where the last packing left it goes back to its earlier place,
        // so repeated packing does not build on its own results. Placed at x = 10 and packed to x
        // = 40, it starts again from 10; dragged to 70 in between, it no longer matches, and 70
        // becomes the new starting place.
        if (known != mPackedStates.end() && _3d::sameTransform(object->transform(), known->second.after)) {
            object->setTransform(known->second.before);
            state.before = known->second.before;
        } else {
            state.before = object->transform();
        }
        states.emplace(object->uid(), state);
    }
    // Replaces the whole table, which also drops the entries of objects that are no longer
    // packable. The "after" half is filled in further down.
    mPackedStates = std::move(states);

    Objects notPacked;
    Objects tooLarge;
    PackingUtils::packObjects(toPack, fixed, initial, width, depth, notPacked, packingGap(packable), true, &tooLarge);

    // Objects that stay put (obstacles) keep their places, so only a free packing is centred; an
    // object too large for the area lies beyond the group and would pull it off the centre.
    if (fixed.empty()) {
        Objects placed;
        for (ProjectObject* object : packable)
            if (!contains(notPacked, object) && !contains(tooLarge, object))
                placed.push_back(object);
        // The area is relative to the tray, so the tray's absolute translation is added to get the
        // centre in the scene.
        const glm::vec3 centre = (area.min + area.max) * 0.5f + absoluteTransform().translation();
        PackingUtils::translateObjectsToCenter2D(placed, centre);
    }

    // Must follow the centring. Recorded earlier, "after" would differ from where the object ends
    // up, and the next packing would take the centred place for one chosen by the user.
    for (ProjectObject* object : packable)
        mPackedStates[object->uid()].after = object->transform();
    warnTooLarge(tooLarge);

    if (notPacked.empty())
        return;
    // Objects that found no place even with the tray to themselves would only find the same on
    // every further tray.
    if (notPacked.size() == packable.size()) {
        // Stopping here also ends the chain of trays, since packInNewPrinter packs the new tray
        // through packChildren again. If 2 of 5 objects are left over, the next tray gets those 2;
        // if it can place neither, both counts are 2 and no third tray is made.
        for (ProjectObject* object : notPacked)
            warn("\"{}\" finds no place on {}", object->name(), name());
        return;
    }
    packInNewPrinter(notPacked);
}

float PrinterObject::packingGap(const Objects& objects)
{
    const float skirt = std::abs(SkirtSettings{}.distance);
    // Two neighbours each print a brim into the gap between them, hence the factor 2: a brim
    // distance of 4 keeps objects 8 apart. One object with a brim is enough to widen the gap for
    // the whole group.
    const float brims = 2.0f * std::abs(BrimSettings{}.distance);
    for (const ProjectObject* object : objects)
        if (object != nullptr && adhesionOf(*object) == slicer::AdhesionType::Brim)
            return brims;
    return skirt;
}

std::string PrinterObject::doesNotFitText(const std::string& objectName) const
{
    const std::string& printer = mPrinterSettingName.empty() ? name() : mPrinterSettingName;
    return "\"" + objectName + "\" does not fit the printable area of " + printer;
}

void PrinterObject::warnTooLarge(const DynamicArray<ProjectObject*>& tooLarge)
{
    std::unordered_set<std::uint32_t> named;
    ApplicationServices* services = ApplicationServices::instance();
    for (ProjectObject* object : tooLarge) {
        // An object that stays too large through repeated packings is reported the first time
        // only.
        if (mTooLargeNamed.count(object->uid()) == 0) {
            const std::string text = doesNotFitText(object->name());
            warn("{}", text);
            // What packing leaves beside the bed is said in words too, not only in the log.
            if (services != nullptr && parentProject() == &services->prepareProject())
                services->prepareProject().roomNotice().tell(text);
        }
        named.insert(object->uid());
    }
    // Replaced, not added to: an object that fits this time drops out of the set and is named
    // again if it later becomes too large.
    mTooLargeNamed = std::move(named);
}

void PrinterObject::packInNewPrinter(const DynamicArray<ProjectObject*>& objects)
{
    if (!onTreeThread("PrinterObject::packInNewPrinter") || objects.empty())
        return;
    // This tray forgets the objects. The new tray has no entry for them either, so its packing
    // takes the transforms they arrive with as their starting places.
    for (ProjectObject* object : objects)
        mPackedStates.erase(object->uid());
    ApplicationServices* services = ApplicationServices::instance();
    if (!TARN_ASSERT(services != nullptr, "No prepare project to create a tray in"))
        return;
    PrinterObject* tray = services->prepareProject().createNewTray(true, false, true);
    UndoOperationGroup* group = services->undoEngine().pendingOperationGroup(QString(), QString());
    // The object keeps its transform relative to its tray, so it travels with the new tray; the
    // record re-parents the same way, so that undo and redo put it back exactly.
    for (ProjectObject* object : objects) {
        // The record must be made before setParent, because it reads the old parent from the
        // object.
        group->push_back(new MoveUndoOperation(object, object->parent(), tray, false));
        object->setParent(tray);
    }
    // Calls packChildren directly, so the new tray is packed whatever its auto packing flag says.
    tray->packChildren();
}

void PrinterObject::storePackedModelStates()
{
    if (!onTreeThread("PrinterObject::storePackedModelStates"))
        return;
    storeModelSnapshotStates();
    mPackedStates.clear();
    // With both halves equal, childrenTransformsChanged finds nothing moved right afterwards, and
    // the next packing starts from the present places.
    for (ProjectObject* object : PackingUtils::packableObjectsOf(*this))
        mPackedStates.emplace(object->uid(), ModelPackedState{object->transform(), object->transform()});
}

void PrinterObject::storeModelSnapshotStates()
{
    mSnapshotStates.clear();
    for_each([this](ProjectObject* object) {
        mSnapshotStates.emplace(object->uid(), ModelSnapshotState{parentId(*object), object->transform()});
    });
}

bool PrinterObject::modelStatesChanged() const
{
    // Counts the objects visited. The count is complete only if the walk reached the end, which is
    // why it is used after the test of "same".
    std::size_t below = 0;
    const bool same = for_each_while([&](ProjectObject* object) {
        ++below;
        const auto known = mSnapshotStates.find(object->uid());
        // An object without a snapshot has joined since, one with another parent id was
        // re-parented, and one with another transform was moved. Each of these makes the callback
        // false.
        return known != mSnapshotStates.end() && known->second.parent == parentId(*object)
            && _3d::sameTransform(known->second.transform, object->transform());
    });
    if (!same)
        return true;
    if (mSnapshotStates.empty())
        return false;
    // Every object below has its snapshot: any further snapshot belongs to an object that left.
    return mSnapshotStates.size() > below;
}

bool PrinterObject::childrenTransformsChanged() const
{
    // Objects without a packed state count as unmoved, so a newly added object does not show up
    // here; modelStatesChanged finds those.
    return !for_each_while([&](ProjectObject* object) {
        const auto known = mPackedStates.find(object->uid());
        return known == mPackedStates.end() || _3d::sameTransform(known->second.after, object->transform());
    });
}

DynamicArray<ProjectObject*> PrinterObject::objectsOutsidePrintableVolume() const
{
    // Allows for rounding at the border: with the limit at 110, a box reaching 110.005 still
    // counts as inside and one reaching 110.02 as outside.
    constexpr float tolerance = 0.01f;
    const std::size_t heads = size().heads.size();
    DynamicArray<ProjectObject*> outside;
    for_each([&](ProjectObject* object) {
        if (!object->mesh() || !printsMaterial(*object) || object->hasRemovedFlag() || !object->absoluteVisible())
            return;
        // A head number beyond the printer's heads has no volume to compare with. A negative one
        // passes and is measured against the volume over all heads.
        if (object->head() >= 0 && static_cast<std::size_t>(object->head()) >= heads)
            return;
        const AABBox3T<float> box = object->absoluteBoundingBox(0);
        if (!box.isProper())
            return;
        const AABBox3T<float> volume = absolutePrintableVolume(object->head());
        // Height counts as well as the plate: a box reaching more than 0.01 below the tray's level
        // is outside. The return leaves the callback for this object, so it is listed once even if
        // it sticks out on several axes.
        for (int axis = 0; axis < 3; ++axis) {
            if (box.min[axis] < volume.min[axis] - tolerance || box.max[axis] > volume.max[axis] + tolerance) {
                outside.push_back(object);
                return;
            }
        }
    });
    return outside;
}

} // namespace tarn::app
