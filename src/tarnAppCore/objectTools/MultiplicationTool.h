#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include <QObject>

#include "mesh/AABBox3.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::app {

class ProjectBase;

// "Pattern": copies the selected objects into a regular grid of nX x nY x nZ places. Per axis (X is
// scene x, Y scene -z, Z scene y) a quantity, a distance type and a distance give the pitch:
// "Spacing" the gap (d + s), "Distance" the offset (d), "Inclusion Extent" the whole length
// ((d - s) / (n - 1)) and "Extent" the first-to-last offset (d / (n - 1)), s being the selection's
// extent. While active, the copies stand as previews ("_TempGroup_<name>[i][j][k]", role
// "Preview"), rebuilt once per event-loop turn after an edit; a request of more than MaxCopies
// copied objects (every place but the first times the objects one place copies) is refused with a
// message and the quantities go back to the last accepted ones, or to 1 x 1 x 1 when the selection
// grew past them. Apply makes the copies real, in one "Pattern group" per tray (or project) with
// their sources, or beside them with names that do not collide: one undo step "Pattern tool". GUI
// thread.
class MultiplicationTool : public TarnTool {
public:
    static constexpr const char* UndoName = "Pattern tool";
    static constexpr int MaxCopies = 10000;

    struct CloneSourceData {
        std::string name;
        std::string role;
    };

    MultiplicationTool(TarnApplication& application, const std::string& id, QObject* parent);
    ~MultiplicationTool() override;

    void onActivated() override;
    void onDeactivated(ToolApplyMode mode) override;

    void onValueChanged(const QVariant& = {});
    void onSelectionChanged(const ProjectBase& project, ProjectObject& object);
    void onCreateGroupedChanged(const QVariant& value);
    void onDistanceTypeChanged(const QVariant& = {});
    void onApplyClicked(const QVariant& = {});

    void updateSpacings();
    ProjectObjectSet multiplicablesFromSelection() const;
    static std::unordered_map<ProjectObject*, ProjectObjectSet> separateByTopParent(const ProjectObjectSet& objects,
                                                                                     ProjectObjectType kinds);
    void clearTempObjects();
    void generatePreview();
    void onApply();
    void resolveCloneNames(const ProjectObjectSet& copies);

    // The offset between neighbouring copies along an axis for distance d, quantity n, extent s.
    static float pitch(int type, float distance, int quantity, float extent);
    // The distance that gives the pitch under the type.
    static float distanceForPitch(int type, float pitch, int quantity, float extent);

    const std::unordered_map<ProjectObject*, CloneSourceData>& cloneSources() const { return mCloneSources; }
    // Whether a rebuild waits for the end of the event-loop turn.
    bool rebuildPending() const { return mRebuildPending; }

private:
    void scheduleRebuild();
    void rebuild();
    // The objects one place of the pattern copies: every top-level selected object with the
    // objects, groups and references it holds.
    long long objectsPerPlace() const;
    int quantity(char axis) const;
    void connectProject(ProjectBase* project);

    std::string mTempPrefix;
    bool mCreateInGroup;
    int mXSpacingType = 0;
    int mZSpacingType = 0;
    int mYSpacingType = 0;
    std::unordered_map<ProjectObject*, CloneSourceData> mCloneSources;

    std::unique_ptr<QObject> mReceiver;
    ProjectBase* mProject = nullptr;
    std::array<int, 3> mAccepted{1, 1, 1};
    bool mRebuildPending = false;
    bool mActive = false;
    bool mRestoring = false;
};

} // namespace tarn::app
