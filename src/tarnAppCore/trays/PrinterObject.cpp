/*
 * Keeps a printer tray, its display child and the objects standing on it in step. When the tray
 * moves, its printer changes or an object joins, the work ends in updateExternalModelPassParams,
 * which writes the printable volume of the object's head into its render pass. Those volumes come
 * from the display, which can be deleted before the tray, so the queries answer with empty values
 * without it. Selection and hover share the display's colour through two flags kept here. Many of
 * the changing methods ask onTreeThread first and do nothing when it answers false.
 */
#include "tarnAppCore/trays/PrinterObject.h"

#include "render/scene/techniques/ModelTechnique.h"
#include "tarnAppCore/project/ProjectSerialization.h"
#include "tarnAppCore/project/TreeThread.h"
#include "tarnAppCore/trays/PrinterDisplay.h"
#include "tarnAppCore/trays/PrinterDisplayGeometry.h"

namespace tarn::app {

namespace {

// A box that holds nothing (a display not given a printer yet, a head whose area misses the bed)
// answers the all-zero box: no infinite extent reaches a volume or a pass parameter.
AABBox3T<float> usable(const AABBox3T<float>& box)
{
    return box.isProper() ? box : zeroBox();
}

} // namespace

PrinterObject::PrinterObject()
{
    setName("New Tray");
    setColorSetting("");
    setStrategy("");
    setObjectType(ProjectObjectType::Printer);
    setExpanded(true);
    auto* display = new PrinterDisplay();
    display->setParent(this);
    attachDisplay(display);
    // Connected last, so that nothing in the set-up above reaches the handler.
    transformChanged.connect<&PrinterObject::onTransformChanged>(this);
}

// The base class copies the children, so the display only has to be found among them, and the
// signals are connected anew for this object. Packed states and snapshots start empty: the first
// packing of the copy takes the places of its objects as the user's own.
PrinterObject::PrinterObject(const PrinterObject& other)
    : ProjectObject(other), mColoredSelection(other.mColoredSelection), mAutoDrop(other.mAutoDrop),
      mAutoPacking(other.mAutoPacking), mPrinterSettingName(other.mPrinterSettingName)
{
    for (Model* child : children()) {
        if (auto* display = dynamic_cast<PrinterDisplay*>(child)) {
            attachDisplay(display);
            break;
        }
    }
    transformChanged.connect<&PrinterObject::onTransformChanged>(this);
}

PrinterObject::~PrinterObject()
{
    // Done while the tray is still whole: whatever reacts to its leaving can still call its
    // methods and reach its display.
    setParent(nullptr);
    transformChanged.disconnect<&PrinterObject::onTransformChanged>(this);
    // The children outlive this destructor's body and go with the base class, when the members
    // here are already gone. A connection left in place would then call onDisplayDeleted on a tray
    // that is half destroyed.
    if (mDisplay != nullptr)
        mDisplay->deleted.disconnect<&PrinterObject::onDisplayDeleted>(this);
}

// Does not disconnect a display attached earlier, so it must run once per tray; both constructors
// keep to that.
void PrinterObject::attachDisplay(PrinterDisplay* display)
{
    mDisplay = display;
    mDisplay->deleted.connect<&PrinterObject::onDisplayDeleted>(this);
}

void PrinterObject::onDisplayDeleted(Model* display)
{
    // Forgets the pointer and nothing more, as the display is already on its way out. The null
    // checks throughout this class rest on this line.
    if (display == mDisplay)
        mDisplay = nullptr;
}

PrinterObject* PrinterObject::clone() const
{
    return new PrinterObject(*this);
}

PrinterObject* PrinterObject::cloneWithoutChildren() const
{
    // The new tray comes with a display of its own, so the display's fields are copied into that
    // one. Copying the child instead would leave the tray with two displays.
    auto* copy = new PrinterObject();
    ProjectObject::copyFields(*this, *copy);
    copy->mColoredSelection = mColoredSelection;
    copy->mAutoDrop = mAutoDrop;
    copy->mAutoPacking = mAutoPacking;
    copy->mPrinterSettingName = mPrinterSettingName;
    if (mDisplay != nullptr && copy->mDisplay != nullptr)
        PrinterDisplay::copyFields(*mDisplay, *copy->mDisplay);
    return copy;
}

void PrinterObject::clear()
{
    if (!onTreeThread("PrinterObject::clear"))
        return;
    // Deleting during the walk depends on children being visited before their parent; a parent
    // deleted first would take along objects the walk has yet to reach.
    for_each([](ProjectObject* object) { delete object; });
}

void PrinterObject::onTransformChanged(Model*)
{
    updateExternalModels();
    if (mDisplay != nullptr)
        mDisplay->onTransformChanged(absoluteTransform());
}

void PrinterObject::onChildAttached(ProjectObject* object)
{
    if (object == nullptr)
        return;
    object->for_self_and_each([this](ProjectObject* member) { updateExternalModelPassParams(member); });
}

void PrinterObject::updateDisplay(const slicer::FdmPrinter<float>& printer)
{
    if (!onTreeThread("PrinterObject::updateDisplay") || mDisplay == nullptr)
        return;
    // The display goes first, because the external-model boxes are computed from the printable
    // volumes it holds.
    mDisplay->updateDisplay(printer);
    updateExternalModels();
}

void PrinterObject::updateExternalModels()
{
    for_each([this](ProjectObject* object) { updateExternalModelPassParams(object); });
}

void PrinterObject::updateExternalModelPassParams(ProjectObject* object)
{
    if (object == nullptr)
        return;
    _3d::ModelTechnique* technique = object->modelTechnique();
    if (technique == nullptr)
        return;
    const bool apart = object->role() == "Backdrop" || object->role() == "ClampedContour";
    technique->setPassEnabled<_3d::ExternalModelPass>(!apart);

    const AABBox3T<float> volume = printableVolume(object->head());
    const glm::vec3 t = displayGeometry::finitePoint(transform().translation());
    const glm::vec3 half = (volume.max - volume.min) * 0.5f;
    // Writes the first external-model block and stops there. The centre's height is half.y,
    // without t.y, which puts the bottom at 0. A volume from (-110, 0, -110) to (110, 250, 110) on
    // a tray at x = 300 gives the half extent (110, 125, 110) and the centre (300, 125, 0).
    for (const auto& block : technique->params().passParams()) {
        if (auto* external = dynamic_cast<_3d::ExternalModelPassParams*>(block.get())) {
            external->setAABBPosition({(volume.min.x + volume.max.x) / 2.0f + t.x, half.y,
                                       (volume.min.z + volume.max.z) / 2.0f + t.z, 0.0f});
            external->setAABBHalfExtent({half, 0.0f});
            external->setColor({1.0f, 0.0f, 0.0f, 0.3f});
            break;
        }
    }
}

void PrinterObject::updateAutoDrop()
{
    if (mAutoDrop)
        dropChildren();
}

void PrinterObject::dropChildren()
{
    if (!onTreeThread("PrinterObject::dropChildren"))
        return;
    // Direct children only, so that an object nested in another keeps its place relative to its
    // parent.
    for_each_child([](ProjectObject* child) { child->dropToBed(nullptr, 0.0f); });
}

void PrinterObject::showBedModel(bool show)
{
    if (mDisplay != nullptr)
        mDisplay->showBed(show);
}

void PrinterObject::showPrinterModel(bool show)
{
    if (mDisplay != nullptr)
        mDisplay->showBody(show);
}

void PrinterObject::showGrid(bool show)
{
    if (mDisplay != nullptr)
        mDisplay->showGrid(show);
}

void PrinterObject::enablePickingOnPrinterDisplay(bool enable)
{
    if (mDisplay == nullptr)
        return;
    mDisplay->for_each([enable](Model* model) {
        const std::shared_ptr<_3d::RenderTechnique>& technique = model->technique();
        if (!technique)
            return;
        for (auto& [pass, enabled] : technique->passes())
            if (dynamic_cast<_3d::PickPass*>(pass.get()) != nullptr)
                enabled = enable;
        // Sent once per technique after its passes have been switched, not once per pass.
        technique->changed(technique.get());
    });
}

void PrinterObject::serializeTo(SerializerBase& serializer) const
{
    // Here *this has the type PrinterObject, so the serializer's overload for trays is chosen even
    // when the caller holds a ProjectObject.
    serializer.serialize(*this);
}

void PrinterObject::deserializeFrom(DeserializerBase& deserializer)
{
    deserializer.deserialize(*this);
}

void PrinterObject::setSelected(bool selected)
{
    if (!onTreeThread("PrinterObject::setSelected"))
        return;
    // The same test stands in setSelectedSilent. It is repeated here because that method returns
    // nothing, and selectedChanged must not be emitted when the state stays as it was.
    if (!selectable() || selected == mSelected)
        return;
    setSelectedSilent(selected);
    selectedChanged(this);
}

void PrinterObject::setSelectedSilent(bool selected)
{
    if (!onTreeThread("PrinterObject::setSelectedSilent"))
        return;
    if (!selectable() || selected == mSelected)
        return;
    mSelected = selected;
    // The flag above is kept even when coloured selection is off. On deselection the hover state
    // decides the look: a tray still hovered turns to the hover colour, and otherwise false is
    // passed on.
    if (mColoredSelection && mDisplay != nullptr) {
        if (selected)
            mDisplay->setSelected(true);
        else
            mDisplay->setHighlighted(mHighlighted);
    }
}

void PrinterObject::setHighlighted(bool highlighted)
{
    if (!onTreeThread("PrinterObject::setHighlighted") || highlighted == mHighlighted)
        return;
    mHighlighted = highlighted;
    // The mirror of setSelectedSilent. For a selected tray, hover on shows the hover look and
    // hover off calls setSelected(true) on the display, which brings the selection look back.
    if (mColoredSelection && mDisplay != nullptr) {
        if (highlighted)
            mDisplay->setHighlighted(true);
        else
            mDisplay->setSelected(mSelected);
    }
}

PrinterModel* PrinterObject::printerModel() const
{
    return mDisplay != nullptr ? mDisplay->printerModel() : nullptr;
}

const PrinterDisplayParams& PrinterObject::size() const
{
    // Static, because the method returns a reference and needs an object that outlives the call
    // when there is no display.
    static const PrinterDisplayParams none;
    return mDisplay != nullptr ? mDisplay->displayParams() : none;
}

glm::vec3 PrinterObject::displaySize() const
{
    if (mDisplay == nullptr)
        return glm::vec3(0.0f);
    const AABBox3T<float> box = mDisplay->absoluteBoundingBox(Model::UseMeshBox | Model::IncludeChildren);
    if (!box.isProper())
        return glm::vec3(0.0f);
    return box.max - box.min;
}

AABBox3T<float> PrinterObject::printableVolume() const
{
    return mDisplay != nullptr ? usable(mDisplay->printableVolume()) : zeroBox();
}

AABBox3T<float> PrinterObject::printableVolume(int head) const
{
    return mDisplay != nullptr ? usable(mDisplay->printableVolume(head)) : zeroBox();
}

AABBox3T<float> PrinterObject::absolutePrintableVolume() const
{
    return moved(printableVolume(-1));
}

AABBox3T<float> PrinterObject::absolutePrintableVolume(int head) const
{
    return moved(printableVolume(head));
}

// Keeps the height of the volume but not its own bottom: a volume from y = 2 to 252 on a tray at y
// = 5 becomes 5 to 255. The all-zero box becomes a box without extent at the tray's position.
AABBox3T<float> PrinterObject::moved(const AABBox3T<float>& volume) const
{
    const glm::vec3 t = displayGeometry::finitePoint(transform().translation());
    AABBox3T<float> result;
    result.min = {volume.min.x + t.x, t.y, volume.min.z + t.z};
    result.max = {volume.max.x + t.x, t.y + (volume.max.y - volume.min.y), volume.max.z + t.z};
    return result;
}

void PrinterObject::enableAutoDrop(bool enable)
{
    if (onTreeThread("PrinterObject::enableAutoDrop"))
        mAutoDrop = enable;
}

void PrinterObject::enableAutoPacking(bool enable)
{
    if (!onTreeThread("PrinterObject::enableAutoPacking") || enable == mAutoPacking)
        return;
    mAutoPacking = enable;
    propertyChanged(this, ProjectObjectProperty::Name);
}

void PrinterObject::setGCodeNote(GCodeNote note)
{
    if (!onTreeThread("PrinterObject::setGCodeNote") || note == mGCodeNote)
        return;
    mGCodeNote = note;
    propertyChanged(this, ProjectObjectProperty::Name);
}

void PrinterObject::enableColoredSelection(bool enable)
{
    // Leaves the display's present look alone; the flag is read at the next change of selection or
    // hover.
    if (onTreeThread("PrinterObject::enableColoredSelection"))
        mColoredSelection = enable;
}

void PrinterObject::setPrinterSettingsName(const std::string& name)
{
    if (onTreeThread("PrinterObject::setPrinterSettingsName"))
        mPrinterSettingName = name;
}

} // namespace tarn::app
