#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <glm/vec3.hpp>

#include "mesh/AABBox3.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/trays/PrinterDisplayParams.h"

namespace tarn::slicer {
template <typename T>
class FdmPrinter;
} // namespace tarn::slicer

namespace tarn::app {

class PrinterDisplay;
class PrinterModel;
class TraySnapshot;
struct TraySliceInput;

// Whether the object lays down material when its tray is sliced: contour, support and pillar
// objects (references or objects) and support volumes. Modifiers shape the slice but print nothing.
bool printsMaterial(const ProjectObject& object);

// An object's transform when packing last started from the user's placement (before) and right
// after that packing (after).
struct ModelPackedState {
    _3d::Transform<float> before;
    _3d::Transform<float> after;
};

// An object's parent (by id) and transform when the tray last took a snapshot of its objects.
struct ModelSnapshotState {
    std::uint32_t parent = 0;
    _3d::Transform<float> transform;
};

// A printer tray: one printer's build plate on the prepare page. The objects placed on it are its
// children and one slice makes one tray's G-code. It owns the visual of its printer (its first
// child, the display), answers the printable volume of every head and keeps the external-model
// look of its objects (the part outside their head's printable volume drawn apart) in step with
// that volume whenever the tray moves, its printer changes or an object joins. Selection and hover
// colour the display (while coloured selection is on): the display shows the look of the most
// recent of the two states and falls back to the other when that one ends.
class PrinterObject : public ProjectObject {
public:
    PrinterObject();
    // The flags and the printer setting name; the display is the copy among the copied children.
    PrinterObject(const PrinterObject& other);
    PrinterObject& operator=(const PrinterObject&) = delete;
    // Leaves its parent first; the display goes with the children.
    ~PrinterObject() override;
    PrinterObject* clone() const override;
    // A tray with this one's fields and a copy of its display, without the objects on it.
    PrinterObject* cloneWithoutChildren() const override;

    // Deletes every project object on the tray, deepest first; the display stays.
    void clear();
    // The tray's own transform changed: every object's external-model box and the display follow.
    void onTransformChanged(Model* model);
    // An object joined the tray: its and its descendants' external-model boxes follow the tray.
    void onChildAttached(ProjectObject* object);
    // Shows the printer and brings every object's external-model box up to date.
    void updateDisplay(const slicer::FdmPrinter<float>& printer);
    // The external-model pass of the object (off for the roles "Backdrop" and "ClampedContour")
    // and its box: the printable volume of the object's head standing on y = 0 under the tray,
    // drawn red at alpha 0.3.
    void updateExternalModelPassParams(ProjectObject* object);
    // Drops the direct children onto the bed when auto drop is on.
    void updateAutoDrop();
    void dropChildren();
    // Packs the children when auto packing is on.
    void updateAutoPacking();

    // Packing. The packable children are arranged in the packing area (head 0's printable box
    // under a one-head printing mode, else the volume over all heads) with the gap of
    // packingGap() between them, each starting from where the user put it; with some of them
    // selected only those move, around the others. What finds no place moves to a new tray; an
    // object too large for the area stays (beyond the packed group), is named once in a warning and
    // counts as outside the volume.
    void packChildren();
    // The area packing arranges the objects in, relative to the tray: head 0's printable box under
    // a one-head printing mode, else the volume over all heads.
    AABBox3T<float> packingArea() const;
    // What is said of an object that finds no room in the packing area: that it does not fit the
    // printable area of the tray's printer (the tray's name before a slice stored the printer's).
    std::string doesNotFitText(const std::string& objectName) const;
    // The room kept between packed objects, so that they do not print fused: the factory skirt's
    // distance, or, when one of the objects' strategies prints a brim, both neighbours' brims.
    static float packingGap(const DynamicArray<ProjectObject*>& objects);
    // Every packable child counts as packed where it stands (after a project load).
    void storePackedModelStates();
    // Remembers the parent and transform of every project object below the tray.
    void storeModelSnapshotStates();
    // Whether an object below the tray was added, moved, re-parented or removed since the last
    // snapshot.
    bool modelStatesChanged() const;
    // Whether a packed object has moved since it was packed.
    bool childrenTransformsChanged() const;
    // Moves the objects onto a new tray of the prepare project (recorded in the pending undo
    // group) and packs that tray.
    void packInNewPrinter(const DynamicArray<ProjectObject*>& objects);
    // The printed objects (contour and support objects, support volumes; visible, not removed, of
    // a head the printer has) whose box leaves their head's printable volume by more than 0.01.
    DynamicArray<ProjectObject*> objectsOutsidePrintableVolume() const;
    // Packed states by object id.
    const std::unordered_map<std::uint32_t, ModelPackedState>& packedStates() const { return mPackedStates; }

    // The slice input, in two halves. On the GUI thread, a snapshot of what the slice reads of the
    // tray (copies of the meshes included) with the head count and the current strategy of the
    // active settings; the slice worker then builds the records from the snapshot alone
    // (TraySliceInput::build), so edits made meanwhile cannot reach it.
    std::shared_ptr<const TraySnapshot> sliceSnapshot() const;
    // Both halves on the calling thread (GUI thread).
    TraySliceInput getStrategyObjects() const;

    // The view switches of the bed model, the printer model and the head areas' grid.
    void showBedModel(bool show);
    void showPrinterModel(bool show);
    void showGrid(bool show);
    // Switches the pick passes of everything the display shows, so the printer can be picked.
    void enablePickingOnPrinterDisplay(bool enable);

    void serializeTo(SerializerBase& serializer) const override;
    void deserializeFrom(DeserializerBase& deserializer) override;
    void setSelected(bool selected) override;
    void setSelectedSilent(bool selected) override;
    void setHighlighted(bool highlighted) override;

    PrinterDisplay* display() const { return mDisplay; }
    PrinterModel* printerModel() const;
    // The display parameters; empty ones without a display.
    const PrinterDisplayParams& size() const;
    // The extent of the display's box (meshes and children), zero when it is empty or not finite.
    glm::vec3 displaySize() const;
    // Relative to the tray: over all heads, or of one head (negative: all heads). A head the
    // printer does not have, a display without a printer yet and a head whose area misses the bed
    // give the all-zero box.
    AABBox3T<float> printableVolume() const;
    AABBox3T<float> printableVolume(int head) const;
    // The same moved by the tray's own translation t: x and z by t.x and t.z, the bottom to t.y.
    AABBox3T<float> absolutePrintableVolume() const;
    AABBox3T<float> absolutePrintableVolume(int head) const;

    bool autoDrop() const { return mAutoDrop; }
    void enableAutoDrop(bool enable);
    bool autoPacking() const { return mAutoPacking; }
    // Emits propertyChanged with the name's code when the value changes, so the tree refreshes.
    void enableAutoPacking(bool enable);
    bool coloredSelection() const { return mColoredSelection; }
    void enableColoredSelection(bool enable);
    const std::string& printerSettingName() const { return mPrinterSettingName; }
    void setPrinterSettingsName(const std::string& name);
    // Why the last slice gave the tray no G-code, said of the G-code page's copy of a tray (a copy
    // starts without a note): it found nothing to print on it, or it refused to slice it. Emits
    // propertyChanged with the name's code when the note changes, so the tree refreshes.
    enum class GCodeNote { None, NothingToPrint, NotSliced };
    GCodeNote gcodeNote() const { return mGCodeNote; }
    void setGCodeNote(GCodeNote note);
    bool nothingToPrint() const { return mGCodeNote == GCodeNote::NothingToPrint; }

private:
    void attachDisplay(PrinterDisplay* display);
    void onDisplayDeleted(Model* display);
    void updateExternalModels();
    AABBox3T<float> moved(const AABBox3T<float>& volume) const;
    void warnTooLarge(const DynamicArray<ProjectObject*>& tooLarge);

    PrinterDisplay* mDisplay = nullptr;
    bool mColoredSelection = true;
    bool mAutoDrop = true;
    bool mAutoPacking = true;
    GCodeNote mGCodeNote = GCodeNote::None;
    std::string mPrinterSettingName;
    std::unordered_map<std::uint32_t, ModelPackedState> mPackedStates;
    std::unordered_map<std::uint32_t, ModelSnapshotState> mSnapshotStates;
    // The objects already named as too large for the packing area.
    std::unordered_set<std::uint32_t> mTooLargeNamed;
};

} // namespace tarn::app
