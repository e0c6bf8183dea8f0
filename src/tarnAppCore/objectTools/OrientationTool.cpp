#include "tarnAppCore/objectTools/OrientationTool.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "tarnAppCore/application/TarnApplication.h"
#include "core/Any.h"
#include "core/log.h"
#include "mesh/MeshGraphMeasurements.h"
#include "mesh/MeshPatch.h"
#include "mesh/Plane3.h"
#include "mesh/ops/MeshPatchMeasurements.h"
#include "render/scene/AssetManager.h"
#include "render/scene/PickHandler.h"
#include "render/scene/PickResult.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "render/view/GraphicsLayer.h"
#include "slicer/parameters/SlicerParameterType.h"
#include "slicer/parameters/SlicerParameterUnit.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/handlers/SelectionHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/TransformUndoOperation.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

constexpr double HalfPi = 1.5707963267948966;
constexpr float Pi = 3.14159265358979f;
constexpr std::uint64_t PlacedKinds = std::uint64_t(ProjectObjectType::Reference) | std::uint64_t(ProjectObjectType::Group)
                                      | std::uint64_t(ProjectObjectType::Object);
const char* const Dashes = "---------------------------------------";

bool placedKind(const ProjectObject* object)
{
    return object != nullptr && (std::uint64_t(object->objectType()) & ~PlacedKinds) == 0;
}

bool sameNumbers(const _3d::Transform<float>& a, const _3d::Transform<float>& b)
{
    return a.rotationAndScale() == b.rotationAndScale() && a.translation() == b.translation();
}

const MeshGraph<float>* graphOf(const ProjectObject& object)
{
    const auto* mesh = dynamic_cast<const _3d::GraphMesh<float>*>(object.mesh().get());
    return mesh != nullptr ? mesh->graph() : nullptr;
}

// The models an object is measured by: its descendants, each after its own, then itself; those
// that are objects (or references to one) with a mesh graph.
template <typename F>
void forEachMeasuredMesh(ProjectObject* object, F&& f)
{
    object->for_self_and_each([&](ProjectObject* model) {
        if (!ProjectBase::isObject(model))
            return;
        if (const MeshGraph<float>* graph = graphOf(*model))
            f(*model, *graph);
    });
}

std::string describe(std::uint64_t index, const glm::vec3& d, const OrientationTool::ResultData& r)
{
    const std::string direction = fmt::format("[{:.6f}, {:.6f}, {:.6f}]", d.x, d.y, d.z);
    return fmt::format("{:<2}: {:<36.36} Area: {:.4g}, BedArea: {:.4g}, MinimaArea: {:.4g}, Weight: {:.4g}",
                       std::to_string(index), direction, r.area, r.bedArea, r.minimaArea, r.weight);
}

} // namespace

OrientationTool::OrientationTool(TarnApplication& application, const std::string& id, QObject* parent)
    : TarnTool(application, id, parent)
{
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z)
                if (x != 0 || y != 0 || z != 0)
                    mDirections.push_back(glm::normalize(glm::vec3(float(x), float(y), float(z))));

    auto* slope = new DecimalPropertyItem(nullptr);
    slope->setName(QStringLiteral("MinSlope"));
    slope->setViewName(QStringLiteral("Minimum slope"));
    slope->setToolTip(QStringLiteral("Minimum slope for generating supports"));
    slope->setParameterType(slicer::SlicerParameterType::Angle);
    slope->setParameterUnit(slicer::SlicerParameterUnit::degree);
    slope->setMinValue(QVariant(0.0));
    slope->setMaxValue(QVariant(HalfPi));
    slope->setDefaultValue(QVariant(1.0471976));
    slope->setValue(QVariant(1.0471976));
    addProperty(slope);
    addProperty(new VerticalSpacerPropertyItem(nullptr, false, 24));
    auto* calculate = new ActionPropertyItem(nullptr);
    calculate->setName(QStringLiteral("Calculate"));
    calculate->setViewName(QStringLiteral("Calculate"));
    addProperty(calculate);
    connect(calculate, this, &OrientationTool::onCalculate);
}

OrientationTool::~OrientationTool()
{
    connectLayer(false);
    delete mIndicator;
}

glm::mat3 OrientationTool::rotationBetween(const glm::vec3& d, const glm::vec3& target)
{
    const float length = glm::length(d);
    float w = length + glm::dot(d, target);
    glm::vec3 axis = glm::cross(d, target);
    if (length * 1e-6f > w) {
        w = 0.0f;
        axis = std::abs(d.x) > std::abs(d.z) ? glm::vec3(-d.y, d.x, 0.0f) : glm::vec3(0.0f, -d.z, d.y);
    }
    const float norm = std::sqrt(w * w + glm::dot(axis, axis));
    if (!(norm > 0.0f) || !std::isfinite(norm))
        return glm::mat3(1.0f);
    return glm::mat3_cast(glm::quat(w / norm, axis.x / norm, axis.y / norm, axis.z / norm));
}

glm::vec3 OrientationTool::minimaPoint(ProjectObject* object, const glm::vec3& d) const
{
    float best = std::numeric_limits<float>::max();
    glm::vec3 point(0.0f);
    forEachMeasuredMesh(object, [&](ProjectObject& model, const MeshGraph<float>& graph) {
        const _3d::Transform<float> absolute = model.absoluteTransform();
        const glm::mat3 m = absolute.rotationAndScale();
        const glm::vec3 l = glm::normalize(glm::transpose(m) * d);
        const glm::vec3 v = MeshGraphMeasurements<float>::closestPointFrom(graph, l);
        const float s = glm::dot(l, v);
        if (s < best) {
            best = s;
            point = m * v + absolute.translation();
        }
    });
    return point;
}

OrientationTool::ResultData OrientationTool::measureDir(ProjectObject* object, const glm::vec3& d, float angle) const
{
    ResultData result;
    const glm::vec3 lowest = minimaPoint(object, d);
    forEachMeasuredMesh(object, [&](ProjectObject& model, const MeshGraph<float>& constGraph) {
        // The detections only read the graph.
        auto* graph = const_cast<MeshGraph<float>*>(&constGraph);
        const _3d::Transform<float> absolute = model.absoluteTransform();
        const glm::mat3 m = absolute.rotationAndScale();
        const glm::vec3 t = absolute.translation();
        const glm::mat4 a = absolute.matrix();
        const glm::vec3 l = glm::normalize(glm::transpose(m) * d);
        Plane3T<float> plane;
        plane.norm = l;
        plane.d = glm::dot(l, glm::inverse(m) * (lowest - t) + 0.1f * l);

        const MeshPatch<float> contact = MeshPatch<float>::levelDetection(graph, plane);
        result.bedArea += contact.area(a);
        MeshPatch<float> minima = MeshPatch<float>::localMinima(graph, plane);
        for (const auto& face : contact.mFaces)
            minima.removeFace(face);
        result.minimaArea += MeshPatchMeasurements<float>::areaProjected(minima, l);
        MeshPatch<float> overhang = MeshPatch<float>::slopeDetection(graph, d, angle, Pi, a);
        for (const auto& face : contact.mFaces)
            overhang.removeFace(face);
        result.area += MeshPatchMeasurements<float>::areaProjected(overhang, l);
    });
    return result;
}

void OrientationTool::calculateResultWeights(DynamicArray<ResultData>& results)
{
    if (results.empty())
        return;
    float minArea = std::numeric_limits<float>::max(), maxArea = std::numeric_limits<float>::lowest();
    float minBed = minArea, maxBed = maxArea, minMinima = minArea, maxMinima = maxArea;
    for (const ResultData& r : results) {
        minArea = std::min(minArea, r.area);
        maxArea = std::max(maxArea, r.area);
        minBed = std::min(minBed, r.bedArea);
        maxBed = std::max(maxBed, r.bedArea);
        minMinima = std::min(minMinima, r.minimaArea);
        maxMinima = std::max(maxMinima, r.minimaArea);
    }
    const float areaSpread = maxArea - minArea;
    const float bedSpread = maxBed - minBed;
    const float minimaSpread = maxMinima - minMinima;
    for (ResultData& r : results) {
        if (bedSpread > 0.0f)
            r.bedAreaWeight = r.bedArea / bedSpread;
        if (areaSpread > 0.0f)
            r.areaWeight = r.area / areaSpread;
        if (minimaSpread > 0.0f)
            r.minimaAreaWeight = r.minimaArea / minimaSpread;
        r.weight = r.minimaAreaWeight + r.areaWeight + (1.0f - r.bedAreaWeight);
    }
}

void OrientationTool::addObject(ProjectObject* object)
{
    if (mTransformsBefore.find(object) != mTransformsBefore.end())
        return;
    mTransformsBefore.emplace(object, _3d::Transform<float>(object->transform()));
    mRunOrder.push_back(object);
}

void OrientationTool::collectObjects()
{
    mTransformsBefore.clear();
    mRunOrder.clear();
    ProjectBase* project = mApplication.services().project();
    if (project == nullptr)
        return;
    const ProjectObjectType kinds =
        ProjectObjectType::Printer | ProjectObjectType::Reference | ProjectObjectType::Group | ProjectObjectType::Object;
    for (ProjectObject* object : project->selection(kinds)) {
        ProjectObject* parent = object->parent();
        if (parent != nullptr && parent->selected())
            continue;
        if (object->objectType() == ProjectObjectType::Printer) {
            object->for_each_child([this](ProjectObject* child) {
                if (placedKind(child))
                    addObject(child);
            });
        } else {
            addObject(object);
        }
    }
    if (!mRunOrder.empty())
        return;
    project->for_each([this](ProjectObject* object) {
        ProjectObject* parent = object->parent();
        if (placedKind(object) && parent != nullptr && parent->objectType() == ProjectObjectType::Printer)
            addObject(object);
    });
}

void OrientationTool::onCalculate(const QVariant&)
{
    collectObjects();
    const float angle = float(propertyValue(QStringLiteral("MinSlope")).toDouble() + HalfPi);
    for (ProjectObject* object : mRunOrder) {
        log::info("orienting object: {}", object->name());
        log::info("{}", Dashes);
        DynamicArray<ResultData> results;
        for (std::size_t i = 0; i < mDirections.size(); ++i) {
            ResultData record = measureDir(object, mDirections[i], angle);
            record.directionIndex = i;
            results.push_back(record);
        }
        calculateResultWeights(results);
        for (const ResultData& r : results)
            log::info("{}", describe(r.directionIndex, mDirections[r.directionIndex], r));
        std::stable_sort(results.begin(), results.end(),
                         [](const ResultData& a, const ResultData& b) { return a.weight < b.weight; });
        const ResultData& winner = results[0];
        log::info("Result index: {}", winner.directionIndex);
        log::info("{}", describe(winner.directionIndex, mDirections[winner.directionIndex], winner));
        log::info("{}", Dashes);

        const glm::mat3 turn = rotationBetween(mDirections[winner.directionIndex], glm::vec3(0.0f, 1.0f, 0.0f));
        object->transform().setRotationAndScale(turn * object->transform().rotationAndScale());
        object->dropToBed(nullptr, 0.0f);
    }
    for (ProjectObject* object : mRunOrder)
        recordChange(*object, mTransformsBefore.at(object));
}

void OrientationTool::recordChange(ProjectObject& object, const _3d::Transform<float>& before) const
{
    if (sameNumbers(object.transform(), before))
        return;
    ApplicationServices& services = mApplication.services();
    const QString name = QString::fromLatin1(UndoName);
    // The group's name is its entry in the undo history.
    UndoOperationGroup* group = services.undoEngine().pendingOperationGroup(name, name);
    group->push_back(new TransformUndoOperation(&object, before, _3d::Transform<float>(object.transform())));
    if (auto* tray = dynamic_cast<PrinterObject*>(object.firstParentOfType(ProjectObjectType::Printer)))
        services.prepareProject().enableAutoPacking(*tray, false);
}

void OrientationTool::onMouseClicked(_3d::PickEvent<float>& event)
{
    ProjectObject* picked = ProjectObject::asProjectObject(event.result.model);
    if (!placedKind(picked))
        return;
    ProjectObject* target = picked->topParentNotOfType(ProjectObjectType::Project | ProjectObjectType::Printer);
    if (target == nullptr)
        target = picked;
    const _3d::Transform<float> before(target->transform());

    glm::vec3 p = event.result.position;
    glm::vec3 n = glm::normalize(event.result.normal);
    if (const MeshGraph<float>* graph = graphOf(*picked)) {
        if (event.result.face < graph->n_faces()) {
            const auto face = graph->face_handle(int(event.result.face));
            const bool deleted = graph->has_face_status() && graph->status(face).deleted();
            if (face.is_valid() && !deleted && graph->has_face_normals()) {
                const _3d::Transform<float> absolute = picked->absoluteTransform();
                const glm::mat3 normalMatrix = glm::transpose(glm::inverse(absolute.rotationAndScale()));
                const auto stored = graph->normal(face);
                const glm::vec3 refined = glm::normalize(normalMatrix * glm::vec3(stored[0], stored[1], stored[2]));
                if (std::isfinite(refined.x) && std::isfinite(refined.y) && std::isfinite(refined.z))
                    n = refined;
                auto corner = graph->cfv_begin(face);
                if (corner.is_valid()) {
                    const auto q = graph->point(*corner);
                    const glm::vec3 v = absolute.apply(glm::vec3(q[0], q[1], q[2]));
                    const glm::vec3& o = event.result.rayOrigin;
                    const glm::vec3& r = event.result.rayDirection;
                    const float den = glm::dot(r, n);
                    if (den != 0.0f) {
                        const float s = (glm::dot(v, n) - glm::dot(o, n)) / den;
                        const glm::vec3 hit = o + s * r;
                        if (s >= 0.0f && std::isfinite(hit.x) && std::isfinite(hit.y) && std::isfinite(hit.z))
                            p = hit;
                    }
                }
            }
        }
    }
    if (!(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)))
        return;
    const glm::mat3 turn = rotationBetween(n, glm::vec3(0.0f, -1.0f, 0.0f));
    // The turn about the clicked point, in the world; the target's own transform follows.
    const glm::mat4 about = glm::translate(glm::mat4(1.0f), p) * glm::mat4(turn) * glm::translate(glm::mat4(1.0f), -p);
    const _3d::Transform<float> world(about * target->absoluteTransform().matrix());
    target->setAbsoluteTransform(world);
    event.accepted = true;
    recordChange(*target, before);
}

void OrientationTool::onMouseMove(_3d::PickEvent<float>& event)
{
    if (mIndicator == nullptr)
        return;
    ProjectObject* hovered = ProjectObject::asProjectObject(event.result.model);
    const glm::vec3 n = glm::normalize(event.result.normal);
    glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), n);
    side = glm::length(side) < 1e-4f ? glm::normalize(glm::cross(n, glm::vec3(0.0f, 0.0f, 1.0f))) : glm::normalize(side);
    const bool finite = std::isfinite(side.x) && std::isfinite(side.y) && std::isfinite(side.z) && std::isfinite(n.x)
                        && std::isfinite(n.y) && std::isfinite(n.z);
    if (hovered == nullptr || !placedKind(hovered) || !finite) {
        mIndicator->setVisible(false);
        return;
    }
    mIndicator->transform().setTranslation(event.result.position);
    mIndicator->transform().setRotation(glm::mat3(side, glm::cross(n, side), n));
    mIndicator->setVisible(true);
}

void OrientationTool::connectLayer(bool connect)
{
    if (connect) {
        mLayer = mApplication.sceneHandler().graphicsLayer();
        if (mLayer == nullptr)
            return;
        if (mIndicator != nullptr)
            mLayer->add(mIndicator, 0);
        mLayer->pickHandler().mouseClick.connect<&OrientationTool::onMouseClicked>(this);
        mLayer->pickHandler().mouseHoverMove.connect<&OrientationTool::onMouseMove>(this);
        return;
    }
    if (mLayer == nullptr)
        return;
    if (mIndicator != nullptr)
        mLayer->remove(mIndicator, 0);
    mLayer->pickHandler().mouseClick.disconnect<&OrientationTool::onMouseClicked>(this);
    mLayer->pickHandler().mouseHoverMove.disconnect<&OrientationTool::onMouseMove>(this);
    mLayer = nullptr;
}

void OrientationTool::onActivated()
{
    TarnTool::onActivated();
    mApplication.selectionHandler().setPaused(this, true);
    delete mIndicator;
    mIndicator = new _3d::Model<float>();
    mIndicator->setMesh(AssetManager::get<_3d::GraphMesh<float>>("GizmoHandler_arrowMesh"));
    mIndicator->setTexture(AssetManager::get<_3d::Image>("MatCap"), 0);
    if (const std::shared_ptr<_3d::RenderTechnique>& technique = mIndicator->technique()) {
        technique->params().offer("Color", Any(glm::vec4(1.0f)));
        for (auto& [pass, enabled] : technique->passes())
            if (pass->hasType(_3d::PassType::Pick))
                enabled = false;
        technique->changed(technique.get());
    }
    mIndicator->transform().setScaling({3.0f, 3.0f, 3.0f});
    // Shown only over an object.
    mIndicator->setVisible(false);
    connectLayer(true);
}

void OrientationTool::onDeactivated(ToolApplyMode mode)
{
    connectLayer(false);
    delete mIndicator;
    mIndicator = nullptr;
    mApplication.selectionHandler().setPaused(this, false);
    TarnTool::onDeactivated(mode);
}

} // namespace tarn::app
