// Models that arrive on a tray land where they can print. A tray that packs places them itself; on
// one that does not (a slice switches packing off), every other model stays where it is and each
// arrival moves to free room of the bed when the operation that brought it ends, or at the latest
// when its step closes.
#include <map>
#include <unordered_set>

#include <spdlog/spdlog.h>

#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/RecordedPlacement.h"
#include "tarnAppCore/project/TransformUndoOperation.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/trays/PrinterObject.h"
#include "tarnAppCore/trays/TrayFreeRoom.h"
#include "tarnAppCore/trays/TrayRoomNotice.h"

namespace tarn::app {

namespace {

// What an arrival that lies beside the bed is told.
std::string besideTheBedText(const PrinterObject& tray, const ProjectObject& arrival, TrayFreeRoom::Outcome outcome)
{
    if (outcome == TrayFreeRoom::Outcome::BesideLargerThanBed)
        return tray.doesNotFitText(arrival.name());
    return "There is no free room of its size on the bed of " + tray.name() + " for \"" + arrival.name() + "\"";
}

bool below(const ProjectObject& object, const std::unordered_set<const ProjectObject*>& tops)
{
    for (const ProjectObject* at = object.parent(); at != nullptr; at = at->parent())
        if (tops.count(at) != 0)
            return true;
    return false;
}

} // namespace

void PrepareProject::onStepClosing(UndoOperationGroup& step)
{
    placeArrivals(step);
    followMeshChanges(step);
}

void PrepareProject::noteArrival(ProjectObject& object)
{
    mArrivals.emplace_back(&object);
}

void PrepareProject::placeNotedArrivals()
{
    if (!mArrivals.empty())
        placeArrivals(*pendingGroup());
}

void PrepareProject::setArrivalTray(PrinterObject* tray)
{
    mArrivalTray.reset(tray);
}

PrinterObject* PrepareProject::arrivalTray() const
{
    auto* chosen = dynamic_cast<PrinterObject*>(mArrivalTray.get());
    if (chosen != nullptr && chosen->parentProject() == this)
        return chosen;
    return mDefaultPrinter;
}

void PrepareProject::placeArrivals(UndoOperationGroup& step)
{
    if (mArrivals.empty())
        return;
    const std::vector<ProjectObjectGuard> noted = std::move(mArrivals);
    mArrivals.clear();

    // Each arrival once, in the order noted; one inside another arrives with it.
    std::vector<ProjectObject*> arrivals;
    std::unordered_set<const ProjectObject*> seen;
    for (const ProjectObjectGuard& guard : noted) {
        ProjectObject* object = guard.get();
        if (object == nullptr || object->parentProject() != this || seen.count(object) != 0)
            continue;
        PrinterObject* tray = ManuHelper::trayOf(object);
        if (tray == nullptr || tray == object)
            continue;
        seen.insert(object);
        arrivals.push_back(object);
    }
    std::map<PrinterObject*, std::vector<ProjectObject*>> byTray;
    std::vector<PrinterObject*> trays;
    for (ProjectObject* object : arrivals) {
        if (below(*object, seen))
            continue;
        // A tray that packs places what lies on it; a copy that joined a group there finds room
        // beside the members first, and the tray packs again with the group grown.
        PrinterObject* tray = ManuHelper::trayOf(object);
        if (tray->autoPacking() && object->parent() == tray)
            continue;
        auto& own = byTray[tray];
        if (own.empty())
            trays.push_back(tray);
        own.push_back(object);
    }

    for (PrinterObject* tray : trays) {
        const std::vector<ProjectObject*>& own = byTray[tray];
        std::vector<RecordedPlacement> before;
        for (ProjectObject* object : own)
            before.push_back(RecordedPlacement::of(*object));
        const std::vector<TrayFreeRoom::Outcome> outcomes = TrayFreeRoom::placeArrivals(*tray, own);
        bool moved = false;
        for (std::size_t i = 0; i < own.size(); ++i) {
            const RecordedPlacement after = RecordedPlacement::of(*own[i]);
            if (!before[i].sameAs(after)) {
                step.push_back(TransformUndoOperation::between(own[i], before[i], after));
                moved = true;
            }
            if (outcomes[i] == TrayFreeRoom::Outcome::OnTheBed || tray->autoPacking())
                continue;
            const std::string text = besideTheBedText(*tray, *own[i], outcomes[i]);
            if (auto* logger = spdlog::default_logger_raw())
                logger->warn("{}", text);
            mRoomNotice->tell(text);
        }
        if (moved && tray->autoPacking())
            autoPackPrinters({tray});
    }
}

} // namespace tarn::app
