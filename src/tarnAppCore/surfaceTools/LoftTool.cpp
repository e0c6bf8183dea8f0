/*
 * Joins two picked contours by a band of surface, first as a preview, then in the project's mesh.
 * The pickers report to onPicked, which stores the contours and calls updatePreview once both are
 * known. onLoftClicked lofts again, this time on a writable graph, joins the result, removes the
 * object that was merged in and records an undo operation. Preview and final loft share mLofter,
 * so each sets both graphs before it creates a band. The contour pointers are not owned and are
 * dropped whenever a loft ends or the tool is activated or deactivated.
 */
#include "tarnAppCore/surfaceTools/LoftTool.h"

#include <memory>

#include "tarnAppCore/application/TarnApplication.h"
#include "core/Assert.h"
#include "core/log.h"
#include "mesh/MeshOperations.h"
#include "render/scene/AssetManager.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/handlers/ObjectQueryFilter.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ContourMesh.h"
#include "tarnAppCore/project/ContourObject.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/ObjectPickerPropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"
#include "tarnAppCore/qmlModels/AppEnums.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app {

namespace {

using LoftGraph = MeshGraph<float>;

const QString LoftInputCategory = QStringLiteral("Input contours");

ObjectPickerPropertyItem* loftPicker(const QString& name, const QString& viewName, const QString& toolTip)
{
    auto* picker = new ObjectPickerPropertyItem(nullptr);
    picker->setName(name);
    picker->setViewName(viewName);
    picker->setToolTip(toolTip);
    picker->setCategory(LoftInputCategory);
    picker->setQueryFilter(ObjectQueryFilter(ProjectObjectType::Contour));
    return picker;
}

// Null when there is no object, when it has no mesh or when its mesh is of another type, so
// callers need just one check.
_3d::GraphMesh<float>* loftGraphMesh(const ProjectObject* object)
{
    return object != nullptr ? dynamic_cast<_3d::GraphMesh<float>*>(object->mesh().get()) : nullptr;
}

// The contour's halfedges as a path of the graph (a copy of the contour's graph names the same
// elements).
MeshEdgePath<float> loftPathOn(LoftGraph* graph, const ContourObject& contour)
{
    MeshEdgePath<float> path(graph);
    // Takes over only the list of halfedges; the path stays tied to the graph given above, which
    // must number its elements as the contour's graph does.
    path.container() = contour.contourMesh()->contourEdges().container();
    return path;
}

} // namespace

LoftTool::LoftTool(TarnApplication& application, const std::string& id, QObject* parent)
    : TarnTool(application, id, parent)
{
    addProperties();
    // Created without a parent, so it belongs to no project until updatePreview attaches it; the
    // tool deletes it in its destructor.
    mPreview = new ProjectObject();
    mPreview->setObjectType(ProjectObjectType::PhantomObject);
    mPreview->setName("Loft Preview");
    mPreview->setRole("Preview");
    mPreview->setColorSetting("");
    mPreview->setStrategy("");
    mPreview->setColor(glm::vec4(0.5f, 1.0f, 1.0f, 0.5f));
    hidePreview();
}

LoftTool::~LoftTool()
{
    delete mPreview;
}

// The position in this list is cast to LoftMethod, so the order must match that enum: choosing
// "Smallest Angle" passes 1.
DynamicArray<std::string> LoftTool::getLoftMethodEnumStrings()
{
    return {"Smallest Progress", "Smallest Angle", "Shortest Diagonal", "Shortest Circumference"};
}

void LoftTool::addProperties()
{
    mPicker0 = loftPicker(QStringLiteral("ObjectPicker0"), QStringLiteral("Contour#1"), QStringLiteral("Picked contour#1"));
    addProperty(mPicker0);
    auto* spacer = new VerticalSpacerPropertyItem(nullptr, true, 12);
    spacer->setCategory(LoftInputCategory);
    addProperty(spacer);
    mPicker1 = loftPicker(QStringLiteral("ObjectPicker1"), QStringLiteral("Contour#2"), QStringLiteral("Picked contour#2"));
    addProperty(mPicker1);
    // Each picker blocks the other while it runs, so only one pick is in progress at a time.
    mPicker0->disableItemWhenRunning(mPicker1);
    mPicker1->disableItemWhenRunning(mPicker0);

    auto* method = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false);
    method->setName(QStringLiteral("Method"));
    method->setViewName(QStringLiteral("Method"));
    method->setToolTip(QStringLiteral("Which method to use"));
    method->setCategory(QStringLiteral("Parameters"));
    method->setEnumStrings(getLoftMethodEnumStrings());
    method->setCurrentIndex(0);
    method->setDefaultValue(QVariant(0));
    addProperty(method);

    auto* gap = new VerticalSpacerPropertyItem(nullptr, false, 24);
    gap->setCategory(QString());
    addProperty(gap);
    auto* loft = new ActionPropertyItem(nullptr);
    loft->setName(QStringLiteral("LoftContours"));
    loft->setViewName(QStringLiteral("Loft Contours"));
    loft->setToolTip(QStringLiteral("Loft two contours"));
    loft->setCategory(QString());
    addProperty(loft);

    // A direct connection runs the handler inside the call that emits the signal, so mContour1 and
    // mContour2 are already up to date when that call returns. The picker is the context object,
    // which ties the connection to its lifetime.
    QObject::connect(
        mPicker0, &ObjectPickerPropertyItem::pickedObjectChanged, mPicker0,
        [this](ProjectObject* old, ProjectObject* picked) { onPickedObjectChanged0(old, picked); }, Qt::DirectConnection);
    QObject::connect(
        mPicker1, &ObjectPickerPropertyItem::pickedObjectChanged, mPicker1,
        [this](ProjectObject* old, ProjectObject* picked) { onPickedObjectChanged1(old, picked); }, Qt::DirectConnection);
    connect(method, this, &LoftTool::onMethodChanged);
    connect(loft, this, &LoftTool::onLoftClicked);
}

void LoftTool::onActivated()
{
    TarnTool::onActivated();
    for (ObjectPickerPropertyItem* picker : {mPicker0, mPicker1}) {
        picker->subscribe();
        picker->setRandomColor();
    }
    // Contour detection can replace contour objects between two uses of the tool, so no pointer is
    // carried over from the last one.
    mContour1 = nullptr;
    mContour2 = nullptr;
}

void LoftTool::onDeactivated(ToolApplyMode mode)
{
    // Has to run before the contours are cleared below, as it reads them. Without two contours it
    // merely hides the preview.
    if (mode == ToolApplyMode::Apply)
        onLoftClicked();
    // The base class is told Cancel in either mode; applying has already happened above.
    TarnTool::onDeactivated(ToolApplyMode::Cancel);
    hidePreview();
    mContour1 = nullptr;
    mContour2 = nullptr;
    mPicker0->unsubscribe();
    mPicker1->unsubscribe();
}

// The numbering is shifted by one: picker 0 fills mContour1 and picker 1 fills mContour2. Each
// handler passes the opposite picker, so that the same object cannot be chosen there.
void LoftTool::onPickedObjectChanged0(ProjectObject*, ProjectObject* picked)
{
    onPicked(picked, mContour1, mContour2, *mPicker1);
}

void LoftTool::onPickedObjectChanged1(ProjectObject*, ProjectObject* picked)
{
    onPicked(picked, mContour2, mContour1, *mPicker0);
}

// own refers to the member of the picker that reported, so assigning it updates the tool;
// otherContour is only compared with null.
void LoftTool::onPicked(ProjectObject* picked, ContourObject*& own, ContourObject* otherContour,
                        ObjectPickerPropertyItem& otherPicker)
{
    if (picked == nullptr) {
        own = nullptr;
        hidePreview();
        return;
    }
    otherPicker.setExcludedObject(*picked);
    auto* contour = dynamic_cast<ContourObject*>(picked);
    if (picked->objectType() != ProjectObjectType::Contour || contour == nullptr || contourGraph(contour) == nullptr)
        return;
    own = contour;
    // The first of two picks is only stored; the second one brings up the preview.
    if (otherContour != nullptr)
        updatePreview();
}

// Null means that the contour cannot be lofted. The mesh and the contour mesh are checked first
// because a contour object may lack either.
const MeshGraph<float>* LoftTool::contourGraph(const ContourObject* contour)
{
    if (contour == nullptr || !contour->mesh() || !contour->contourMesh())
        return nullptr;
    return contour->contourMesh()->graph();
}

// The new value is ignored because updatePreview reads the property again.
void LoftTool::onMethodChanged(const QVariant&)
{
    updatePreview();
}

void LoftTool::updatePreview()
{
    // Reached with a contour missing whenever the method is changed before both picks are made.
    if (mContour1 == nullptr || mContour2 == nullptr)
        return;
    const int method = propertyValue(QStringLiteral("Method")).toInt();
    const LoftGraph* graph1 = contourGraph(mContour1);
    const LoftGraph* graph2 = contourGraph(mContour2);
    ProjectObject* parent1 = mContour1->parent();
    ProjectObject* parent2 = mContour2->parent();
    if (graph1 == nullptr || graph2 == nullptr || parent1 == nullptr || parent2 == nullptr)
        return;
    const MeshEdgePath<float>& edges1 = mContour1->contourMesh()->contourEdges();
    const MeshEdgePath<float>& edges2 = mContour2->contourMesh()->contourEdges();
    // loftPathOn copies halfedges by element, which means something only if they come from the
    // very graph that is given to the lofter.
    TARN_ASSERT_TEXT(graph1 == edges1.graph(), "mContour1->contourMesh()->graph() == ceh0.graph()", "");
    TARN_ASSERT_TEXT(graph2 == edges2.graph(), "mContour2->contourMesh()->graph() == ceh1.graph()", "");

    // The lofter only reads the graphs while it builds the band.
    auto* first = const_cast<LoftGraph*>(graph1);
    auto* second = const_cast<LoftGraph*>(graph2);
    // The parents' absolute transforms go along with the graphs, so that contours of objects
    // placed differently are compared in one common space.
    mLofter.setGraphFirst(first, parent1->absoluteTransform().matrix());
    mLofter.setGraphSecond(second, parent2->absoluteTransform().matrix());
    const LoftGraph* band = nullptr;
    try {
        band = mLofter.createLoft(loftPathOn(first, *mContour1), loftPathOn(second, *mContour2),
                                  static_cast<LoftMethod>(method));
    } catch (const std::exception& error) {
        // A failed attempt, like an empty band below, leaves the preview as it was.
        spdlog::warn("The contours cannot be lofted: {}", error.what());
        return;
    }
    if (band == nullptr || band->n_vertices() == 0)
        return;

    std::shared_ptr<_3d::GraphMesh<float>> mesh = AssetManager::create<_3d::GraphMesh<float>>(*band);
    LoftGraph& graph = *mesh->writableGraph();
    // Storage for the normals has to be requested before updateNormals can fill it.
    graph.request_vertex_normals();
    graph.request_face_normals();
    graph.request_vertex_texcoords2D();
    MeshOperations<float>::updateNormals(graph);
    mPreview->setMesh(mesh);
    // Attached only once: later previews just exchange the mesh. Without a project the preview
    // stays detached.
    if (mPreview->parent() == nullptr) {
        if (ProjectBase* project = mApplication.services().project())
            mPreview->setParent(project);
    }
}

// Sets an empty mesh instead of none, so the preview object has a mesh from construction on.
void LoftTool::hidePreview()
{
    mPreview->setParent(nullptr);
    mPreview->setMesh(AssetManager::create<_3d::GraphMesh<float>>());
}

void LoftTool::onLoftClicked(const QVariant&)
{
    if (mContour1 == nullptr || mContour2 == nullptr) {
        hidePreview();
        return;
    }
    ContourObject* contour1 = mContour1;
    ContourObject* contour2 = mContour2;
    // The parents are fetched now because they are still needed after the contours have been
    // forgotten.
    ProjectObject* parent1 = contour1->parent();
    ProjectObject* parent2 = contour2->parent();
    const LoftGraph* graph1 = contourGraph(contour1);
    const LoftGraph* graph2 = contourGraph(contour2);
    if (parent1 == nullptr || parent2 == nullptr || graph1 == nullptr || graph2 == nullptr) {
        finishLoft();
        return;
    }
    // Requested only after the checks above, so a click with unusable contours does not ask for an
    // undo group.
    UndoOperationGroup* group =
        mApplication.services().undoEngine().pendingOperationGroup(QString::fromLatin1(UndoName), QString());
    TARN_ASSERT_TEXT(graph1 == contour1->contourMesh()->contourEdges().graph(),
                     "mContour1->contourMesh()->graph() == mContour1->contourMesh()->contourEdges().graph()", "");
    TARN_ASSERT_TEXT(graph2 == contour2->contourMesh()->contourEdges().graph(),
                     "mContour2->contourMesh()->graph() == mContour2->contourMesh()->contourEdges().graph()", "");

    // The band goes into the graph with more vertices (the first on a tie), as the lofter decides.
    const bool intoSecond = graph2->n_vertices() > graph1->n_vertices();
    ProjectObject* target = intoSecond ? parent2 : parent1;
    target->makeMeshUnique();
    // Looked up after makeMeshUnique, so that the pointer is to the mesh the target has from now
    // on.
    _3d::GraphMesh<float>* mesh = loftGraphMesh(target);
    if (mesh == nullptr) {
        reportAssertion("mesh != nullptr");
        finishLoft();
        return;
    }
    // Must be taken before writableGraph: this share keeps the state that undo returns to, while
    // the edits go into the writable graph.
    MeshChangedUndoOperation::GraphShare before = mesh->shareGraph();
    LoftGraph* writable = mesh->writableGraph();

    // The contours name elements of the graphs as they were; the writable copy has the same ones.
    LoftGraph* first = intoSecond && parent1 != parent2 ? const_cast<LoftGraph*>(graph1) : writable;
    LoftGraph* second = !intoSecond && parent1 != parent2 ? const_cast<LoftGraph*>(graph2) : writable;
    mLofter.setGraphFirst(first, parent1->absoluteTransform().matrix());
    mLofter.setGraphSecond(second, parent2->absoluteTransform().matrix());
    LoftGraph* joined = nullptr;
    try {
        mLofter.createLoft(loftPathOn(first, *contour1), loftPathOn(second, *contour2),
                           static_cast<LoftMethod>(propertyValue(QStringLiteral("Method")).toInt()));
        joined = mLofter.joinGraphs();
    } catch (const std::exception& error) {
        // Does not return: joined stays null, and the shared clean-up below still runs.
        spdlog::warn("The contours cannot be lofted: {}", error.what());
    }
    TARN_ASSERT_TEXT(joined == nullptr || joined == first || joined == second,
                     "graphJoinTarget == mContour1->contourMesh()->graph() || graphJoinTarget == "
                     "mContour2->contourMesh()->graph()",
                     "");

    // The pickers forget the contours before detection replaces them.
    mPicker0->setPickedObject(nullptr);
    mPicker1->setPickedObject(nullptr);
    mContour1 = nullptr;
    mContour2 = nullptr;
    if (joined == nullptr) {
        log::info("failed to loft contours");
    } else if (joined != writable) {
        log::info("joinGraphs: returned mesh must be one of the contours selected");
    } else {
        ProjectObject* merged = target == parent1 ? parent2 : parent1;
        // With a single parent, merged and target are the same object, which must stay.
        if (merged != target)
            mApplication.services().projectOperations().removeObjects(ProjectObjectSet{merged});
        // Bounds and listeners are brought up to date before detection looks for the contours of
        // the joined surface.
        mesh->invalidateBounds();
        mesh->changed(mesh);
        target->detectContours();
    }
    // The operation holds both states: the share taken before the edit, which is moved and not
    // used again, and one of the graph as it is now.
    group->push_back(new MeshChangedUndoOperation(target, std::move(before), mesh->shareGraph()));
    finishLoft();
}

// Common end of a loft attempt. The early returns arrive with contours still picked, so clearing
// is done here even though the full path has done it already.
void LoftTool::finishLoft()
{
    mPicker0->setPickedObject(nullptr);
    mPicker1->setPickedObject(nullptr);
    mContour1 = nullptr;
    mContour2 = nullptr;
    hidePreview();
}

} // namespace tarn::app
