#pragma once

#include <unordered_map>

#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "mesh/AABBox3.h"
#include "render/scene/Transform.h"
#include "tarnAppCore/project/ProjectObjectGuard.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

class ApplicationServices;
class ProjectObject;

// While the selected objects are dragged with a move gizmo on the prepare page, finds the tray
// they are over, highlights it once the hovered trays first differ from the trays the objects came
// from, and on the drag's end moves the objects into that tray as one undo step "Move to tray".
// Owned by the transformation part of a tool, which forwards the gizmo's drag to it. Nothing
// happens with fewer than two trays. GUI thread.
class PrinterHoverHandler {
public:
    using StartTransforms = std::unordered_map<ProjectObject*, _3d::Transform<float>>;

    static constexpr const char* UndoName = "Move to tray";

    explicit PrinterHoverHandler(ApplicationServices& services);
    ~PrinterHoverHandler();
    PrinterHoverHandler(const PrinterHoverHandler&) = delete;
    PrinterHoverHandler& operator=(const PrinterHoverHandler&) = delete;

    // The drag starts at the position with the dragged objects' world box.
    void onDragStarted(const glm::vec3& position, const AABBox3T<float>& box);
    void onDragMoved(const glm::vec3& position);
    // The map holds each dragged object's own transform from before the drag.
    void onDragEnded(const StartTransforms& startTransforms);
    // Whether the drag's end would move a top-level selected object into another tray.
    bool peekPrinterChange(const StartTransforms& startTransforms) const;
    // Back to idle: no highlight, no target, no cached volumes.
    void deactivate();

    const AABBox3T<float>& box() const { return mBox; }
    const DynamicArray<PrinterObject*>& hoveredPrinterList() const { return mHoveredPrinters; }
    PrinterObject* hoveredPrinter() const { return mHoveredPrinter.get(); }
    PrinterObject* targetPrinter() const { return mTargetPrinter.get(); }
    bool active() const { return mActive; }
    bool hoverChanged() const { return mHoverChanged; }

    // The tray of the list with a cached volume whose centre is nearest the point (the first of
    // equally near ones); null when none has a volume.
    PrinterObject* closestPrinterTo(const DynamicArray<PrinterObject*>& trays, const glm::vec3& point) const;
    // The trays of the list, in list order, whose cached volume meets the dragged box (touching
    // counts).
    DynamicArray<PrinterObject*> hoveredPrinters(const DynamicArray<PrinterObject*>& trays) const;

private:
    void cachePrinterVolumes(const DynamicArray<PrinterObject*>& trays);
    void setHoveredPrinters(const DynamicArray<PrinterObject*>& hovered);
    void moveBoxTo(const glm::vec3& position);
    DynamicArray<PrinterObject*> prepareTrays() const;

    ApplicationServices& mServices;
    AABBox3T<float> mBox;
    DynamicArray<PrinterObject*> mHoveredPrinters;
    std::unordered_map<PrinterObject*, AABBox3T<float>> mPrinterVolumes;
    // Guarded: a tray deleted meanwhile is never highlighted or moved into.
    ObjectGuard<PrinterObject> mHoveredPrinter;
    ObjectGuard<PrinterObject> mTargetPrinter;
    bool mActive = false;
    bool mHoverChanged = false;
};

} // namespace tarn::app
