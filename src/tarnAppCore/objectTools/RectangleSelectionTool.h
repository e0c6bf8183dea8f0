#pragma once

#include <QVariant>
#include <glm/vec2.hpp>

#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::_3d {
template <typename T>
class Model;
template <typename T>
struct PickEvent;
class GraphicsLayer;
} // namespace tarn::_3d

namespace tarn::app {

class ProjectObject;
class RectangleSelectionGizmo;

// Selects objects of the active project by dragging a rectangle over the 3D view (left button) or
// deselects them (right button); the selection mode decides whether an object must touch the
// rectangle or lie wholly inside it, judged on the screen by its mesh vertices. Only objects and
// references that can be selected, are visible and are not removed take part. The panel also
// offers Select All and Select None. The rubber band is the shared rectangle selection gizmo.
// Clicks without a drag stay the selection handler's, which the tool leaves running. GUI thread.
class RectangleSelectionTool : public TarnTool {
public:
    enum SelectionMode { SelectTouching = 0, SelectWhole = 1 };

    RectangleSelectionTool(TarnApplication& application, const std::string& id, QObject* parent);
    ~RectangleSelectionTool() override;

    void onActivated() override;
    void onDeactivated(ToolApplyMode mode) override;

    void selectAllClicked(const QVariant& value);
    void selectNoneClicked(const QVariant& value);
    // The panel's choice; another value is a failed check and counts as touching.
    int getSelectionMode() const;

    RectangleSelectionGizmo* gizmo() const { return mGizmo; }
    bool selecting() const { return mSelecting; }
    bool deselecting() const { return mDeselecting; }

    void onMousePress(_3d::PickEvent<float>& event);
    void onMouseRelease(_3d::PickEvent<float>& event);
    void onMouseClick(_3d::PickEvent<float>& event);
    void onMouseMove(_3d::PickEvent<float>& event);

private:
    // Left and right button events are the tool's: taken, and kept from the camera.
    static bool take(_3d::PickEvent<float>& event);
    // An object or reference that may be selected: selectable, visible and not removed.
    static ProjectObject* candidate(_3d::Model<float>* model);
    void applyRectangle(const glm::vec2& from, const glm::vec2& to, int mode);
    void connectLayer(bool connect);

    RectangleSelectionGizmo* mGizmo = nullptr;
    glm::vec2 mPressPosition{0.0f};
    _3d::Model<float>* mPressedModel = nullptr;
    bool mSelecting = false;
    bool mDeselecting = false;
    // The pointer moved far enough since the press to make it a drag.
    bool mDragged = false;
    _3d::GraphicsLayer* mLayer = nullptr;
};

} // namespace tarn::app
