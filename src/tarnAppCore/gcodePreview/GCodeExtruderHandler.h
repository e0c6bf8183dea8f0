#pragma once

#include <memory>

#include <QRectF>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/DynamicArray.h"
#include "mesh/AABBox3.h"
#include "render/scene/Model.h"
#include "render/scene/cameras/Camera.h"

namespace tarn::slicer {
template <typename T>
class FdmPrinter;
} // namespace tarn::slicer

namespace tarn::_3d {
template <typename T>
class GraphMesh;
} // namespace tarn::_3d

namespace tarn::app {

class GCodeExtruderModel;

// The print head in the 3D view at the preview position, in the filament colour of the head that
// prints there (30 % opaque), and the place of the extruder panel beside it: the position and the
// print's box are projected to window coordinates whenever they or the camera change, and the
// panel hides while the point lies behind the camera or the camera has no viewport. GUI thread
// only.
class GCodeExtruderHandler {
public:
    static constexpr const char* meshAsset = "Printer_extruderMesh";
    static constexpr glm::vec4 defaultColor{0.859375f, 0.5f, 0.078125f, 0.3f};

    // The head model hangs below the scene model (the G-code project), hidden until shown.
    GCodeExtruderHandler(GCodeExtruderModel& model, _3d::Model<float>& scene);
    ~GCodeExtruderHandler();
    GCodeExtruderHandler(const GCodeExtruderHandler&) = delete;
    GCodeExtruderHandler& operator=(const GCodeExtruderHandler&) = delete;

    // The view's camera (null: none; the panel then stays hidden).
    void setCamera(_3d::Camera<float>* camera);
    // One colour per head: its filament's, 30 % opaque.
    void setPrinter(const slicer::FdmPrinter<float>& printer);
    void onPrinterHeadChanged(int index);
    void onExtruderPositionChanged(const glm::vec3& position);
    // The world box of the shown print (empty: none), which the panel stands clear of.
    void setPrintBox(const AABBox3T<float>& box);
    // The panel is wanted (page, G-code and switch): follows the camera while it is.
    void setVisible(bool visible);
    void setShowExtruderModel(bool show);
    void updatePosition();
    void clear();

    const glm::vec3& position() const { return mPosition; }
    int headIndex() const { return mHeadIndex; }
    bool showExtruderModel() const { return mShowExtruderModel; }
    _3d::Model<float>& extruderModel() const { return *mExtruderModel; }
    // The model's colour now.
    glm::vec4 color() const;

private:
    void subscribeToCamera();
    void unsubscribeFromCamera();
    void onCameraChanged(_3d::Camera<float>*) { updatePosition(); }
    // The window rectangle of the print's box; empty where a corner lies behind the camera.
    QRectF projectedPrintRect(const glm::vec4& viewport) const;

    GCodeExtruderModel& mModel;
    _3d::Camera<float>* mCamera = nullptr;
    bool mSubscribed = false;
    bool mWanted = false;
    _3d::Model<float>* mExtruderModel;
    glm::vec3 mPosition{0.0f};
    AABBox3T<float> mPrintBox;
    int mHeadIndex = 0;
    bool mShowExtruderModel = true;
    DynamicArray<glm::vec4> mHeadColors;
};

} // namespace tarn::app
