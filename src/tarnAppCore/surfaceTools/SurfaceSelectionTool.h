#pragma once

#include <QVariant>

#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::_3d {
class GraphicsLayer;
template <typename T>
struct PickEvent;
} // namespace tarn::_3d

namespace tarn::app {

class SelectionObject;

// The base of the pointer tools that paint surface selections by dragging over mesh objects: a
// left stroke adds (replacing the old selection unless Shift is held), a right stroke removes.
// Strokes that start on an object keep the camera still; presses on empty background are left to
// the camera. While active, the object selection handler is paused. The panel ends with
// "Clear Selection". Selection edits are not undoable. GUI thread.
class SurfaceSelectionTool : public TarnTool {
public:
    SurfaceSelectionTool(TarnApplication& application, const std::string& id, QObject* parent);
    ~SurfaceSelectionTool() override;

    void subscribeMouseEventHandlers() override;
    void unsubscribeMouseEventHandlers() override;
    void onActivated() override;
    void onDeactivated(ToolApplyMode mode) override;

    // Adds the faces the pick finds to the selection, or removes them.
    virtual void addSelection(_3d::PickEvent<float>& event, SelectionObject* selection, bool remove) = 0;

    void onMousePressHandle(_3d::PickEvent<float>& event);
    void onMouseMoveHandle(_3d::PickEvent<float>& event);
    void onMouseReleaseHandle(_3d::PickEvent<float>& event);
    void onMouseClickHandle(_3d::PickEvent<float>& event);
    // Deletes every surface selection of the active project (and the temporary preview groups).
    void onClear(const QVariant& value);

    bool leftButtonHeld() const { return mLeftButton; }
    bool rightButtonHeld() const { return mRightButton; }

protected:
    // The spacer and "Clear Selection" (connected to onClear), after the subclass's own items.
    void addClearSelectionItems();

private:
    bool mLeftButton = false;
    bool mRightButton = false;
    _3d::GraphicsLayer* mLayer = nullptr;
};

// Adds or removes the connected faces whose centroid lies closer than "Radius" (mm) to the point
// under the pointer; the brush cursor shows the radius.
class BrushSurfaceSelectionTool : public SurfaceSelectionTool {
public:
    BrushSurfaceSelectionTool(TarnApplication& application, const std::string& id, QObject* parent);

    void onActivated() override;
    // Always ends as cancelled: there is nothing to apply.
    void onDeactivated(ToolApplyMode mode) override;
    void addSelection(_3d::PickEvent<float>& event, SelectionObject* selection, bool remove) override;
    void onRadiusValueChanged(const QVariant& value) const;
};

// The magic wand: adds or removes the connected faces whose normal turns less than "Threshold"
// from the picked face's ("Absolute") or from the neighbour's the flood comes from.
class WandSurfaceSelectionTool : public SurfaceSelectionTool {
public:
    WandSurfaceSelectionTool(TarnApplication& application, const std::string& id, QObject* parent);

    void addSelection(_3d::PickEvent<float>& event, SelectionObject* selection, bool remove) override;
};

} // namespace tarn::app
