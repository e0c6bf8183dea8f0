/*
 * Keeps a record for each tray found at the last syncPrinters: a clone of the tray under the
 * G-code project, the printer and commands, and the model that draws the tool path. Slice results
 * and imports refill a record through setGCodeData, while onNoGCode empties it. One record is
 * active, and the model cache of backdrops and contour copies belongs to its clone alone. The
 * cache lists hold raw pointers into that clone, so the cache is taken down before the clone's
 * contents are deleted; onModelDeleted covers models deleted from elsewhere.
 */
#include "tarnAppCore/project/GCodePrinterHandler.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/Assert.h"
#include "core/log.h"
#include "tarnAppCore/gcodePreview/PreviewLog.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/gcodePreview/GcodeObject.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

// What a clone may keep is wider than what the cache draws: groups and support volumes stay in the
// clone but get no backdrop or contour, which are made for modelKinds only.
constexpr ProjectObjectType keptKinds = ProjectObjectType::Printer | ProjectObjectType::Reference
                                        | ProjectObjectType::Group | ProjectObjectType::Object
                                        | ProjectObjectType::SupportVolume;
constexpr ProjectObjectType modelKinds = ProjectObjectType::Object | ProjectObjectType::Reference;

// Names are compared as plain text, so "Tray 10" comes before "Tray 2".
bool byTrayName(const PrinterObject* left, const PrinterObject* right)
{
    return left->name() < right->name();
}

} // namespace

PrinterData::PrinterData()
    : commands(std::make_unique<slicer::PrinterCommands>()), printer(std::make_unique<slicer::FdmPrinter<float>>(1))
{
}

PrinterData::~PrinterData()
{
    // The tool-path model goes first: it is normally a child of the clone, which deletes its
    // children, and would otherwise be deleted twice.
    delete gcode;
    gcode = nullptr;
    delete gcodePrinter;
    gcodePrinter = nullptr;
}

// Replaces the commands and the printer only; both models stay until releaseRecord or the
// destructor deletes them.
void PrinterData::clear()
{
    commands = std::make_unique<slicer::PrinterCommands>();
    printer = std::make_unique<slicer::FdmPrinter<float>>(1);
}

bool PrinterData::hasGCode() const
{
    return commands != nullptr && !commands->container().empty();
}

GCodePrinterHandler::GCodePrinterHandler(PrepareProject& prepareProject, GCodeProject& gcodeProject)
    : mPrepareProject(prepareProject), mGCodeProject(gcodeProject)
{
    mGCodeProject.mSelectionChanged.connect<&GCodePrinterHandler::onGCodeProjectSelectionChanged>(this);
    mPrepareProject.mProjectChanged.connect<&GCodePrinterHandler::onPrepareProjectChanged>(this);
}

GCodePrinterHandler::~GCodePrinterHandler()
{
    // Disconnected before clear, so that no signal from either project reaches the handler while
    // the clones are being deleted.
    mGCodeProject.mSelectionChanged.disconnect<&GCodePrinterHandler::onGCodeProjectSelectionChanged>(this);
    mPrepareProject.mProjectChanged.disconnect<&GCodePrinterHandler::onPrepareProjectChanged>(this);
    clear();
}

// Tries the setting the tray names, then the active one, then a default printer, so a record gets
// a printer even when its setting is gone. The result is a new object of the record's own.
std::unique_ptr<GCodePrinterHandler::Printer> GCodePrinterHandler::printerFor(const PrinterObject& tray) const
{
    if (mSettings == nullptr)
        return std::make_unique<Printer>(1);
    const auto& entries = mSettings->printers.container();
    const auto found = entries.find(tray.printerSettingName());
    if (found != entries.end())
        return std::make_unique<Printer>(found->second.setting);
    if (mSettings->printers.hasActSetting()) {
        previewWarning("The printer setting '{}' of the tray '{}' no longer exists; its G-code page uses the active printer",
                  tray.printerSettingName(), tray.name());
        return std::make_unique<Printer>(mSettings->printers.getActSetting());
    }
    previewWarning("The printer setting '{}' of the tray '{}' no longer exists and no printer is active; its G-code page "
              "uses a default printer",
              tray.printerSettingName(), tray.name());
    return std::make_unique<Printer>(1);
}

void GCodePrinterHandler::pauseTreeView(bool pause)
{
    mGCodeProject.application().emitTreeViewRequestPause(pause);
}

// Records whose tray still exists are kept with their G-code; only trays that went or came cause
// work. A record's address survives both the sort and the growth of the vector, since only the
// owning pointers move.
void GCodePrinterHandler::syncPrinters()
{
    // Attaching clones below can change the project's selection; while this is set,
    // onGCodeProjectSelectionChanged ignores it.
    mInSync = true;
    const DynamicArray<PrinterObject*> trays = mPrepareProject.printers();
    PrinterObject* activeTray = mActivePrinter != nullptr ? mActivePrinter->preparePrinter : nullptr;

    // Records of trays that are gone: compared by identity only, the tray may be deleted.
    for (auto it = mPrinters.begin(); it != mPrinters.end();) {
        if (std::find(trays.begin(), trays.end(), (*it)->preparePrinter) != trays.end()) {
            ++it;
            continue;
        }
        // Must be tested before destroyPrinter, which sets mActivePrinter to null; activeTray
        // would otherwise still point to a tray that is gone.
        if (it->get() == mActivePrinter)
            activeTray = nullptr;
        // The order matters: destroyPrinter takes down the cache while the clone still exists,
        // releaseRecord then deletes the models, and the record itself goes last.
        destroyPrinter(**it);
        releaseRecord(**it);
        it = mPrinters.erase(it);
    }
    for (PrinterObject* tray : trays) {
        if (printerByPreparePrinter(*tray) != nullptr)
            continue;
        auto record = std::make_unique<PrinterData>();
        record->preparePrinter = tray;
        record->gcodePrinter = clonePreparePrinter(*tray);
        record->printer = printerFor(*tray);
        record->gcodePrinter->setParent(&mGCodeProject);
        mPrinters.push_back(std::move(record));
    }
    std::stable_sort(mPrinters.begin(), mPrinters.end(), [](const auto& left, const auto& right) {
        return byTrayName(left->preparePrinter, right->preparePrinter);
    });
    // The index is the place in name order: trays named C, A and B get 2, 0 and 1. Indices held
    // outside may therefore be stale after a sync.
    for (std::size_t i = 0; i < mPrinters.size(); ++i)
        mPrinters[i]->index = static_cast<int>(i);
    if (activeTray != nullptr)
        mActivePrinter = printerByPreparePrinter(*activeTray);
    mInSync = false;
    // Reached when the active tray is gone or none was active yet; the first tray by name takes
    // over.
    if (mActivePrinter == nullptr && !mPrinters.empty())
        setActivePrinter(0);
}

bool GCodePrinterHandler::printersInSync() const
{
    DynamicArray<PrinterObject*> trays = mPrepareProject.printers();
    if (trays.size() != mPrinters.size())
        return false;
    // Sorted as in syncPrinters, so trays with distinct names that are merely listed in another
    // order still count as in sync. A rename that changes the name order does not.
    std::stable_sort(trays.begin(), trays.end(), byTrayName);
    for (std::size_t i = 0; i < trays.size(); ++i)
        if (trays[i] != mPrinters[i]->preparePrinter)
            return false;
    return true;
}

void GCodePrinterHandler::clear()
{
    // The contours hang in the active clone. releaseRecord disconnects onModelDeleted before
    // deleting, so nothing would empty the cache lists afterwards and they would keep dangling
    // pointers.
    destroyModelCache();
    mActivePrinter = nullptr;
    while (!mPrinters.empty()) {
        releaseRecord(*mPrinters.back());
        mPrinters.pop_back();
    }
    mInVisibilityChange = false;
}

void GCodePrinterHandler::setActivePrinter(int index)
{
    if (!TARN_ASSERT_TEXT(index >= 0 && static_cast<std::size_t>(index) < mPrinters.size(), "false", "Invalid index"))
        return;
    setActivePrinter(*mPrinters[static_cast<std::size_t>(index)]);
}

void GCodePrinterHandler::setActivePrinter(PrinterData& record)
{
    if (&record == mActivePrinter)
        return;
    // The visibility changes made here are no user's choice of another printer.
    const bool guarded = std::exchange(mInVisibilityChange, true);
    if (mActivePrinter != nullptr && mActivePrinter->gcodePrinter != nullptr)
        mActivePrinter->gcodePrinter->setVisible(false);
    if (record.gcodePrinter != nullptr)
        record.gcodePrinter->setVisible(true);
    if (record.gcode != nullptr)
        record.gcode->setVisible(true);
    // Puts back the earlier value instead of false: when a listener of printerShown calls this
    // method, onPrinterVisibleChanged still has its own guard up.
    mInVisibilityChange = guarded;
    mActivePrinter = &record;
    // The cache moves from the old clone to the new one before the signal, so listeners of
    // activePrinterChanged find it ready.
    destroyModelCache();
    if (record.gcodePrinter != nullptr)
        createModelCache(*record.gcodePrinter);
    activePrinterChanged(&record);
}

PrinterObject* GCodePrinterHandler::activePreparePrinter() const
{
    return mActivePrinter != nullptr ? mActivePrinter->preparePrinter : nullptr;
}

PrinterObject* GCodePrinterHandler::activeGCodePrinter() const
{
    return mActivePrinter != nullptr ? mActivePrinter->gcodePrinter : nullptr;
}

GcodeObject* GCodePrinterHandler::activeGCode() const
{
    return mActivePrinter != nullptr ? mActivePrinter->gcode : nullptr;
}

int GCodePrinterHandler::activeGCodePrinterIndex() const
{
    return mActivePrinter != nullptr ? mActivePrinter->index : -1;
}

DynamicArray<PrinterObject*> GCodePrinterHandler::referredPrinters() const
{
    DynamicArray<PrinterObject*> trays;
    for (const auto& record : mPrinters)
        trays.push_back(record->preparePrinter);
    return trays;
}

PrinterData* GCodePrinterHandler::printerByPreparePrinter(const PrinterObject& tray) const
{
    for (const auto& record : mPrinters)
        if (record->preparePrinter == &tray)
            return record.get();
    return nullptr;
}

PrinterData* GCodePrinterHandler::printerByGCodePrinter(const ProjectObject& clone) const
{
    for (const auto& record : mPrinters)
        if (record->gcodePrinter == &clone)
            return record.get();
    return nullptr;
}

void GCodePrinterHandler::onSliceTaskFinished(PrinterObject& tray, Printer& printer, slicer::PrinterCommands& commands)
{
    PrinterData* record = printerByPreparePrinter(tray);
    if (!TARN_ASSERT_TEXT(record != nullptr, "false", "Cannot find printer"))
        return;
    // The clone is refilled before setGCodeData hangs the new tool path on it; the other way
    // round, the clearing in here would delete that model again.
    rebuildPrinterContents(*record, tray);
    if (mActivePrinter != nullptr && mActivePrinter->gcodePrinter != nullptr) {
        // If this record is the active one, the rebuild has already dropped the cache and this
        // call returns at once. Otherwise the cache is remade from the active clone.
        destroyModelCache();
        createModelCache(*mActivePrinter->gcodePrinter);
    }
    // Moves out of the caller's objects although they come in as plain references, so the caller
    // must not read their contents afterwards.
    setGCodeData(record, std::move(printer), std::move(commands));
}

void GCodePrinterHandler::onNoGCode(PrinterObject& tray, PrinterObject::GCodeNote note)
{
    PrinterData* record = printerByPreparePrinter(tray);
    if (!TARN_ASSERT_TEXT(record != nullptr, "false", "Cannot find printer"))
        return;
    clearPrinterContents(*record);
    // An empty list instead of null: hasGCode turns false, and code that reads the commands still
    // finds an object. The record's printer stays as it was.
    record->commands = std::make_shared<slicer::PrinterCommands>();
    record->layerRangeStart = 0;
    record->layerRangeEnd = std::numeric_limits<std::uint32_t>::max();
    record->layerPosition = std::numeric_limits<std::uint32_t>::max();
    if (record->gcodePrinter != nullptr)
        record->gcodePrinter->setGCodeNote(note);
    printerGCodeChanged(record);
}

// Copies the commands so that the caller keeps its list, then hands the copy to the moving
// overload.
void GCodePrinterHandler::onGCodeImported(const Printer& printer, const slicer::PrinterCommands& commands)
{
    onGCodeImported(printer, slicer::PrinterCommands(commands));
}

void GCodePrinterHandler::onGCodeImported(const Printer& printer, slicer::PrinterCommands&& commands)
{
    if (!TARN_ASSERT_TEXT(mActivePrinter != nullptr, "false", "No active printer"))
        return;
    // An imported file has no models: the clone keeps none.
    clearPrinterContents(*mActivePrinter);
    destroyModelCache();
    if (mActivePrinter->gcodePrinter != nullptr)
        createModelCache(*mActivePrinter->gcodePrinter);
    setGCodeData(mActivePrinter, Printer(printer), std::move(commands));
}

void GCodePrinterHandler::setGCodeData(PrinterData* record, Printer&& printer, slicer::PrinterCommands&& commands)
{
    if (!TARN_ASSERT_TEXT(record != nullptr, "false", "No Destination printer"))
        return;
    if (record->gcode != nullptr) {
        // Sent while the old model still exists, so listeners can let go of it. After
        // clearPrinterContents the pointer is already null, and the signal is not sent a second
        // time.
        printerContentsCleared(record);
        delete record->gcode;
        record->gcode = nullptr;
    }
    record->commands = std::make_unique<slicer::PrinterCommands>(std::move(commands));
    record->printer = std::make_unique<Printer>(std::move(printer));

    // Built from the record's own commands and printer, as the arguments were moved from just
    // above.
    auto* gcode = new GcodeObject(record->commands->getVTStates(*record->printer, mColoringType));
    // G-code X, Z and -Y: the G-code origin lands on the bed corner the volume's offset names.
    const auto& volume = record->printer->buildVolume;
    // On a 200 by 200 bed, an offset of (0, 0) moves the model by -100 in x and +100 in z; an
    // offset of (100, 100) does not move it, the origin then being the bed's middle.
    glm::vec3 translation = gcode->transform().translation();
    translation.x += volume.offset.x - volume.size.x / 2.0f;
    translation.z += volume.size.y / 2.0f - volume.offset.y;
    _3d::Transform<float> placement = gcode->transform();
    placement.setTranslation(translation);
    // The bed's Y runs along the scene's z, so mirror.y goes into the third factor and the height
    // keeps 1.
    if (volume.mirror.x != 1.0f || volume.mirror.y != 1.0f)
        placement.setScaling(glm::vec3(volume.mirror.x, 1.0f, volume.mirror.y));
    gcode->setTransform(placement);
    gcode->setSelectEnabled(false);
    if (record->gcodePrinter != nullptr) {
        gcode->setParent(record->gcodePrinter);
        record->gcodePrinter->setGCodeNote(PrinterObject::GCodeNote::None);
    }
    // From here on onModelDeleted sets record->gcode to null if the model is deleted by anyone
    // else; releaseRecord ends the connection.
    watch(*gcode);
    record->gcode = gcode;
    // New G-code is shown whole.
    record->layerRangeStart = 0;
    record->layerRangeEnd = std::numeric_limits<std::uint32_t>::max();
    record->layerPosition = std::numeric_limits<std::uint32_t>::max();
    printerGCodeChanged(record);
}

void GCodePrinterHandler::onPrepareProjectChanged(ProjectBase&, ProjectObject& object, ProjectObject* oldParent,
                                                  ProjectObject* newParent)
{
    // A tray that goes from one parent to another is still the same tray; only a missing old or
    // new parent can mean that it came or went.
    if (object.objectType() != ProjectObjectType::Printer || (oldParent != nullptr && newParent != nullptr))
        return;
    const ApplicationServices* services = ApplicationServices::instance();
    // Reacts only while the undo engine reports a running operation; other tray changes reach the
    // records at the next syncPrinters call.
    if (services == nullptr || !services->undoEngine().isOperationInProgress())
        return;
    syncPrinters();
    if (!mPrinters.empty())
        printersChanged();
}

void GCodePrinterHandler::onSliceFinished()
{
    TARN_ASSERT(mActivePrinter != nullptr, "No active printer");
}

void GCodePrinterHandler::onSettingsActivePrinterChanged(const Printer& printer)
{
    for (const auto& record : mPrinters) {
        // A copy for each record, because actMode below is set from that record's own printer.
        auto updated = std::make_unique<Printer>(printer);
        if (record->hasGCode() && record->printer != nullptr) {
            if (record->printer->instanceId() != printer.instanceId())
                continue;
            // A changed bed, extruder or filament of the same printer is taken over, its printing
            // mode is not: the G-code was made in its own mode, for its own heads, and is read with
            // them (a one-head mode would make the G-code's second head one the printer lacks). A
            // printer that no longer has the G-code's heads is not taken over at all.
            updated->actMode = record->printer->actMode;
            // Compared only after actMode is taken over, so that both counts are made in the same
            // mode.
            if (updated->headCount() != record->printer->headCount())
                continue;
        }
        record->printer = std::move(updated);
        if (record->gcodePrinter != nullptr)
            record->gcodePrinter->updateDisplay(*record->printer);
    }
}

// Reaches the active record only. createModelCache hides whatever it lists, so a shown state is
// lost when the cache is rebuilt and this has to be called again.
void GCodePrinterHandler::showOutlines(bool show)
{
    for (ProjectObject* object : mOutlineObjects)
        object->setVisible(show);
}

void GCodePrinterHandler::showTopLayerObjects(bool show)
{
    for (ProjectObject* object : mTopLayerObjects)
        object->setVisible(show);
}

void GCodePrinterHandler::setTopLayerObjectsMaxHeight(float height)
{
    for (ProjectObject* object : mTopLayerObjects)
        if (object->technique())
            object->technique()->params().offer("MaxHeight", Any(height));
}

void GCodePrinterHandler::clearPrinterContents(PrinterData& record)
{
    // The contours are inside the clone that is about to be emptied; cleared first, the clone
    // would delete them and leave the lists pointing at nothing.
    if (&record == mActivePrinter)
        destroyModelCache();
    printerContentsCleared(&record);
    if (record.gcodePrinter != nullptr) {
        // The tool-path model is a project object on the clone: the clear deletes it.
        record.gcode = nullptr;
        record.gcodePrinter->clear();
    } else {
        // Without a clone the model was given no parent that would delete it.
        delete record.gcode;
        record.gcode = nullptr;
    }
}

void GCodePrinterHandler::rebuildPrinterContents(PrinterData& record, const PrinterObject& tray)
{
    clearPrinterContents(record);
    if (record.gcodePrinter == nullptr)
        return;
    DynamicArray<ProjectObject*> objects;
    for (_3d::Model<float>* child : tray.children())
        if (ProjectObject* object = ProjectObject::asProjectObject(child))
            objects.push_back(object);
    // The tray itself is only read: its children are cloned into the emptied clone, and the
    // cleanup below prunes the copies.
    for (ProjectObject* object : objects)
        object->clone()->setParent(record.gcodePrinter);
    cleanupGCodePrinterContents(*record.gcodePrinter);
}

void GCodePrinterHandler::createModelCache(PrinterObject& gcodePrinter)
{
    pauseTreeView(true);
    // Collected before anything is added: the contours are of the same kinds and go into the same
    // tree, so adding them during the walk would change what is being walked.
    DynamicArray<ProjectObject*> models;
    gcodePrinter.for_each([&models](ProjectObject* object) {
        if (touchesKinds(object->objectType(), modelKinds) && object->mesh() != nullptr && object->role() != "Modifier")
            models.push_back(object);
    });
    for (ProjectObject* object : models) {
        object->setRole("Backdrop");
        object->setVisible(false);
        mOutlineObjects.push_back(object);
        ProjectObject* contour = object->cloneWithoutChildren();
        contour->setRole("ClampedContour");
        // Placed beside its original under the same parent, so both follow the same parent
        // transform.
        contour->setParent(static_cast<_3d::Model<float>*>(object)->parent());
        contour->setVisible(false);
        contour->setSelectEnabled(false);
        mTopLayerObjects.push_back(contour);
    }
    pauseTreeView(false);
}

void GCodePrinterHandler::destroyModelCache()
{
    // Returns before the pause, so that every request to pause the tree view has its matching
    // release.
    if (mTopLayerObjects.empty() && mOutlineObjects.empty())
        return;
    pauseTreeView(true);
    // Only the contours were made for the cache and are deleted. The backdrops are the clone's own
    // models: they are just forgotten, stay hidden and are collected again the next time this
    // clone becomes active.
    for (ProjectObject* contour : mTopLayerObjects)
        delete contour;
    mTopLayerObjects.clear();
    mOutlineObjects.clear();
    pauseTreeView(false);
}

void GCodePrinterHandler::cleanupGCodePrinterContents(ProjectObject& root)
{
    // Gathered first and deleted afterwards, since deleting during the walk would change the tree
    // under it.
    DynamicArray<ProjectObject*> gone;
    root.for_each([&gone](ProjectObject* object) {
        if (!touchesKinds(object->objectType(), keptKinds) || object->hasRemovedFlag())
            gone.push_back(object);
    });
    // Children come before their parents: each is deleted before the parent that would take it.
    for (ProjectObject* object : gone)
        delete object;
    root.for_each([](ProjectObject* object) {
        if (!touchesKinds(object->objectType(), modelKinds))
            return;
        object->setSelectEnabled(false);
        const ProjectObject* referred = object->referredObject();
        // A reference to a group keeps its visibility; other models and references are hidden.
        const bool groupReference = referred != nullptr && touchesKinds(referred->objectType(), ProjectObjectType::Group);
        if (!groupReference)
            object->setVisible(false);
    });
}

// The caller takes over the clone along with its two connections to this handler, which
// releaseRecord undoes before deleting it.
PrinterObject* GCodePrinterHandler::clonePreparePrinter(const PrinterObject& tray)
{
    PrinterObject* clone = tray.clone();
    cleanupGCodePrinterContents(*clone);
    clone->setSelectedSilent(false);
    clone->enableColoredSelection(false);
    clone->enableAutoDrop(false);
    clone->enableAutoPacking(false);
    // Hidden before visibleChanged is connected, so this change does not reach
    // onPrinterVisibleChanged.
    clone->setVisible(false);
    clone->visibleChanged.connect<&GCodePrinterHandler::onPrinterVisibleChanged>(this);
    watch(*clone);
    _3d::Transform<float> placement = clone->transform();
    // The clone goes to the origin wherever the tray stands on the prepare page; the rest of its
    // transform is kept.
    placement.setTranslation(glm::vec3(0.0f));
    clone->setTransform(placement);
    return clone;
}

// Ends the record's active role and drops its commands and printer. The models are left for
// releaseRecord, which has to follow before the record is erased.
void GCodePrinterHandler::destroyPrinter(PrinterData& record)
{
    if (&record == mActivePrinter) {
        destroyModelCache();
        mActivePrinter = nullptr;
    }
    record.clear();
}

void GCodePrinterHandler::watch(_3d::Model<float>& model)
{
    model.deleted.connect<&GCodePrinterHandler::onModelDeleted>(this);
}

void GCodePrinterHandler::releaseRecord(PrinterData& record)
{
    if (record.gcode != nullptr) {
        record.gcode->deleted.disconnect<&GCodePrinterHandler::onModelDeleted>(this);
        // The field is null before the delete runs, so whatever is called during the deletion does
        // not find a half-destroyed model, and the record's destructor has nothing left to delete.
        delete std::exchange(record.gcode, nullptr);
    }
    if (record.gcodePrinter != nullptr) {
        record.gcodePrinter->deleted.disconnect<&GCodePrinterHandler::onModelDeleted>(this);
        record.gcodePrinter->visibleChanged.disconnect<&GCodePrinterHandler::onPrinterVisibleChanged>(this);
        delete std::exchange(record.gcodePrinter, nullptr);
    }
}

void GCodePrinterHandler::onModelDeleted(_3d::Model<float>* model)
{
    for (const auto& record : mPrinters) {
        if (record == nullptr)
            continue;
        if (record->gcode == model)
            record->gcode = nullptr;
        if (record->gcodePrinter == model) {
            // Its objects, the model cache among them, went with it.
            record->gcodePrinter = nullptr;
            // The record stays, even as the active one, which is why other methods test
            // gcodePrinter for null before using it.
            record->gcode = nullptr;
            if (record.get() == mActivePrinter) {
                mOutlineObjects.clear();
                mTopLayerObjects.clear();
            }
        }
    }
}

void GCodePrinterHandler::onGCodeProjectSelectionChanged(const ProjectBase&, ProjectObject& object)
{
    if (mInSync || mActivePrinter == nullptr || object.objectType() != ProjectObjectType::Printer || !object.selected()
        || &object == mActivePrinter->gcodePrinter)
        return;
    // Only announces the index; switching the active record is left to the listener.
    if (const PrinterData* record = printerByGCodePrinter(object))
        printerSelected(record->index);
}

void GCodePrinterHandler::onPrinterVisibleChanged(_3d::Model<float>* model)
{
    if (mActivePrinter == nullptr || mInVisibilityChange || model == nullptr)
        return;
    mInVisibilityChange = true;
    // Only a clone that becomes visible counts as a choice; hiding one, or showing the active one,
    // announces nothing. The guard keeps visibility changes made by a listener from coming back in
    // here.
    if (model != mActivePrinter->gcodePrinter && model->visible()) {
        if (const ProjectObject* object = ProjectObject::asProjectObject(model))
            if (const PrinterData* record = printerByGCodePrinter(*object))
                printerShown(record->index);
    }
    mInVisibilityChange = false;
}

} // namespace tarn::app
