#pragma once

#include <string>

#include <QString>
#include <QVariant>

#include "core/DynamicArray.h"
#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::app {

class BoolPropertyItem;
class ObjectPickerPropertyItem;
class ProjectObject;

// Turns an object so that a picked source face lies against a picked target face (the source
// normal opposite the target normal) and, with "Snap position", moves it so that the picked
// points meet. Faces are picked on the surface or as sides of the objects' bounding boxes, each
// with an object picker of the panel; once both are picked the alignment runs as one undo step
// "Object align rotation change" and both pickers start again. GUI thread.
class AlignFacesTool : public TarnTool {
public:
    static constexpr const char* UndoName = "Object align rotation change";

    AlignFacesTool(TarnApplication& application, const std::string& id, QObject* parent);
    ~AlignFacesTool() override;

    static DynamicArray<QString> getAlignModeEnumStrings();

    void onActivated() override;
    void onDeactivated(ToolApplyMode mode) override;

    void onSourceModeChanged(const QVariant& value);
    void onTargetModeChanged(const QVariant& value);
    void onSnapPositionChanged(const QVariant& value);
    void onPickedSourceObjectChanged(ProjectObject* oldPicked, ProjectObject* newPicked);
    void onPickedTargetObjectChanged(ProjectObject* oldPicked, ProjectObject* newPicked);
    void tryAlignSourceToTarget();
    bool alignSourceToTarget();

    ObjectPickerPropertyItem& sourcePicker() const { return *mSourcePicker; }
    ObjectPickerPropertyItem& targetPicker() const { return *mTargetPicker; }

private:
    ObjectPickerPropertyItem* mSourcePicker = nullptr;
    ObjectPickerPropertyItem* mTargetPicker = nullptr;
    BoolPropertyItem* mRotateAroundSourcePointItem = nullptr;
    BoolPropertyItem* mSnapPositionItem = nullptr;
};

} // namespace tarn::app
