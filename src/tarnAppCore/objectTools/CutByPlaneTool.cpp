/*
 * Cuts the selected objects along a plane that is held twice, as the gizmo's pose and as the
 * panel's angles and distance. Panel edits move the gizmo and gizmo moves rewrite the panel, with
 * the gizmo's active state deciding which side leads. A Cut reads the plane from the gizmo and the
 * options from the panel, then runs cutObject on each selected object, which edits the mesh, may
 * hand the pieces to replaceObjectByParts, and has finishObject close holes and detect contours.
 * The changes are collected in one undo group, which is also remembered to recognise a repeated
 * Cut.
 */
#include "tarnAppCore/objectTools/CutByPlaneTool.h"

#include <cmath>
#include <set>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "tarnAppCore/objectTools/ObjectPartsReplacement.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/Assert.h"
#include "core/log.h"
#include "mesh/IterativeFiller.h"
#include "mesh/MeshDecomposer.h"
#include "mesh/MeshEdgePaths.h"
#include "mesh/MeshOperations.h"
#include "mesh/ops/MeshCutter.h"
#include "render/scene/PickResult.h"
#include "render/scene/PickHandler.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/view/GraphicsLayer.h"
#include "slicer/parameters/SlicerParameterType.h"
#include "slicer/parameters/SlicerParameterUnit.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/handlers/SelectionHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/AttachedProjectObject.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"

namespace tarn::app {

namespace {

constexpr double HalfPi = 1.5707963267948966;
constexpr double TwoPi = 6.283185307179586;
constexpr float TwoPiF = 6.2831855f;
// How far from the plane (mm, in the world) a vertex of a loop the cut made may lie.
constexpr float OnPlaneTolerance = 1e-3f;

using Position = std::tuple<float, float, float>;
using PositionSet = std::set<Position>;

// Positions serve as keys because vertex handles of one graph mean nothing in the separate graph
// of a piece. The comparison is exact, so it relies on untouched vertices keeping their
// coordinates bit for bit.
Position positionOf(const MeshGraph<float>& graph, VertexHandle vertex)
{
    const auto p = graph.point(vertex);
    return {p[0], p[1], p[2]};
}

// The mesh positions of the graph's boundary vertices.
PositionSet boundaryPositions(const MeshGraph<float>& graph)
{
    // Deleted halfedges are skipped, but the status may be asked for only when the graph carries
    // one, hence the check before it.
    PositionSet positions;
    for (auto halfedge : graph.halfedges())
        if (graph.is_boundary(halfedge) && !(graph.has_halfedge_status() && graph.status(halfedge).deleted()))
            positions.insert(positionOf(graph, graph.from_vertex_handle(halfedge)));
    return positions;
}

// Mainly catches the NaN that normalising a zero vector gives, before it can reach the gizmo or
// the mesh.
bool finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The children drawn on the object's graph: they name its elements and go with the old graph.
bool boundToMesh(ProjectObject* child)
{
    // These are deleted outright before a cut, while other children go through the project's
    // undoable deletion.
    return dynamic_cast<AttachedProjectObject*>(child) != nullptr
        || child->objectType() == ProjectObjectType::ContourContainer
        || child->objectType() == ProjectObjectType::Contour;
}

// The callers pass value, min and max in radians, and the handlers read the property back as
// radians.
DecimalPropertyItem* angleItem(const QString& name, const QString& toolTip, double value, double min, double max)
{
    auto* item = new DecimalPropertyItem(nullptr);
    item->setName(name);
    item->setViewName(name);
    item->setCategory(QStringLiteral("Plane Selection"));
    item->setToolTip(toolTip);
    item->setParameterType(slicer::SlicerParameterType::Angle);
    item->setParameterUnit(slicer::SlicerParameterUnit::degree);
    item->setMinValue(QVariant(min));
    item->setMaxValue(QVariant(max));
    item->setDefaultValue(QVariant(value));
    item->setValue(QVariant(value));
    return item;
}

ChoicesPropertyItem* choiceItem(const QString& name, const QString& viewName, const QString& toolTip,
                                const DynamicArray<std::string>& texts, int index)
{
    auto* item = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false);
    item->setName(name);
    item->setViewName(viewName);
    item->setToolTip(toolTip);
    item->setEnumStrings(texts);
    item->setDefaultValue(QVariant(index));
    item->setValue(QVariant(index));
    return item;
}

// Gives the number that is cast to Decompose or KeepPart. A missing item or one of another type
// counts as 0, and an item without a valid value falls back to its current index.
int choiceIndex(const PropertyItem* item)
{
    const auto* choices = dynamic_cast<const ChoicesPropertyItem*>(item);
    if (choices == nullptr)
        return 0;
    const QVariant value = choices->value();
    return value.isValid() ? value.toInt() : choices->currentIndex();
}

// Azimuth in [0, 2π) and elevation of a unit normal.
void anglesOf(const glm::vec3& n, double& azimuth, double& elevation)
{
    // atan2 yields -π to π while the Azimuth property runs from 0 to 2π, so negative angles are
    // shifted by a turn: n = (0, 0, -1) gives -π/2, which becomes 3π/2. A vertical normal (0, 1,
    // 0) has no horizontal direction and gets azimuth 0 with elevation π/2.
    float a = std::atan2(n.z, n.x);
    if (a < 0.0f)
        a += TwoPiF;
    azimuth = a;
    elevation = std::atan2(n.y, std::sqrt(n.x * n.x + n.z * n.z));
}

} // namespace

bool CutByPlaneTool::Request::operator==(const Request& other) const
{
    // The floats are compared exactly, so the slightest move of the plane makes a new request. The
    // selection is compared by address and order, without looking into the objects.
    return plane.d == other.plane.d && plane.norm == other.plane.norm && decompose == other.decompose
        && keep == other.keep && closeHoles == other.closeHoles && selection == other.selection;
}

CutByPlaneTool::CutByPlaneTool(TarnApplication& application, const std::string& id, QObject* parent)
    : TarnTool(application, id, parent), mPlaneGizmo(&application.sceneHandler())
{
    // The defaults, azimuth π/2 and elevation 0, describe the normal +z, which is the gizmo's own
    // z axis when it is not rotated; onResetClicked relies on this match.
    DecimalPropertyItem* azimuth =
        angleItem(QStringLiteral("Azimuth"), QStringLiteral("Horizontal direction of the plane"), HalfPi, 0.0, TwoPi);
    azimuth->setValueClampMode(PropertyValueClampMode(2));
    addProperty(azimuth);
    DecimalPropertyItem* elevation = angleItem(QStringLiteral("Elevation"),
                                               QStringLiteral("Vertical direction of the plane"), 0.0, -HalfPi, HalfPi);
    addProperty(elevation);

    auto* distance = new DecimalPropertyItem(nullptr);
    distance->setName(QStringLiteral("Distance"));
    distance->setViewName(QStringLiteral("Distance"));
    distance->setCategory(QStringLiteral("Plane Selection"));
    distance->setToolTip(QStringLiteral("Distance of the cut plane from the workspace origin"));
    distance->setParameterType(slicer::SlicerParameterType::Distance);
    distance->setParameterUnit(slicer::SlicerParameterUnit::mm);
    distance->setMinValue(QVariant(-1000.0));
    distance->setMaxValue(QVariant(1000.0));
    distance->setDefaultValue(QVariant(0.0));
    distance->setValue(QVariant(0.0));
    addProperty(distance);

    auto* closeHoles = new BoolPropertyItem(nullptr);
    closeHoles->setName(QStringLiteral("CloseHoles"));
    closeHoles->setViewName(QStringLiteral("Close Holes"));
    closeHoles->setCategory(QStringLiteral("Processing"));
    closeHoles->setToolTip(QStringLiteral("If enabled, newly cut holes will be closed"));
    closeHoles->setDefaultValue(QVariant(true));
    closeHoles->setValue(QVariant(true));
    addProperty(closeHoles);

    ChoicesPropertyItem* decompose =
        choiceItem(QStringLiteral("Decompose"), QStringLiteral("Decompose"),
                   QStringLiteral("Decompose disconnected parts into separate objects after the cut"),
                   getDecomposeEnumStrings(), int(Decompose::Half));
    addProperty(decompose);
    // The starting pair must already be consistent, since onDecomposeChanged has not run yet: Half
    // is the first mode that leaves KeepPart free, so Upper is allowed beside it.
    ChoicesPropertyItem* keep =
        choiceItem(QStringLiteral("KeepPart"), QStringLiteral("Keep Part"),
                   QStringLiteral("Decide which parts to keep after the cut\nUpper: Keep parts above the cutting "
                                  "plane\nLower: Keep parts below the cutting plane\nBoth: Keep all parts"),
                   getKeepPartEnumStrings(), int(KeepPart::Upper));
    addProperty(keep);
    addProperty(new VerticalSpacerPropertyItem(nullptr, false, 24));

    auto* reset = new ActionPropertyItem(nullptr);
    reset->setName(QStringLiteral("Reset"));
    reset->setViewName(QStringLiteral("Reset Plane"));
    reset->setToolTip(QStringLiteral("Restore initial cutting plane position and orientation"));
    addProperty(reset);
    auto* cut = new ActionPropertyItem(nullptr);
    cut->setName(QStringLiteral("Cut"));
    cut->setViewName(QStringLiteral("Cut"));
    cut->setToolTip(QStringLiteral("Cut selected objects along the given plane"));
    addProperty(cut);

    // Connected after the values are set, so that filling in the defaults does not call handlers
    // that look up properties not yet added. CloseHoles and KeepPart need no handler here, as they
    // are read when Cut is clicked.
    connect(azimuth, this, &CutByPlaneTool::onPlanePoseChanged);
    connect(elevation, this, &CutByPlaneTool::onPlanePoseChanged);
    connect(distance, this, &CutByPlaneTool::onPlaneDistanceChanged);
    connect(decompose, this, &CutByPlaneTool::onDecomposeChanged);
    connect(reset, this, &CutByPlaneTool::onResetClicked);
    connect(cut, this, &CutByPlaneTool::onCutClicked);
}

CutByPlaneTool::~CutByPlaneTool()
{
    // The handlers go first, so that hiding the gizmo cannot call back into a tool that is being
    // destroyed.
    unsubscribeMouseEventHandlers();
    mPlaneGizmo.hide();
}

DynamicArray<std::string> CutByPlaneTool::getDecomposeEnumStrings()
{
    // The position of a text is the stored value and is cast to Decompose, so the order must
    // follow the enum.
    return {"Cut", "Split", "Half", "Parts"};
}

DynamicArray<std::string> CutByPlaneTool::getKeepPartEnumStrings()
{
    // Same rule as for Decompose: the order must follow KeepPart.
    return {"Upper", "Lower", "Both"};
}

void CutByPlaneTool::placeGizmo(double distance)
{
    const double azimuth = propertyValue(QStringLiteral("Azimuth")).toDouble();
    const double elevation = propertyValue(QStringLiteral("Elevation")).toDouble();
    _3d::Transform<float> pose(mPlaneGizmo.gizmoTransform());
    // The plane's normal is the gizmo's z axis. Turned by π/2 - azimuth about y and by -elevation
    // about x, it points to (cos e cos a, sin e, cos e sin a); azimuth 0 and elevation 0 give +x.
    pose.setRotationEuler(glm::vec3(float(-elevation), float(HalfPi - azimuth), 0.0f));
    const glm::vec3 n = glm::normalize(pose.rotationAndScale()[2]);
    const glm::vec3 t = pose.translation();
    // Moves along the normal alone, so the pivot keeps its place within the plane: with n = (0, 0,
    // 1), t = (5, 0, 2) and distance 10, the shift is 8 and the pivot lands on (5, 0, 10).
    if (finite(n))
        pose.setTranslation(t + n * (float(distance) - glm::dot(n, t)));
    mPlaneGizmo.updatePivot(pose);
}

void CutByPlaneTool::onPlanePoseChanged(const QVariant&)
{
    // While the gizmo is active it leads and onPlaneGizmoPoseChanged writes the panel; acting on
    // that write would turn it back into a gizmo move.
    if (mPlaneGizmo.active())
        return;
    _3d::Transform<float> pose(mPlaneGizmo.gizmoTransform());
    const double azimuth = propertyValue(QStringLiteral("Azimuth")).toDouble();
    const double elevation = propertyValue(QStringLiteral("Elevation")).toDouble();
    pose.setRotationEuler(glm::vec3(float(-elevation), float(HalfPi - azimuth), 0.0f));
    mPlaneGizmo.updatePivot(pose);
    // The plane turns about the pivot, not the origin, so its distance changes with the angles.
    // With the pivot at (0, 0, 10), normal +z has distance 10, but after turning to +x it has 0.
    // The handler this write may trigger finds the plane already there and shifts it by about
    // nothing.
    if (PropertyItem* distance = propertyItem(QStringLiteral("Distance")))
        distance->setValue(QVariant(double(mPlaneGizmo.currentPlane().d)));
}

void CutByPlaneTool::onPlaneDistanceChanged(const QVariant&)
{
    if (mPlaneGizmo.active())
        return;
    // Takes the normal from the gizmo instead of the panel's angles, so a distance edit leaves the
    // rotation untouched.
    const Plane3T<float> plane = mPlaneGizmo.currentPlane();
    _3d::Transform<float> pose(mPlaneGizmo.gizmoTransform());
    const glm::vec3 t = pose.translation();
    const float value = float(propertyValue(QStringLiteral("Distance")).toDouble());
    // The bracket is the signed gap between the wanted and the present distance; typing 4 for a
    // plane at 10 moves the pivot by -6 along the normal.
    const glm::vec3 moved = t + plane.norm * (value - glm::dot(plane.norm, t));
    if (finite(moved))
        pose.setTranslation(moved);
    mPlaneGizmo.updatePivot(pose);
}

void CutByPlaneTool::showPlane(const glm::vec3& normal, float distance)
{
    double azimuth = 0.0, elevation = 0.0;
    anglesOf(normal, azimuth, elevation);
    if (PropertyItem* item = propertyItem(QStringLiteral("Azimuth")))
        item->setValue(QVariant(azimuth));
    if (PropertyItem* item = propertyItem(QStringLiteral("Elevation")))
        item->setValue(QVariant(elevation));
    // Distance has to come last: when the gizmo is not active, each angle change makes
    // onPlanePoseChanged overwrite it with the distance of the half-updated pose.
    if (PropertyItem* item = propertyItem(QStringLiteral("Distance")))
        item->setValue(QVariant(double(distance)));
}

void CutByPlaneTool::onPlaneGizmoPoseChanged(TransformGizmo*)
{
    const Plane3T<float> plane = mPlaneGizmo.currentPlane();
    // A degenerate pose leaves the panel at its last usable values.
    if (!finite(plane.norm) || !std::isfinite(plane.d))
        return;
    showPlane(plane.norm, plane.d);
}

void CutByPlaneTool::onMouseClick(_3d::PickEvent<float>& event)
{
    // Clicks on other models are left unaccepted for other handlers.
    if (event.result.model != &mPlaneGizmo)
        return;
    _3d::Transform<float> pose(mPlaneGizmo.gizmoTransform());
    // Moves the pivot and keeps the rotation, so later angle edits turn the plane about the
    // clicked point.
    if (finite(event.result.position))
        pose.setTranslation(event.result.position);
    mPlaneGizmo.updatePivot(pose);
    event.accepted = true;
}

void CutByPlaneTool::onMouseDoubleClick(_3d::PickEvent<float>& event)
{
    ProjectObject* object = ProjectObject::asProjectObject(event.result.model);
    if (object == nullptr || object->objectType() != ProjectObjectType::Object)
        return;
    // A pick without a usable normal becomes NaN here and is dropped below. For a top face hit at
    // (3, 20, 4) with normal (0, 1, 0), the panel gets azimuth 0, elevation π/2 and distance 20.
    const glm::vec3 n = glm::normalize(event.result.normal);
    const glm::vec3 p = event.result.position;
    if (!finite(n) || !finite(p))
        return;
    // The panel first (its reactions place the gizmo), then the gizmo onto the picked point.
    showPlane(n, glm::dot(n, p));
    // The panel's reactions slide the old pivot along the normal, which puts it in the right plane
    // but not under the cursor, so the pose is set once more at the picked point. The angles are
    // read back from the panel, so that the gizmo follows the values the panel really holds.
    _3d::Transform<float> pose(mPlaneGizmo.gizmoTransform());
    const double azimuth = propertyValue(QStringLiteral("Azimuth")).toDouble();
    const double elevation = propertyValue(QStringLiteral("Elevation")).toDouble();
    pose.setRotationEuler(glm::vec3(float(-elevation), float(HalfPi - azimuth), 0.0f));
    pose.setTranslation(p);
    mPlaneGizmo.updatePivot(pose);
    event.accepted = true;
}

void CutByPlaneTool::onDecomposeChanged(const QVariant&)
{
    auto* keep = dynamic_cast<ChoicesPropertyItem*>(propertyItem(QStringLiteral("KeepPart")));
    if (keep == nullptr)
        return;
    const int decompose = choiceIndex(propertyItem(QStringLiteral("Decompose")));
    // Cut and Split leave both sides in one object, so there is no side to drop: KeepPart is
    // forced to Both and locked, as cutObject expects. Going back to Half or Parts unlocks it but
    // leaves it at Both.
    if (decompose < int(Decompose::Half)) {
        keep->setValue(QVariant(int(KeepPart::Both)));
        keep->setEnabled(false);
    } else {
        keep->setEnabled(true);
    }
}

void CutByPlaneTool::onResetClicked(const QVariant&)
{
    // The gizmo returns to the origin before the values do. Otherwise the angle handlers would
    // work from the old pivot, and resetting the distance would slide it along the normal only,
    // leaving its offset within the plane.
    mPlaneGizmo.updatePivot(_3d::Transform<float>());
    for (const char* name : {"Azimuth", "Elevation", "Distance"})
        if (PropertyItem* item = propertyItem(QString::fromLatin1(name)))
            item->resetValue();
}

bool CutByPlaneTool::lastCutInEffect() const
{
    // The QPointer turns null when the group is destroyed, so the address of a dead group is never
    // compared with a live one.
    UndoOperationGroup* group = mLastCutGroup.data();
    if (group == nullptr)
        return false;
    const UndoEngine& engine = mApplication.services().undoEngine();
    // The group may still be pending or already lie on the stack. Another step on top of it means
    // the project has moved on, and the same Cut is allowed again.
    if (engine.pendingGroup() == group)
        return true;
    return !engine.undoStack().empty() && engine.undoStack().back() == group;
}

void CutByPlaneTool::onCutClicked(const QVariant&)
{
    ProjectBase* project = mApplication.services().project();
    if (project == nullptr)
        return;
    Request request;
    request.plane = mPlaneGizmo.currentPlane();
    request.decompose = choiceIndex(propertyItem(QStringLiteral("Decompose")));
    request.keep = choiceIndex(propertyItem(QStringLiteral("KeepPart")));
    request.closeHoles = propertyValue(QStringLiteral("CloseHoles")).toBool();
    // A copy, because cutting deletes children and may replace objects while the loop below runs.
    const ProjectObjectSet selection = project->selection(AllKinds);
    for (ProjectObject* object : selection)
        request.selection.push_back(object);
    if (!finite(request.plane.norm) || !std::isfinite(request.plane.d))
        return;
    // Equal settings alone do not refuse the Cut; the earlier cut must also still be in effect, so
    // one that is no longer the latest step can be repeated.
    if (mLastRequest != nullptr && *mLastRequest == request && lastCutInEffect()) {
        log::info("CutByPlaneTool: the plane, the selection and the options are those of the last cut; nothing "
                  "to cut");
        return;
    }
    mLastCutPlane = std::make_unique<Plane3T<float>>(request.plane);

    const QString name = QString::fromLatin1(UndoName);
    UndoOperationGroup* group = mApplication.services().undoEngine().pendingOperationGroup(name, name);
    for (ProjectObject* object : selection)
        cutObject(*object, request.plane, Decompose(request.decompose), KeepPart(request.keep), request.closeHoles,
                  *group);
    // Stored after the loop because the move empties the request, whose plane and options the loop
    // still reads.
    mLastRequest = std::make_unique<Request>(std::move(request));
    mLastCutGroup = group;
}

bool CutByPlaneTool::cutObject(ProjectObject& object, const Plane3T<float>& plane, Decompose decompose, KeepPart keep,
                               bool closeHoles, UndoOperationGroup& group)
{
    // Other kinds can be in the selection, since it is taken with all kinds, and are passed over
    // without touching their children.
    if (object.objectType() != ProjectObjectType::Object)
        return false;
    if (dynamic_cast<_3d::GraphMesh<float>*>(object.mesh().get()) == nullptr || object.mesh()->graph() == nullptr)
        return false;
    if (decompose == Decompose::Cut && keep != KeepPart::Both)
        reportAssertion("decomp != Decompose::Cut || keep == KeepPart::Both", "");
    if (decompose == Decompose::Split && keep != KeepPart::Both)
        reportAssertion("decomp != Decompose::Split || keep == KeepPart::Both", "");

    // The children go: those drawn on the mesh with the old graph, the others undoably.
    ProjectObjectSet others;
    // Gathered first and deleted afterwards, as deleting a child during for_each_child would
    // change the list being walked.
    std::vector<ProjectObject*> bound;
    object.for_each_child([&](ProjectObject* child) {
        if (boundToMesh(child))
            bound.push_back(child);
        else
            others.insert(child);
    });
    for (ProjectObject* child : bound)
        delete child;
    if (!others.empty())
        if (ProjectBase* project = object.parentProject())
            project->deleteObjects(others, &group);

    // The cut does not open or close the object's row; its contours are children like any other.
    const bool expanded = object.expanded();
    // Other objects may share this mesh and must not be cut along with it. The pointer has to be
    // fetched again, because the object may now hold a different mesh.
    object.makeMeshUnique();
    auto* mesh = dynamic_cast<_3d::GraphMesh<float>*>(object.mesh().get());
    if (mesh == nullptr)
        return false;
    // The share has to be taken before the first write, as it is the state that undo goes back to.
    MeshChangedUndoOperation::GraphShare before = mesh->shareGraph();
    MeshGraph<float>& graph = *mesh->writableGraph();
    // Must precede the cut: afterwards the borders it made can no longer be told from the holes
    // the mesh had.
    const PositionSet holesBefore = boundaryPositions(graph);

    // The plane is given in world space while the graph is in the object's own frame, so the
    // cutter needs the absolute transform.
    MeshCutter<float> cutter(&graph, object.absoluteTransform().matrix());
    cutter.cut(plane);
    cutter.insert_intersections();
    const bool both = keep == KeepPart::Both;
    // The shells are separated only when both sides stay. With Upper or Lower, one side's vertices
    // are erased below, which leaves no neighbour to separate from; plain Cut keeps the surface
    // joined along the new line.
    if (decompose == Decompose::Split || ((decompose == Decompose::Half || decompose == Decompose::Parts) && both))
        cutter.split_mesh();
    if (keep == KeepPart::Lower)
        cutter.eraseVertices(cutter.upperVertices());
    else if (keep == KeepPart::Upper)
        cutter.eraseVertices(cutter.lowerVertices());

    std::vector<ProjectObject*> finished;
    // Half with one side kept is finished after the erase and stays in the same object. Parts
    // decomposes even then, since the remaining side can consist of several disconnected pieces.
    if (decompose == Decompose::Parts || (decompose == Decompose::Half && both)) {
        // The decomposer empties its source, so it gets a copy and the object's graph stays intact
        // for replaceObjectByParts.
        MeshGraph<float> copy(graph);
        MeshDecomposer<float> decomposer(&copy);
        if (decompose == Decompose::Parts)
            decomposer.decompose();
        else
            decomposer.groupVertically(cutter.upperVertices(), cutter.lowerVertices());
        // Borrowed pointers: the decomposer owns the parts and has to live until
        // replaceObjectByParts returns. Empty slots in its container are left out.
        std::vector<MeshGraph<float>*> parts;
        for (auto& part : decomposer.container())
            if (part != nullptr)
                parts.push_back(part.get());
        replaceObjectByParts(mApplication, parts, object, finished);
    } else {
        MeshOperations<float>::updateNormals(graph);
        mesh->invalidateBounds();
        mesh->changed(mesh);
        finished.push_back(&object);
    }
    // Every piece is checked against the same old borders, as a cut can leave an opening in each.
    for (ProjectObject* piece : finished)
        finishObject(*piece, plane, closeHoles, holesBefore);

    // Restores the row state read before the mesh work, whatever the replacement and the contour
    // detection did to it.
    object.setExpanded(expanded);
    mesh->invalidateBounds();
    mesh->changed(mesh);
    // Recorded last, so that the second share holds the finished graph, including any filling done
    // on this object, for redo.
    group.push_back(new MeshChangedUndoOperation(&object, std::move(before), mesh->shareGraph()));
    return true;
}

void CutByPlaneTool::finishObject(ProjectObject& object, const Plane3T<float>& plane, bool closeHoles,
                                  const std::set<std::tuple<float, float, float>>& holesBefore)
{
    auto* mesh = dynamic_cast<_3d::GraphMesh<float>*>(object.mesh().get());
    if (closeHoles && mesh != nullptr && mesh->graph() != nullptr) {
        MeshGraph<float>& graph = *mesh->writableGraph();
        const _3d::Transform<float> absolute = object.absoluteTransform();
        // A loop the cut made lies in the plane and runs through a vertex that bordered no hole
        // before; the holes the mesh had keep their vertices and stay open.
        MeshEdgePaths<float> loops = MeshEdgePaths<float>::makeBoundaryEdgeLoops(graph);
        MeshEdgePaths<float> cutLoops(&graph);
        for (const MeshEdgePath<float>& loop : loops.container()) {
            // An empty loop has no vertex to test and would otherwise count as lying in the plane.
            bool inPlane = !loop.container().empty();
            bool made = false;
            for (const HalfedgeHandle halfedge : loop.container()) {
                const VertexHandle vertex = graph.from_vertex_handle(halfedge);
                const auto q = graph.point(vertex);
                // Measured in world space, so that the tolerance means the same length for a
                // scaled object.
                const glm::vec3 world = absolute.apply(glm::vec3(q[0], q[1], q[2]));
                // Written as a negated "within" test so that a NaN height also rejects the loop. A
                // height of 0.0005 passes, 0.002 does not.
                if (!(std::fabs(plane.height(world)) <= OnPlaneTolerance)) {
                    inPlane = false;
                    break;
                }
                // One new vertex is enough, since a cut running into an old hole makes a loop that
                // mixes old and new ones. If two of four vertices are new, the loop is closed; if
                // all four bordered holes before, it stays open.
                made = made || holesBefore.count(positionOf(graph, vertex)) == 0;
            }
            if (inPlane && made)
                cutLoops.container().push_back(loop);
        }
        // The plane's normal in the mesh frame: n . (M x + t) = d is (M^T n) . x = d - n . t.
        const glm::vec3 normal = glm::normalize(glm::transpose(absolute.rotationAndScale()) * plane.norm);
        if (!cutLoops.container().empty() && finite(normal)) {
            IterativeFiller<float>::earClipFillPlanar(cutLoops, normal);
            MeshOperations<float>::updateNormals(graph);
            mesh->invalidateBounds();
            mesh->changed(mesh);
        }
    }
    // Runs with closeHoles off as well, because cutObject deleted the old contours, and after the
    // filling, so that it sees the final border.
    object.detectContours();
}

void CutByPlaneTool::subscribeMouseEventHandlers()
{
    mPlaneGizmo.mTransformChanged.connect<&CutByPlaneTool::onPlaneGizmoPoseChanged>(this);
    // A set mLayer means the pick handlers are already connected, so they are not connected twice.
    if (mLayer != nullptr)
        return;
    mLayer = mApplication.sceneHandler().graphicsLayer();
    if (mLayer == nullptr)
        return;
    mLayer->pickHandler().mouseClick.connect<&CutByPlaneTool::onMouseClick>(this);
    mLayer->pickHandler().mouseDoubleClick.connect<&CutByPlaneTool::onMouseDoubleClick>(this);
}

void CutByPlaneTool::unsubscribeMouseEventHandlers()
{
    mPlaneGizmo.mTransformChanged.disconnect<&CutByPlaneTool::onPlaneGizmoPoseChanged>(this);
    if (mLayer == nullptr)
        return;
    // Uses the layer stored at connection time, so the disconnects reach the handlers that were
    // connected even if the scene now returns another layer.
    mLayer->pickHandler().mouseClick.disconnect<&CutByPlaneTool::onMouseClick>(this);
    mLayer->pickHandler().mouseDoubleClick.disconnect<&CutByPlaneTool::onMouseDoubleClick>(this);
    mLayer = nullptr;
}

void CutByPlaneTool::onActivated()
{
    TarnTool::onActivated();
    // The tool passes itself as the owner of the pause; onDeactivated must release it with the
    // same pointer.
    mApplication.selectionHandler().setPaused(this, true);
    // The panel keeps its values between activations, so the gizmo is brought in line with them
    // before it becomes visible.
    placeGizmo(propertyValue(QStringLiteral("Distance")).toDouble());
    mPlaneGizmo.show();
}

void CutByPlaneTool::onDeactivated(ToolApplyMode mode)
{
    mPlaneGizmo.hide();
    mApplication.selectionHandler().setPaused(this, false);
    TarnTool::onDeactivated(mode);
}

} // namespace tarn::app
