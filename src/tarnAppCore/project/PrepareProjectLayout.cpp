/*
 * Lines the trays up along x and drops or packs the objects on them, turning changed object
 * transforms into undo operations. The two printer handlers place the trays without an undo
 * record; a new active printer then also repacks them. Packing and dropping share one pattern: a
 * TransformRecorder is built before the objects move and compares afterwards. Each tray's auto
 * drop and auto packing flags decide whether autoPackPrinter does anything.
 */
#include <algorithm>
#include <vector>

#include "render/scene/SameTransform.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/TransformUndoOperation.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/trays/PackingUtils.h"
#include "tarnAppCore/trays/PrinterAutoPackingUndoOperation.h"
#include "tarnAppCore/trays/PrinterModel.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

constexpr int prepareProjectType = 1;

bool showsBody(const PrinterObject& tray)
{
    const PrinterModel* model = tray.printerModel();
    return model != nullptr && model->bodyModel() != nullptr && model->bodyModel()->visible();
}

// The objects' transforms now, to record what a change did to them.
class TransformRecorder {
public:
    // Must be built before the objects move: mBefore[i] holds the old transform of mObjects[i],
    // and record() relies on both lists having the same order and length. The objects are held by
    // plain pointer, so they have to outlive the recorder.
    explicit TransformRecorder(const DynamicArray<ProjectObject*>& objects) : mObjects(objects)
    {
        mBefore.reserve(objects.size());
        for (const ProjectObject* object : objects)
            mBefore.push_back(object->transform());
    }

    // One record per object whose transform changed; the group is asked for only then, so that
    // nothing changed leaves no step behind.
    template <typename GroupSource>
    void record(GroupSource&& pendingGroup) const
    {
        UndoOperationGroup* group = nullptr;
        for (std::size_t i = 0; i < mObjects.size(); ++i) {
            ProjectObject* object = mObjects[i];
            if (_3d::sameTransform(mBefore[i], object->transform()))
                continue;
            if (group == nullptr)
                group = pendingGroup();
            group->push_back(new TransformUndoOperation(object, mBefore[i], object->transform()));
        }
    }

private:
    DynamicArray<ProjectObject*> mObjects;
    std::vector<_3d::Transform<float>> mBefore;
};

} // namespace

void PrepareProject::autoPlacePrinters(UndoOperationGroup* group)
{
    DynamicArray<PrinterObject*> trays = printers();
    // Trays with equal names keep the order printers() gave them.
    std::stable_sort(trays.begin(), trays.end(),
                     [](const PrinterObject* a, const PrinterObject* b) { return a->name() < b->name(); });
    for (std::size_t i = 0; i < trays.size(); ++i) {
        PrinterObject* tray = trays[i];
        const float width = showsBody(*tray) ? tray->displaySize().x : tray->size().size.x;
        // The place follows from the tray's index and its own width: three trays 200 wide go to x
        // = 0, 250 and 500.
        const glm::vec3 target(float(i) * (width + 50.0f), 0.0f, 0.0f);
        // Compared as a squared length: a tray 0.5 off (0.25) stays put and gets no undo
        // operation, one 2 off (4) is moved.
        const glm::vec3 offset = tray->transform().translation() - target;
        // A NaN offset compares false and the tray goes to its place.
        if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z <= 1.0f)
            continue;
        const _3d::Transform<float> before = tray->transform();
        _3d::Transform<float> after = before;
        after.setTranslation(target);
        if (group != nullptr)
            group->push_back(new TransformUndoOperation(tray, before, after));
        tray->setTransform(after);
    }
}

void PrepareProject::autoPackPrinter(PrinterObject& tray, bool undoable)
{
    if (!tray.autoDrop() && !tray.autoPacking())
        return;
    // Without undo the recorder gets an empty list, so record() has nothing to compare and never
    // asks for a pending group.
    const TransformRecorder recorder(undoable ? PackingUtils::packableObjectsOf(tray) : DynamicArray<ProjectObject*>());
    if (tray.autoDrop())
        tray.dropChildren();
    if (tray.autoPacking())
        tray.packChildren();
    recorder.record([this] { return pendingGroup(); });
}

void PrepareProject::autoPackPrinters(const DynamicArray<PrinterObject*>& trays)
{
    if (mApplication.activeProjectType() != prepareProjectType)
        return;
    // An empty list stands for all trays that printers() returns.
    for (PrinterObject* tray : trays.empty() ? printers() : trays)
        autoPackPrinter(*tray, true);
}

void PrepareProject::enableAutoPacking(PrinterObject& tray, bool enable)
{
    if (tray.autoPacking() == enable)
        return;
    // Takes the old state from the tray, so it has to come before the flags change. Auto drop is
    // switched together with packing.
    pendingGroup()->push_back(new PrinterAutoPackingUndoOperation(tray, tray.autoPacking(), enable));
    tray.enableAutoDrop(enable);
    tray.enableAutoPacking(enable);
}

void PrepareProject::onChildTransformApplied(ProjectObject&)
{
    if (mApplication.activeProjectType() != prepareProjectType)
        return;
    // Packing goes off on every tray that has it, whichever object was transformed; left on, the
    // next autoPackPrinters would pack again over that transform.
    for (PrinterObject* tray : printers())
        if (tray->autoPacking())
            enableAutoPacking(*tray, false);
}

void PrepareProject::onShowPrinterModelChanged(bool)
{
    autoPlacePrinters(nullptr);
}

void PrepareProject::onSettingsActivePrinterChanged(const slicer::FdmPrinter<float>&)
{
    autoPlacePrinters(nullptr);
    autoPackPrinters({});
}

void PrepareProject::dropObjects(const DynamicArray<ProjectObject*>& objects)
{
    // An empty list selects by type across the project instead.
    const DynamicArray<ProjectObject*> dropped = objects.empty()
        ? objectsOfType<ProjectObject*>(ProjectObjectType::Reference | ProjectObjectType::Group | ProjectObjectType::Object,
                                        false)
        : objects;
    const TransformRecorder recorder(dropped);
    for (ProjectObject* object : dropped)
        object->dropToBed(nullptr, 0.0f);
    recorder.record([this] { return pendingGroup(); });
}

} // namespace tarn::app
