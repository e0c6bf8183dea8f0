#pragma once

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <QPointer>
#include <QVariant>

#include "core/DynamicArray.h"
#include "mesh/Plane3.h"
#include "tarnAppCore/gizmos/PlaneGizmo.h"
#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::_3d {
template <typename T>
struct PickEvent;
class GraphicsLayer;
} // namespace tarn::_3d

namespace tarn::app {

class ProjectObject;
class UndoOperationGroup;

// Cuts the selected objects of the design page along a plane: the plane of the tool's own plane
// gizmo, also given by its horizontal direction ("Azimuth", from the x axis towards z), its
// vertical direction ("Elevation") and its distance from the origin ("Distance"), with the normal
// (cos e cos a, sin e, cos e sin a). A double click on an object's face lays the plane on the face.
// "Cut" inserts the cut line into the mesh, splits it into two shells, keeps one side or makes
// separate objects of the pieces ("Decompose", "KeepPart"), and can close the holes the cut made
// ("CloseHoles"). Each Cut is one undo step "Cut object(s)"; a Cut that would change nothing (the
// same plane, selection and options while the last cut is still in effect) is refused. World y is
// up. GUI thread.
class CutByPlaneTool : public TarnTool {
public:
    static constexpr const char* UndoName = "Cut object(s)";

    enum class Decompose : int { Cut = 0, Split = 1, Half = 2, Parts = 3 };
    enum class KeepPart : int { Upper = 0, Lower = 1, Both = 2 };

    CutByPlaneTool(TarnApplication& application, const std::string& id, QObject* parent);
    ~CutByPlaneTool() override;

    void subscribeMouseEventHandlers() override;
    void unsubscribeMouseEventHandlers() override;
    void onActivated() override;
    void onDeactivated(ToolApplyMode mode) override;

    void onPlanePoseChanged(const QVariant& = {});
    void onPlaneDistanceChanged(const QVariant& value);
    void onDecomposeChanged(const QVariant& = {});
    void onResetClicked(const QVariant& = {});
    void onCutClicked(const QVariant& = {});
    void onPlaneGizmoPoseChanged(TransformGizmo* gizmo);
    void onMouseClick(_3d::PickEvent<float>& event);
    void onMouseDoubleClick(_3d::PickEvent<float>& event);

    static DynamicArray<std::string> getDecomposeEnumStrings();
    static DynamicArray<std::string> getKeepPartEnumStrings();

    PlaneGizmo& planeGizmo() { return mPlaneGizmo; }
    const Plane3T<float>* lastCutPlane() const { return mLastCutPlane.get(); }

private:
    // What a Cut was asked to do.
    struct Request {
        Plane3T<float> plane;
        int decompose = 0;
        int keep = 0;
        bool closeHoles = true;
        std::vector<const ProjectObject*> selection;
        bool operator==(const Request& other) const;
    };

    // The gizmo's rotation from the panel's angles, its translation slid along the new normal
    // until the plane lies at the distance.
    void placeGizmo(double distance);
    // The panel's angles and distance from a plane normal and distance.
    void showPlane(const glm::vec3& normal, float distance);
    // Whether the project is as the last Cut left it.
    bool lastCutInEffect() const;
    // Cuts one object; false when it is not one to cut.
    bool cutObject(ProjectObject& object, const Plane3T<float>& plane, Decompose decompose, KeepPart keep,
                   bool closeHoles, UndoOperationGroup& group);
    // Contours again, and with closeHoles the loops lying in the plane filled first.
    static void finishObject(ProjectObject& object, const Plane3T<float>& plane, bool closeHoles,
                             const std::set<std::tuple<float, float, float>>& holesBefore);

    PlaneGizmo mPlaneGizmo;
    std::unique_ptr<Plane3T<float>> mLastCutPlane;
    std::unique_ptr<Request> mLastRequest;
    QPointer<UndoOperationGroup> mLastCutGroup;
    _3d::GraphicsLayer* mLayer = nullptr;
};

} // namespace tarn::app
