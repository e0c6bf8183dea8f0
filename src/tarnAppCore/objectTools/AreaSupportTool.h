#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QVariant>

#include "mesh/MeshPatch.h"
#include "tarnAppCore/project/ProjectObjectGuard.h"
#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::_3d {
template <typename T>
struct PickEvent;
class GraphicsLayer;
} // namespace tarn::_3d

namespace tarn::app {

class ProjectObject;
class SelectionObject;

// The support areas of the prepare page's objects at one moment: for each object that can carry
// one, the faces of its area, or none.
struct SupportAreasState {
    struct Entry {
        ProjectObjectGuard object;
        std::optional<MeshPatch<float>::FaceSet> faces;
    };
    std::vector<Entry> entries;
    bool sameAs(const SupportAreasState& other) const;
};

// The prepare page's support areas: the faces of each object that get printed supports. "Apply"
// marks them automatically (faces overhanging more steeply than "MinSlope", the lowest points,
// small gaps filled, what rests on the bed and tiny islands removed); painting with the left
// button adds downward faces within "Radius" of the pointer and painting with any other button
// removes them. Every object has at most one support area (a surface selection of kind
// SupportArea, "Support"), and every area a support volume reaching down to the bed. Each Apply,
// Clear All and painted stroke is one undo step. The application also makes one without a button
// to give the objects of strategies with automatic supports their areas before slicing (not
// recorded). World y is up. GUI thread.
class AreaSupportTool : public TarnTool {
public:
    AreaSupportTool(TarnApplication& application, const std::string& id, QObject* parent);
    ~AreaSupportTool() override;

    void subscribeMouseEventHandlers() override;
    void unsubscribeMouseEventHandlers() override;
    void onActivated() override;
    void onDeactivated(ToolApplyMode mode) override;

    void onRadiusValueChanged(const QVariant& value) const;
    void onApply(const QVariant& = {});
    void onClear(const QVariant& = {});
    void onReset(const QVariant& = {});

    void onMouseMoveHandle(_3d::PickEvent<float>& event);
    void onMousePressHandle(_3d::PickEvent<float>& event);
    void onMouseReleaseHandle(_3d::PickEvent<float>& event);
    void onMouseClickHandle(_3d::PickEvent<float>& event);

    // One brush dab on the area at the event's pick: downward faces only.
    void addSelection(_3d::PickEvent<float>& event, SelectionObject* area, bool erase);
    // The object's support area, made (and selected) when it has none.
    SelectionObject* supportAreaObject(ProjectObject& object);
    // Builds a support volume under every support area of the prepare project.
    void generateVolumes(ProjectObject* = nullptr);
    // The automatic detection over the selected sliceable objects (all of them when none is).
    void detectSlope();
    // Deletes the support areas of the selection (of the whole prepare project when nothing is
    // selected) with their volumes.
    void clearAllSupportAreas() const;
    // "Radius" and "MinSlope" back to their defaults.
    void resetTool();

    // The support areas of the prepare page, copied; and put back as they were, with their volumes.
    SupportAreasState areasState() const;
    void restoreAreas(const SupportAreasState& state);
    // Expires with the tool: what the undo steps of its edits watch.
    std::weak_ptr<const int> lifetime() const { return mLifetime; }

    bool active() const { return mActive; }
    bool painting() const { return mPainting; }
    bool erasing() const { return mErasing; }
    ProjectObject* paintedObject() const { return mPaintedObject; }

private:
    // Records what turned the areas from `before` into what they are now as one undo step (none
    // when nothing changed).
    void recordAreasEdit(const QString& name, const SupportAreasState& before);
    // A new, empty support area on the object.
    SelectionObject* createArea(ProjectObject& object) const;
    void deleteVolumes() const;
    // The tool look (true) or the support look of every support volume.
    void setVolumeLook(bool toolLook) const;

    bool mActive = false;
    bool mPainting = false;
    bool mErasing = false;
    // The button whose press set erasing; its release clears it.
    int mErasingButton = 0;
    ProjectObject* mPaintedObject = nullptr;
    _3d::GraphicsLayer* mLayer = nullptr;
    // The areas when the running stroke began.
    std::optional<SupportAreasState> mStrokeStart;
    std::shared_ptr<const int> mLifetime = std::make_shared<const int>(0);
};

} // namespace tarn::app
