#pragma once

#include <QStringList>
#include <QVariant>
#include <glm/vec2.hpp>

#include "geometry/AABBox2.h"
#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::_3d {
class GraphicsLayer;
template <typename T>
struct PickEvent;
} // namespace tarn::_3d

namespace tarn::app {

class RectangleSelectionGizmo;
class SelectionObject;

// Selects the faces of mesh objects that a rectangle dragged over the view covers, as surface
// selections: a left drag selects (rebuilding each touched object's selection from the current
// rectangle unless Shift is held), a right drag deselects. "Selection Mode" decides whether a face
// counts when one corner, all corners or its centroid projects inside; faces turned away or hidden
// count too. The rubber band is the shared rectangle selection gizmo. Not undoable. GUI thread.
class RectangularSurfaceSelectionTool : public TarnTool {
public:
    RectangularSurfaceSelectionTool(TarnApplication& application, const std::string& id, QObject* parent);
    ~RectangularSurfaceSelectionTool() override;

    void subscribeMouseEventHandlers() override;
    void unsubscribeMouseEventHandlers() override;
    void onActivated() override;
    void onDeactivated(ToolApplyMode mode) override;

    void onMousePress(_3d::PickEvent<float>& event);
    void onMouseMove(_3d::PickEvent<float>& event);
    void onMouseRelease(_3d::PickEvent<float>& event);
    // The rectangle in window coordinates (y from the bottom) through the scene camera.
    void addRectSelection(const AABBox2T<float>& rect, SelectionObject* selection, bool remove);
    void onClear(const QVariant& value);

    static QStringList getSelectionModeEnumStrings();
    static QStringList getSelectionModeEnumIcons();

    RectangleSelectionGizmo* gizmo() const { return mGizmo; }

private:
    RectangleSelectionGizmo* mGizmo = nullptr;
    glm::vec2 mPressPoint{0.0f};
    // The button that started the rectangle, 0 when none is held.
    int mPressButton = 0;
    _3d::GraphicsLayer* mLayer = nullptr;
};

} // namespace tarn::app
