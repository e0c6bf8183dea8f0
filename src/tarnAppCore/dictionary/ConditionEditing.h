#pragma once

#include <memory>

namespace tarn::slicer {
class EventCondition;
class SlicerParamsOverride;
} // namespace tarn::slicer

namespace tarn::app {

// The changes the condition manager makes to an override's condition, one kind of condition per
// row. Conditions that stay part of the override keep their identity (editors stay bound to them):
// an old condition is moved into a new composite, and the last child of a composite moves out.
namespace conditionEditing {

// The kind codes of the rows and of the other conditions.
enum Kind : int {
    TrueKind = 0,
    AreaType = 1,
    AreaThickness = 2,
    LayerRange = 3,
    LayerIndex = 4,
    Composite = 5,
    Object = 6,
    PrintingMode = 7,
    Other = 8,
};

// The kind of a condition by its class (Other for null and for the classes no row edits).
int conditionType(const slicer::EventCondition* condition);

// A layer condition for two heights: at one height (BottomIncluded at 0, TopIncluded above), or
// the range between them with partial containment.
std::unique_ptr<slicer::EventCondition> generateLayerCondition(float first, float second);

// The condition a ticked row adds: an area condition for "Perimeter", an area thickness (0, 0), a
// layer index 0 (padding -1) or an empty printing mode; null for other kinds.
std::unique_ptr<slicer::EventCondition> rowCondition(int kind);

// Puts the condition into the override's: it becomes the condition when there is none or a
// TrueCondition, the last child of a composite, or the second child of a new And composite whose
// first is the old condition. Returns the added condition, now owned by the override.
slicer::EventCondition* addCondition(slicer::SlicerParamsOverride& override,
                                     std::unique_ptr<slicer::EventCondition> condition);

// Removes the first condition of the kind, nested composites searched too: a composite left with
// one child is replaced by that child, one left empty is dropped (at the top it becomes a
// TrueCondition, since an empty And never holds). A condition of another kind stays; a lone one
// of the kind gives way to a TrueCondition. True when something was removed.
bool removeCondition(slicer::SlicerParamsOverride& override, int kind);

// Removes that very condition (nested composites searched, collapsed as above); false when the
// override does not hold it.
bool removeCondition(slicer::SlicerParamsOverride& override, const slicer::EventCondition* condition);

// Puts the layer condition in place of the first layer condition (nested composites searched),
// or makes it the override's condition when that is no composite. Returns the condition in the
// override, or null when a composite had no layer condition (the new one is then discarded).
slicer::EventCondition* replaceLayerCondition(slicer::SlicerParamsOverride& override,
                                              std::unique_ptr<slicer::EventCondition> condition);

} // namespace conditionEditing
} // namespace tarn::app
