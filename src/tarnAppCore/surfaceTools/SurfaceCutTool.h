#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/DynamicArray.h"
#include "mesh/Line3.h"
#include "render/scene/Model.h"
#include "render/scene/Transform.h"
#include "tarnAppCore/tools/TarnTool.h"

namespace tarn {
class SvgMeshLoader;
}

namespace tarn::app {

class GeneralTransformGizmo;
class ProjectObject;
class TransformGizmo;
class TransformationToolPart;
class UndoOperationGroup;

// The texts of the projection types, in index order: "Linear", "Perspective", "Cylindrical",
// "Spherical".
DynamicArray<std::string> getProjectionTypeEnumStrings();

// Projects a flat outline (an SVG image of the panel's folder, or a text in a chosen font) into
// space and cuts the selected mesh objects along the curve where the projection meets their
// surface; the enclosed faces become a new surface selection of each object. The outline is placed
// in its plane by the "Svg" transformation part and extruded by one of four projection types into a
// translucent preview volume, which the "Model" part moves and turns; a handle along the
// projection axis sets the focus distance. The cut rays follow the preview where it stands. Every
// cut is one undo step "Cut selection on object(s)"; a cut that encloses nothing, or whose outline
// cannot be cut completely into a surface, changes nothing (the latter with a message). GUI
// thread.
class SurfaceCutTool : public TarnTool {
public:
    using Ray = Line3T<float, false>;
    using RayLists = std::vector<std::vector<Ray>>;
    static constexpr const char* UndoDisplayName = "Cut selection on object(s)";
    static constexpr const char* ActivationText = "Marlow";

    SurfaceCutTool(TarnApplication& application, const std::string& id, QObject* parent);
    ~SurfaceCutTool() override;

    void onActivated() override;
    void onDeactivated(ToolApplyMode mode) override;

    void updateText(const QString& text, const QFont& font);
    void onFontValueChanged(const QVariant& value);
    void onFontTextChanged(const QString& text);
    void onFontBoldChanged(bool bold);
    void onFontItalicChanged(bool italic);
    void onFontUnderlineChanged(bool underline);
    void onFontSizeChanged(int) {}
    void onImageValueChanged(const QVariant& value);
    void onProjectionTypeChanged(const QVariant& value);
    void onFocusDistanceChanged(const QVariant& value);
    void onLengthChanged(const QVariant& value);
    void onShowWireframeChanged(const QVariant& value);
    void onResetClicked(const QVariant& = {});
    void onModelTransformChanged(const _3d::Transform<float>& transform);
    void onSvgTransformChanged(const _3d::Transform<float>& transform);
    void onFocusTransformChanged(TransformGizmo* gizmo);
    void updateSvgGizmoLocation();
    void updatePreview();
    void createProjectionRays(const DynamicArray<DynamicArray<glm::vec3>>& tops,
                              const DynamicArray<DynamicArray<glm::vec3>>& bottoms);
    void updatePropertyAndGizmoVisibility();
    void onCutClicked(const QVariant& = {});

    void showPropertyItem(const QString& name, bool show);
    void setPropertyValue(const QString& name, float value);
    void showSvgTranslation(bool show);
    void showSvgRotation(bool show);

    int projectionType() const { return mProjectionType; }
    float focusDistance() const { return mFocusDistance; }
    float length() const { return mLength; }
    const QString& text() const { return mText; }
    const QFont& font() const { return mFont; }
    // The rays of the last preview in the preview model's frame, one list per outline.
    const RayLists& rays() const { return mRays; }
    // The same rays in world coordinates, as the cut casts them.
    RayLists worldRays() const;
    _3d::Model<float>& previewModel() { return mPreviewModel; }
    const _3d::Transform<float>& svgTransform() const { return mSvgTransform; }
    TransformationToolPart& modelPart() const { return *mModelPart; }
    TransformationToolPart& svgPart() const { return *mSvgPart; }
    GeneralTransformGizmo& focusGizmo() const { return *mFocusGizmo; }
    // The outlines of the loaded drawing (fitted into the square [-50, 50]).
    DynamicArray<DynamicArray<glm::vec3>> outlines() const;

private:
    void subscribeSvgTransformations();
    void loadSvgText(QByteArray text);
    // Cuts one object; false when its cut failed (the reason is added to `failures`).
    bool cutObject(ProjectObject& object, bool inverse, const RayLists& rays, UndoOperationGroup& group,
                   QStringList& failures);

    int mProjectionType = 1;
    float mFocusDistance = 100.0f;
    float mLength = 1000.0f;
    _3d::Model<float> mPreviewModel;
    _3d::Transform<float> mSvgTransform;
    _3d::Transform<float> mFocusFrame;
    std::unique_ptr<SvgMeshLoader> mSvgLoader;
    std::unique_ptr<TransformationToolPart> mModelPart;
    std::unique_ptr<TransformationToolPart> mSvgPart;
    std::unique_ptr<GeneralTransformGizmo> mFocusGizmo;
    QString mText;
    QFont mFont;
    RayLists mRays;
    bool mActive = false;
};

} // namespace tarn::app
