/*
 * Takes the snapshot that a tray's slice input is built from. PrinterObject::sliceSnapshot finds
 * the head count and the current strategy and passes them to TraySnapshot::take, which walks the
 * tree below the tray, filters the objects and copies their values into entries. Meshes are not
 * copied but shared, through a cache that lives for one call and checks each graph once. An object
 * with a bad placement or mesh costs an error and its own entry, while the rest of the tray is
 * still taken. getStrategyObjects joins the snapshot and the build in one call.
 */
#include <cmath>
#include <unordered_map>

#include "core/log.h"
#include "mesh/MeshGraph.h"
#include "render/scene/meshes/Mesh.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/trays/PrinterObject.h"
#include "tarnAppCore/trays/TraySliceInput.h"

namespace tarn::app {

namespace {

using Graph = slicer::GraphMesh;

bool finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const glm::mat4& m)
{
    // glm indexes a matrix by column first, then by row.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if (!std::isfinite(m[column][row]))
                return false;
    return true;
}

// Whether the slice can take the object at all (its mesh, visibility and removed flag aside).
bool reachesSlice(const ProjectObject& object, bool visible)
{
    // A modifier passes even when hidden and without the printsMaterial test, since it changes
    // other objects rather than printing itself.
    if (matchesKinds(object.objectType(), ProjectObjectType::Reference | ProjectObjectType::Object)
        && object.role() == "Modifier")
        return true;
    return visible && printsMaterial(object);
}

// One share per distinct graph, checked once.
class TrayMeshShares {
public:
    // Holds either a graph or a problem: a graph that fails the check is not shared, and its
    // pointer stays null.
    struct Share {
        std::shared_ptr<const Graph> graph;
        const char* problem = nullptr;
    };

    // Objects that show the same graph get the same entry, so ten copies of a model cost one scan
    // of its vertices. Failures are kept as well, yet each object using such a graph still gets an
    // error under its own name. The reference stays valid while further graphs are added, as an
    // unordered_map does not move its elements.
    const Share& of(const _3d::Mesh<float>& mesh)
    {
        const Graph* source = mesh.graph();
        auto found = mShares.find(source);
        if (found != mShares.end())
            return found->second;
        Share share;
        if (source->n_faces() == 0) {
            share.problem = "its mesh is empty";
        } else {
            for (auto vertex : source->vertices()) {
                // A single NaN or infinite coordinate rules out the whole mesh, so the scan stops
                // at the first one.
                if (!finite(source->point(vertex))) {
                    share.problem = "its mesh has coordinates that are not finite";
                    break;
                }
            }
        }
        if (share.problem == nullptr)
            share.graph = mesh.shareGraph();
        return mShares.emplace(source, std::move(share)).first->second;
    }

private:
    std::unordered_map<const Graph*, Share> mShares;
};

} // namespace

std::shared_ptr<const TraySnapshot> TraySnapshot::take(const PrinterObject& tray, std::size_t headCount,
                                                       const std::string& currentStrategy)
{
    auto snapshot = std::make_shared<TraySnapshot>();
    // With no heads this is -1, which still lets through objects whose head is -1.
    snapshot->mMaxHead = static_cast<int>(headCount) - 1;
    snapshot->mCurrentStrategy = currentStrategy;
    const glm::vec3 trayTranslation = tray.transform().translation();
    TrayMeshShares shares;

    tray.for_each([&](ProjectObject* object) {
        const std::shared_ptr<_3d::Mesh<float>>& mesh = object->mesh();
        // The cheap tests come first; the null tests for the mesh and its graph also guard the
        // share lookup below, which reads the graph directly.
        if (object->head() > snapshot->mMaxHead || !mesh || mesh->graph() == nullptr || object->hasRemovedFlag())
            return;
        // Takes the parents into account and is stored in the entry, so the slice input does not
        // need the tree to decide what is hidden.
        const bool visible = object->absoluteVisible();
        if (!reachesSlice(*object, visible))
            return;

        TrayObjectSnapshot entry;
        const _3d::Transform<float> absolute = object->absoluteTransform();
        entry.placement = glm::mat4(absolute.rotationAndScale());
        // The fourth column of the matrix holds the translation, here measured from the tray.
        entry.placement[3] = glm::vec4(absolute.translation() - trayTranslation, 1.0f);
        // Checked before the mesh, so an object that is left out anyway does not cause a vertex
        // scan. Only the first problem found is reported.
        const char* problem = finite(entry.placement) ? nullptr : "its placement is not finite";
        if (problem == nullptr) {
            const TrayMeshShares::Share& share = shares.of(*mesh);
            problem = share.problem;
            entry.mesh = share.graph;
        }
        if (problem != nullptr) {
            std::string error = "\"" + object->name() + "\" is left out of the slice: " + problem;
            log::error(error);
            snapshot->mErrors.push_back(std::move(error));
            return;
        }
        entry.name = object->name();
        entry.kind = object->objectType();
        entry.role = object->role();
        entry.strategy = object->strategy();
        entry.head = object->head();
        entry.visible = visible;
        // Objects with the removed flag have already been turned away above.
        entry.removed = false;
        snapshot->mObjects.push_back(std::move(entry));
    });
    return snapshot;
}

std::shared_ptr<const TraySnapshot> PrinterObject::sliceSnapshot() const
{
    // The printer object's own heads serve as the fallback when there are no services, no settings
    // or no active printer setting.
    std::size_t heads = size().heads.size();
    std::string strategy;
    if (const ApplicationServices* services = ApplicationServices::instance()) {
        if (services->settings() != nullptr && services->settings()->printers.hasActSetting())
            heads = services->settings()->printers.getActSetting().headCount();
        // Read even when no printer setting is active; without services the strategy stays empty.
        strategy = services->sequenceIdHandler().currentStrategy();
    }
    return TraySnapshot::take(*this, heads, strategy);
}

TraySliceInput PrinterObject::getStrategyObjects() const
{
    // Reads the project tree through sliceSnapshot, so it is bound to the GUI thread, unlike build
    // alone.
    return TraySliceInput::build(sliceSnapshot());
}

} // namespace tarn::app
