#include "tarnAppCore/project/PrepareProject.h"

#include <algorithm>
#include <string>

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/MoveUndoOperation.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/TransformUndoOperation.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/trays/PrinterObject.h"
#include "tarnAppCore/trays/TrayRoomNotice.h"

namespace tarn::app {

PrepareProject::PrepareProject(ApplicationServices& application, DesignProject& designProject)
    : ProjectBase(1), mApplication(application), mDesignProject(designProject),
      mRoomNotice(std::make_unique<TrayRoomNotice>(application))
{
    setName(defaultName);
    mApplication.undoEngine().pendingGroupClosing.connect<&PrepareProject::onStepClosing>(this);
    mDesignProject.setTrayPage(this);
}

PrepareProject::~PrepareProject()
{
    if (mDesignProject.trayPage() == this)
        mDesignProject.setTrayPage(nullptr);
    mApplication.undoEngine().pendingGroupClosing.disconnect<&PrepareProject::onStepClosing>(this);
    clear();
}

void PrepareProject::onDefaultPrinterDeleted(ProjectObject* tray)
{
    if (tray == mDefaultPrinter)
        mDefaultPrinter = nullptr;
}

void PrepareProject::clear()
{
    if (mDefaultPrinter != nullptr)
        mDefaultPrinter->objectDeleted.disconnect<&PrepareProject::onDefaultPrinterDeleted>(this);
    mDefaultPrinter = nullptr;
    mArrivals.clear();
    mArrivalTray.reset();
    mLetGo.clear();
    ProjectBase::clear();
    setName(defaultName);
}

UndoOperationGroup* PrepareProject::pendingGroup() const
{
    return mApplication.undoEngine().pendingOperationGroup(QString(), QString());
}

void PrepareProject::createDefaultObjects()
{
    if (mDefaultPrinter == nullptr)
        createNewTray(true, true, false);
}

PrinterObject* PrepareProject::createNewTray(bool autoPlace, bool makeDefault, bool undoable)
{
    auto* tray = new PrinterObject();
    std::size_t trays = 0;
    for_each_child([&](ProjectObject* child) {
        if (child->objectType() == ProjectObjectType::Printer)
            ++trays;
    });
    tray->setName("Tray #" + std::to_string(trays + 1));
    if (AppSettings* settings = mApplication.settings(); settings != nullptr && settings->printers.hasActSetting()) {
        tray->setPrinterSettingsName(settings->printers.getActSettingName());
        tray->updateDisplay(settings->printers.getActSetting());
    }
    tray->setParent(this);
    // The tray shows as the view settings say before it is lined up: its width in the row is that
    // of its body when the body shows, as at every later lining up (and at a redo of this step).
    mApplication.applyPrinterSettings();
    UndoOperationGroup* group = nullptr;
    if (undoable) {
        const QString name = QStringLiteral("Create new Tray");
        group = mApplication.undoEngine().pendingOperationGroup(
            name, name + QStringLiteral(": ") + QString::fromStdString(tray->name()));
        group->push_back(new MoveUndoOperation(tray, nullptr, this, true));
    }
    if (autoPlace)
        autoPlacePrinters(group);
    if (makeDefault)
        setDefaultPrinter(tray);
    return tray;
}

void PrepareProject::setDefaultPrinter(PrinterObject* tray)
{
    if (tray == mDefaultPrinter)
        return;
    if (mDefaultPrinter != nullptr)
        mDefaultPrinter->objectDeleted.disconnect<&PrepareProject::onDefaultPrinterDeleted>(this);
    mDefaultPrinter = tray;
    if (tray != nullptr)
        tray->objectDeleted.connect<&PrepareProject::onDefaultPrinterDeleted>(this);
}

DynamicArray<PrinterObject*> PrepareProject::printers() const
{
    DynamicArray<PrinterObject*> result;
    for_each([&](ProjectObject* object) {
        if (PrinterObject* tray = ManuHelper::trayOf(object); tray == object)
            result.push_back(tray);
    });
    return result;
}

ProjectObjectReference* PrepareProject::createReferenceToObject(ProjectObject& designObject, ProjectObject* parent)
{
    if (!ManuHelper::isDesignObjectReferrable(designObject))
        return nullptr;
    auto* reference = new ProjectObjectReference(designObject);
    if (reference->strategy().empty())
        reference->setStrategy(mApplication.sequenceIdHandler().currentStrategy());
    reference->setParent(parent);
    reference->updateTransformToReferred();
    return reference;
}

ProjectObject* PrepareProject::createReferenceToGroup(ProjectObject& group, ProjectObject* parent)
{
    if (!ManuHelper::isDesignObjectReferrable(group))
        return nullptr;
    ProjectObjectReference* reference = createReferenceToObject(group, nullptr);
    std::vector<ProjectObject*> members;
    group.for_each_child([&](ProjectObject* child) { members.push_back(child); });
    for (ProjectObject* member : members)
        createReferenceTo(*member, reference);
    if (parent != nullptr) {
        reference->setParent(parent);
        reference->updateTransformToReferred();
    }
    return reference;
}

ProjectObject* PrepareProject::createReferenceTo(ProjectObject& designObject, ProjectObject* parent)
{
    if (!ManuHelper::isDesignObjectReferrable(designObject))
        return nullptr;
    ProjectObject* reference = designObject.objectType() == ProjectObjectType::Group
        ? createReferenceToGroup(designObject, parent)
        : createReferenceToObject(designObject, parent);
    if (reference != nullptr && designObject.numChildren() > 0)
        reference->setExpanded(true);
    return reference;
}

void PrepareProject::updateReferences()
{
    for_each([](ProjectObject* object) {
        if (ProjectObjectReference* reference = ManuHelper::asReference(object))
            reference->updateSyncedValues();
    });
}

void PrepareProject::updateProject()
{
    updateReferences();
    for (PrinterObject* tray : printers())
        if (tray->autoPacking() && tray->modelStatesChanged())
            autoPackPrinter(*tray, false);
}

void PrepareProject::onProjectLoaded()
{
    updateReferences();
    for (PrinterObject* tray : printers())
        tray->storePackedModelStates();
}

void PrepareProject::onProjectActivated(ProjectBase* project)
{
    if (project != this)
        return;
    updateProject();
    if (!selection(AllKinds).empty())
        return;
    ProjectObjectSet wanted;
    for (ProjectObject* designObject : mDesignProject.selection(AllKinds)) {
        if (designObject == &mDesignProject)
            continue;
        for (ProjectObjectReference* reference : ManuHelper::findAllReferencesTo(*this, *designObject))
            if (ManuHelper::isInReferenceSubTree(*reference))
                wanted.insert(reference);
    }
    if (!wanted.empty())
        applySelection(wanted);
}

void PrepareProject::onProjectChanged(ProjectObject& object, ProjectObject* oldParent, ProjectObject* newParent)
{
    ProjectBase::onProjectChanged(object, oldParent, newParent);
    if (newParent == nullptr)
        return;
    if (PrinterObject* tray = ManuHelper::trayOf(&object))
        tray->onChildAttached(&object);
}

void PrepareProject::extendSelectionToTransformables() const
{
    ManuHelper::extendSelectionToTransformables(selection(AllKinds));
    constexpr ProjectObjectType kept = ProjectObjectType::Reference | ProjectObjectType::Group
        | ProjectObjectType::Object | ProjectObjectType::Selection | ProjectObjectType::Contour
        | ProjectObjectType::SupportArea | ProjectObjectType::SupportVolume;
    for (ProjectObject* object : selection(AllKinds))
        if (!touchesKinds(object->objectType(), kept))
            object->setSelected(false);
}

ProjectObject* PrepareProject::findSuitableParentInTree(const ProjectObjectSet& objects, ProjectObject* target)
{
    if (target == nullptr)
        return mDefaultPrinter;
    return ManuHelper::findSuitableParentInTree(objects, *target, mDefaultPrinter);
}

namespace {

bool isSliceable(const ProjectObject* object)
{
    return matchesKinds(object->objectType(), ProjectObjectType::Reference | ProjectObjectType::Object)
        && object->objectType() != ProjectObjectType::None && !ProjectBase::isObjectGroup(object);
}

} // namespace

DynamicArray<ProjectObject*> PrepareProject::sliceableObjectsFromSelection() const
{
    return sliceableObjects(selection(ProjectObjectType::Reference | ProjectObjectType::Object));
}

DynamicArray<ProjectObject*> PrepareProject::sliceableObjects(const ProjectObjectSet& objects)
{
    DynamicArray<ProjectObject*> result;
    for (ProjectObject* object : objects)
        if (isSliceable(object))
            result.push_back(object);
    return result;
}

DynamicArray<ProjectObject*> PrepareProject::sliceableObjectsOf(const ProjectObject& object)
{
    DynamicArray<ProjectObject*> result;
    object.for_each([&](ProjectObject* below) {
        if (isSliceable(below))
            result.push_back(below);
    });
    return result;
}

std::unordered_set<PrinterObject*> PrepareProject::printersFromSelection(bool fallBackToDefault)
{
    std::unordered_set<PrinterObject*> result;
    for (ProjectObject* object : selection(AllKinds))
        if (PrinterObject* tray = ManuHelper::trayOf(object))
            result.insert(tray);
    if (result.empty() && fallBackToDefault && mDefaultPrinter != nullptr)
        result.insert(mDefaultPrinter);
    return result;
}

} // namespace tarn::app
