#include "tarnAppCore/objectTools/AreaSupportTool.h"

#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "tarnAppCore/objectTools/SupportAreasUndoOperation.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/Any.h"
#include "core/Assert.h"
#include "mesh/MeshPatch.h"
#include "mesh/Plane3.h"
#include "mesh/Prism.h"
#include "render/scene/PickResult.h"
#include "render/scene/PickHandler.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/ModelTechnique.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "render/view/GraphicsLayer.h"
#include "slicer/parameters/SlicerParameterType.h"
#include "slicer/parameters/SlicerParameterUnit.h"
#include "tarnAppCore/handlers/BrushHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/handlers/SelectionHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/SurfaceSelectionMesh.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"

namespace tarn::app {

namespace {

constexpr int LeftButton = 1;
constexpr double HalfPi = 1.5707963267948966;
constexpr float Pi = 3.14159265358979f;
constexpr double DefaultSlope = 1.0471976;
constexpr double DefaultArea = 5.0;
constexpr double DefaultRadius = 5.0;
const glm::vec4 areaColor(1.0f, 0.0f, 0.0f, 0.8f);
constexpr float volumeAlpha = 0.3f;
constexpr float SlopeEase = 1e-5f;

constexpr std::uint64_t PaintableKinds = std::uint64_t(ProjectObjectType::Reference) | std::uint64_t(ProjectObjectType::Object);

// A reference or an object (or a kind made of these two bits only).
bool paintable(const ProjectObject* object)
{
    return object != nullptr && (std::uint64_t(object->objectType()) & ~PaintableKinds) == 0;
}

DecimalPropertyItem* decimal(const QString& name, const QString& viewName, const QString& category,
                             slicer::SlicerParameterType type, slicer::SlicerParameterUnit unit, double value,
                             double min, double max, const QString& toolTip)
{
    auto* item = new DecimalPropertyItem(nullptr);
    item->setName(name);
    item->setViewName(viewName);
    item->setCategory(category);
    item->setParameterType(type);
    item->setParameterUnit(unit);
    item->setMinValue(QVariant(min));
    item->setMaxValue(QVariant(max));
    item->setDefaultValue(QVariant(value));
    item->setValue(QVariant(value));
    if (!toolTip.isEmpty())
        item->setToolTip(toolTip);
    return item;
}

ActionPropertyItem* action(const QString& name, const QString& viewName, const QString& category,
                           const QString& toolTip)
{
    auto* item = new ActionPropertyItem(nullptr);
    item->setName(name);
    item->setViewName(viewName);
    item->setCategory(category);
    item->setToolTip(toolTip);
    return item;
}

_3d::ModelTechnique* techniqueOf(ProjectObject& object)
{
    return object.modelTechnique();
}

bool finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

AreaSupportTool::AreaSupportTool(TarnApplication& application, const std::string& id, QObject* parent)
    : TarnTool(application, id, parent)
{
    using slicer::SlicerParameterType;
    using slicer::SlicerParameterUnit;
    addProperty(decimal(QStringLiteral("MinSlope"), QStringLiteral("Minimum slope"), QStringLiteral("Generation"),
                        SlicerParameterType::Angle, SlicerParameterUnit::degree, DefaultSlope, 0.0, HalfPi,
                        QStringLiteral("Minimum slope for generating supports")));
    // An area: shown and typed in square millimetres.
    addProperty(decimal(QStringLiteral("MinArea"), QStringLiteral("Minimum area"), QStringLiteral("Generation"),
                        SlicerParameterType::Radius, SlicerParameterUnit::mm2, DefaultArea, 0.0, 100.0,
                        QStringLiteral("Minimum area for generating supports")));
    DecimalPropertyItem* radius =
        decimal(QStringLiteral("Radius"), QStringLiteral("Painting radius"), QStringLiteral("Painting"),
                SlicerParameterType::Radius, SlicerParameterUnit::mm, DefaultRadius, 1.0, 100.0, {});
    addProperty(radius);
    auto* spacer = new VerticalSpacerPropertyItem(nullptr, false, 24);
    spacer->setCategory(QStringLiteral("Generation"));
    addProperty(spacer);
    ActionPropertyItem* apply = action(QStringLiteral("Apply"), QStringLiteral("Apply"), QStringLiteral("Generation"),
                                       QStringLiteral("Apply the selected slope and clear painted areas"));
    addProperty(apply);
    ActionPropertyItem* clear = action(QStringLiteral("ClearAll"), QStringLiteral("Clear All"),
                                       QStringLiteral("Generation"), QStringLiteral("Clear all support areas"));
    addProperty(clear);
    addProperty(new VerticalSpacerPropertyItem(nullptr, false, 24));
    ActionPropertyItem* reset =
        action(QStringLiteral("Reset"), QStringLiteral("Reset"), QString(), QStringLiteral("Reset painted areas"));
    addProperty(reset);

    connect(radius, this, &AreaSupportTool::onRadiusValueChanged);
    connect(apply, this, &AreaSupportTool::onApply);
    connect(clear, this, &AreaSupportTool::onClear);
    connect(reset, this, &AreaSupportTool::onReset);
}

AreaSupportTool::~AreaSupportTool()
{
    // Only the signals: the project may be going down with the tool.
    if (mLayer != nullptr) {
        _3d::PickHandler<float>& picks = mLayer->pickHandler();
        picks.mouseMove.disconnect<&AreaSupportTool::onMouseMoveHandle>(this);
        picks.mousePress.disconnect<&AreaSupportTool::onMousePressHandle>(this);
        picks.mouseRelease.disconnect<&AreaSupportTool::onMouseReleaseHandle>(this);
        picks.mouseClick.disconnect<&AreaSupportTool::onMouseClickHandle>(this);
    }
}

void AreaSupportTool::onRadiusValueChanged(const QVariant&) const
{
    mApplication.brushHandler().setRadius(float(propertyValue(QStringLiteral("Radius")).toDouble()));
}

void AreaSupportTool::onApply(const QVariant&)
{
    const SupportAreasState before = areasState();
    detectSlope();
    recordAreasEdit(QStringLiteral("Detect support areas"), before);
}

void AreaSupportTool::onClear(const QVariant&)
{
    const SupportAreasState before = areasState();
    clearAllSupportAreas();
    recordAreasEdit(QStringLiteral("Clear support areas"), before);
}

bool SupportAreasState::sameAs(const SupportAreasState& other) const
{
    if (entries.size() != other.entries.size())
        return false;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].object.get() != other.entries[i].object.get() || entries[i].faces != other.entries[i].faces)
            return false;
    return true;
}

SupportAreasState AreaSupportTool::areasState() const
{
    SupportAreasState state;
    for (ProjectObject* object : PrepareProject::sliceableObjectsOf(mApplication.services().prepareProject())) {
        if (!paintable(object))
            continue;
        SupportAreasState::Entry entry{ProjectObjectGuard(object), std::nullopt};
        const DynamicArray<SelectionObject*> areas =
            object->objectsOfType<SelectionObject*>(ProjectObjectType::SupportArea, true);
        if (!areas.empty())
            entry.faces = areas.front()->selectionMesh()->patch().mFaces;
        state.entries.push_back(std::move(entry));
    }
    return state;
}

void AreaSupportTool::restoreAreas(const SupportAreasState& state)
{
    deleteVolumes();
    for (const SupportAreasState::Entry& entry : state.entries) {
        ProjectObject* object = entry.object.get();
        if (object == nullptr)
            continue;
        for (ProjectObject* area : object->objectsOfType(ProjectObjectType::SupportArea, true))
            delete area;
        if (!entry.faces)
            continue;
        SelectionObject* area = createArea(*object);
        MeshGraph<float>* graph = area->selectionMesh()->patchGraph();
        if (graph == nullptr)
            continue;
        // Faces the mesh no longer has (it was replaced meanwhile) are left out.
        MeshPatch<float> faces(graph);
        const int count = static_cast<int>(graph->n_faces());
        for (const FaceHandle& face : *entry.faces)
            if (face.is_valid() && face.idx() < count)
                faces.mFaces.insert(face);
        area->addSelection(faces, false);
    }
    generateVolumes();
}

void AreaSupportTool::recordAreasEdit(const QString& name, const SupportAreasState& before)
{
    SupportAreasState after = areasState();
    if (after.sameAs(before))
        return;
    UndoOperationGroup* group = mApplication.services().undoEngine().pendingOperationGroup(name, name);
    group->push_back(new SupportAreasUndoOperation(*this, name, before, std::move(after)));
}

void AreaSupportTool::onReset(const QVariant&)
{
    resetTool();
}

void AreaSupportTool::subscribeMouseEventHandlers()
{
    if (mLayer != nullptr)
        return;
    mLayer = mApplication.sceneHandler().graphicsLayer();
    if (mLayer == nullptr)
        return;
    _3d::PickHandler<float>& picks = mLayer->pickHandler();
    picks.mouseMove.connect<&AreaSupportTool::onMouseMoveHandle>(this);
    picks.mousePress.connect<&AreaSupportTool::onMousePressHandle>(this);
    picks.mouseRelease.connect<&AreaSupportTool::onMouseReleaseHandle>(this);
    picks.mouseClick.connect<&AreaSupportTool::onMouseClickHandle>(this);
}

void AreaSupportTool::unsubscribeMouseEventHandlers()
{
    if (mLayer == nullptr)
        return;
    _3d::PickHandler<float>& picks = mLayer->pickHandler();
    picks.mouseMove.disconnect<&AreaSupportTool::onMouseMoveHandle>(this);
    picks.mousePress.disconnect<&AreaSupportTool::onMousePressHandle>(this);
    picks.mouseRelease.disconnect<&AreaSupportTool::onMouseReleaseHandle>(this);
    picks.mouseClick.disconnect<&AreaSupportTool::onMouseClickHandle>(this);
    mLayer = nullptr;
    // A stroke cut short by the end of the tool leaves nothing behind.
    mPainting = false;
    mErasing = false;
    mErasingButton = 0;
    if (mPaintedObject != nullptr) {
        mPaintedObject = nullptr;
        generateVolumes();
    }
    if (mStrokeStart) {
        recordAreasEdit(QStringLiteral("Paint support areas"), *mStrokeStart);
        mStrokeStart.reset();
    }
}

void AreaSupportTool::onMousePressHandle(_3d::PickEvent<float>& event)
{
    ProjectObject* object = ProjectObject::asProjectObject(event.result.model);
    if (object == nullptr)
        return;
    if (paintable(object)) {
        if (!mPainting && !mErasing)
            mStrokeStart = areasState();
        mPainting = event.button == LeftButton;
        mErasing = event.button != LeftButton;
        mErasingButton = mErasing ? event.button : 0;
    }
    onMouseMoveHandle(event);
}

void AreaSupportTool::onMouseMoveHandle(_3d::PickEvent<float>& event)
{
    if (!mPainting && !mErasing)
        return;
    ProjectObject* object = ProjectObject::asProjectObject(event.result.model);
    if (paintable(object)) {
        if (object != mPaintedObject) {
            deleteVolumes();
            mPaintedObject = object;
        }
        addSelection(event, supportAreaObject(*object), mErasing);
    } else if (mPaintedObject != nullptr) {
        generateVolumes();
        mPaintedObject = nullptr;
    }
    event.accepted = true;
}

void AreaSupportTool::onMouseReleaseHandle(_3d::PickEvent<float>& event)
{
    // Erasing ends with the button that started it, whichever that was.
    if (mErasing && event.button == mErasingButton) {
        mErasing = false;
        mErasingButton = 0;
    }
    if (event.button == LeftButton)
        mPainting = false;
    if (mPaintedObject != nullptr) {
        generateVolumes();
        mPaintedObject = nullptr;
    }
    // The stroke is over: one undo step.
    if (!mPainting && !mErasing && mStrokeStart) {
        recordAreasEdit(QStringLiteral("Paint support areas"), *mStrokeStart);
        mStrokeStart.reset();
    }
}

void AreaSupportTool::onMouseClickHandle(_3d::PickEvent<float>& event)
{
    event.accepted = true;
    event.cameraBlock = true;
}

void AreaSupportTool::addSelection(_3d::PickEvent<float>& event, SelectionObject* area, bool erase)
{
    if (area == nullptr)
        return;
    const float radius = float(propertyValue(QStringLiteral("Radius")).toDouble());
    ProjectObject* object = ProjectObject::asProjectObject(event.result.model);
    const _3d::Transform<float> absolute =
        object != nullptr ? object->absoluteTransform() : area->Model::parent()->absoluteTransform();
    // A mesh normal n shows in the world as M^-T n, which points down when n . (M^-1 up) < 0:
    // the up direction enters the mesh frame through the inverse of the matrix.
    glm::vec3 up = glm::inverse(absolute.rotationAndScale()) * glm::vec3(0.0f, 1.0f, 0.0f);
    up = glm::normalize(up);
    if (!finite(up))
        return;
    const MeshGraph<float>* graph = area->selectionMesh()->graph();
    if (graph == nullptr || !graph->has_face_normals())
        return;
    const SelectionObject::FaceFilter downward = [graph, up](const FaceHandle& face) {
        const auto n = graph->normal(face);
        return n[0] * up.x + n[1] * up.y + n[2] * up.z < 0.0f;
    };
    area->brushSelection(event.result, radius, downward, erase);
}

SelectionObject* AreaSupportTool::supportAreaObject(ProjectObject& object)
{
    const DynamicArray<SelectionObject*> areas = object.objectsOfType<SelectionObject*>(ProjectObjectType::SupportArea, true);
    if (!areas.empty()) {
        TARN_ASSERT_TEXT(areas.size() == 1, "areas.size() == 1 && \"More than one SupportArea object for a model\"",
                         "");
        return areas[0];
    }
    SelectionObject* area = createArea(object);
    if (ProjectBase* project = mApplication.services().project()) {
        project->deselectAll();
        for (ProjectObject* each : project->objectsOfType(ProjectObjectType::SupportArea, true))
            each->setSelected(true);
    }
    return area;
}

SelectionObject* AreaSupportTool::createArea(ProjectObject& object) const
{
    auto* area = new SelectionObject(nullptr);
    area->setObjectType(ProjectObjectType::SupportArea);
    area->setName("Support");
    area->setRole("Support");
    area->setStrategy(object.strategy());
    area->setColor(areaColor);
    // The overlay draws with a technique of its own, which the object's colour does not reach.
    if (const std::shared_ptr<_3d::RenderTechnique>& technique = area->technique()) {
        technique->params().offer("Color", Any(areaColor));
        technique->changed(technique.get());
    }
    // Attaching reports the new area to the project that owns the object.
    area->setParent(&object);
    return area;
}

void AreaSupportTool::deleteVolumes() const
{
    for (ProjectObject* volume : mApplication.services().prepareProject().objectsOfType(ProjectObjectType::SupportVolume, true))
        delete volume;
}

void AreaSupportTool::generateVolumes(ProjectObject*)
{
    PrepareProject& prepare = mApplication.services().prepareProject();
    for (auto* area : prepare.objectsOfType<SelectionObject*>(ProjectObjectType::SupportArea, true)) {
        MeshPatch<float> patch = area->selectionMesh()->patch();
        if (patch.mFaces.empty() || patch.graph() == nullptr)
            continue;
        const glm::mat4 world = area->absoluteTransform().matrix();
        Plane3T<float> bed;
        bed.d = 0.0f;
        bed.norm = glm::vec3(0.0f, 1.0f, 0.0f);
        std::unique_ptr<MeshGraph<float>> solid =
            Prism<float>::prism(patch, world, glm::vec3(0.0f, -1.0f, 0.0f), bed, CreatedGraphType::CreateNew, Bottom);
        if (solid == nullptr)
            continue;
        auto* volume = new ProjectObject();
        volume->setObjectType(ProjectObjectType::SupportVolume);
        volume->setName("Selective support object");
        volume->setRole("Support");
        volume->setStrategy(area->strategy());
        volume->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*solid)));
        volume->setParentKeepAbsoluteTransform(area);
        if (_3d::ModelTechnique* technique = techniqueOf(*volume))
            technique->setPassEnabled<_3d::PickPass>(false);
        glm::vec4 color = volume->colors().currentColor;
        color.a = volumeAlpha;
        volume->setColor(color);
        if (_3d::ModelTechnique* technique = techniqueOf(*volume)) {
            technique->setPassEnabled<_3d::StripedTransparencyPass>(true);
            technique->setPassEnabled<_3d::StripePatternPass>(false);
        }
    }
}

void AreaSupportTool::setVolumeLook(bool toolLook) const
{
    for (ProjectObject* volume : mApplication.services().prepareProject().objectsOfType(ProjectObjectType::SupportVolume, true)) {
        _3d::ModelTechnique* technique = techniqueOf(*volume);
        if (technique == nullptr)
            continue;
        technique->setPassEnabled<_3d::StripedTransparencyPass>(toolLook);
        technique->setPassEnabled<_3d::StripePatternPass>(!toolLook);
        if (toolLook) {
            glm::vec4 color = volume->colors().currentColor;
            color.a = volumeAlpha;
            volume->setColor(color);
        }
    }
}

void AreaSupportTool::detectSlope()
{
    const float slope = float(propertyValue(QStringLiteral("MinSlope")).toDouble());
    const float minArea = float(propertyValue(QStringLiteral("MinArea")).toDouble());
    PrepareProject& prepare = mApplication.services().prepareProject();
    DynamicArray<ProjectObject*> candidates = prepare.sliceableObjectsFromSelection();
    if (candidates.empty())
        candidates = PrepareProject::sliceableObjectsOf(prepare);
    std::vector<ProjectObject*> objects;
    for (ProjectObject* object : candidates)
        if (paintable(object))
            objects.push_back(object);
    if (objects.empty())
        return;
    deleteVolumes();

    for (ProjectObject* object : objects) {
        SelectionObject* area = supportAreaObject(*object);
        const _3d::Transform<float> absolute = object->absoluteTransform();
        const glm::mat3 m = absolute.rotationAndScale();
        const glm::vec3 t = absolute.translation();
        const glm::mat4 world = absolute.matrix();

        // The bed plane y = 0 in the mesh frame, lifted by 0.1 along its normal.
        Plane3T<float> bed;
        bed.norm = glm::normalize(glm::transpose(m) * glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::vec3 p = glm::inverse(m) * (-t) + 0.1f * bed.norm;
        bed.d = glm::dot(bed.norm, p);
        if (!finite(bed.norm) || !std::isfinite(bed.d)) {
            delete area;
            continue;
        }

        area->clear();
        // Both ends belong to the range; the angle is eased by a hair so that rounding does not
        // drop the faces lying exactly at the minimum slope (the sides of a box at 0°).
        area->slopeDetection(glm::vec3(0.0f, 1.0f, 0.0f), slope + Pi / 2.0f - SlopeEase, Pi, world, false);
        area->minimaDetection(bed, false);

        MeshPatch<float>& selected = area->selectionMesh()->patch();
        MeshGraph<float>* graph = area->selectionMesh()->patchGraph();
        if (graph == nullptr) {
            delete area;
            continue;
        }
        // Small gaps inside the area are filled.
        for (const MeshPatch<float>& piece : selected.inverted().decompose())
            if (piece.area(world) < minArea)
                area->addSelection(piece, false);
        // What rests on the bed needs no support.
        area->addSelection(MeshPatch<float>::levelDetection(graph, bed), true);
        // Tiny islands are dropped.
        for (const MeshPatch<float>& piece : area->selectionMesh()->patch().decompose())
            if (piece.area(world) < minArea)
                area->addSelection(piece, true);
        if (area->empty())
            delete area;
    }
    generateVolumes();
}

void AreaSupportTool::clearAllSupportAreas() const
{
    PrepareProject& prepare = mApplication.services().prepareProject();
    ProjectObjectSet targets = prepare.selection(AllKinds);
    if (targets.empty())
        prepare.for_each([&](ProjectObject* object) { targets.insert(object); });
    ProjectObjectSet areas;
    for (ProjectObject* target : targets)
        for (ProjectObject* area : target->objectsOfType(ProjectObjectType::SupportArea, true))
            areas.insert(area);
    // Inner areas first is not needed: an area never holds another.
    for (ProjectObject* area : areas)
        delete area;
}

void AreaSupportTool::resetTool()
{
    if (PropertyItem* radius = propertyItem(QStringLiteral("Radius")))
        radius->resetValue();
    if (PropertyItem* slope = propertyItem(QStringLiteral("MinSlope")))
        slope->resetValue();
}

void AreaSupportTool::onActivated()
{
    TarnTool::onActivated();
    mApplication.selectionHandler().setPaused(this, true);
    if (mActive)
        return;
    mActive = true;
    BrushHandler& brush = mApplication.brushHandler();
    brush.setRadius(float(propertyValue(QStringLiteral("Radius")).toDouble()));
    brush.activate();
    setVolumeLook(true);
}

void AreaSupportTool::onDeactivated(ToolApplyMode mode)
{
    if (mActive) {
        mActive = false;
        mApplication.brushHandler().deactivate();
        setVolumeLook(false);
    }
    mApplication.selectionHandler().setPaused(this, false);
    TarnTool::onDeactivated(mode);
}

} // namespace tarn::app
