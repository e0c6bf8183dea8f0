#include "mesh/io/ModelFileImport.h"

#include <cmath>
#include <exception>
#include <functional>
#include <stdexcept>
#include <vector>

#include "core/ProcessHeap.h"
#include "mesh/io/MeshGraphAhead.h"
#include "mesh/io/TopologyRepair.h"

namespace tarn::ModelFileImport {

bool read(TopologyRepair& soup, const std::string& path, MeshGraphAhead* ahead)
{
    bool loaded = false;
    std::function<void()> delivered;
    if (ahead != nullptr)
        delivered = [ahead, &soup] { ahead->start(soup); };
    try {
        loaded = soup.load(path, true, delivered);
    } catch (const std::exception&) {
        loaded = false;
    } catch (...) {
        loaded = false;
    }
    if (loaded && soup.faces().size() == 0)
        loaded = false;
    if (loaded) {
        for (const glm::vec3& point : soup.points()) {
            if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
                loaded = false;
                break;
            }
        }
    }
    if (!loaded) {
        if (ahead != nullptr)
            ahead->cancel();
        soup.clear();
    }
    return loaded;
}

bool hasNonManifoldVertex(const TopologyRepair& soup)
{
    return soup.isSingular(manifold_property::vertex);
}

void repair(TopologyRepair& soup, bool splitNonManifoldVertices, MeshGraphAhead* ahead)
{
    const auto changing = [ahead] {
        if (ahead != nullptr)
            ahead->cancel();
    };
    // A face with a repeated corner (a zero-area facet whose corners an STL's merge made one) is
    // taken out before vertices are split: the surface closes over it, while a split of the vertex
    // it names twice would tear the faces around that vertex apart. (The graph takes no such face
    // either: without the split the soup stays as it is.)
    if (splitNonManifoldVertices) {
        const std::vector<std::uint32_t> collapsed = soup.facesWithRepeatedCorners();
        if (!collapsed.empty()) {
            changing();
            soup.removeFaces(collapsed);
        }
    }
    if (splitNonManifoldVertices && hasNonManifoldVertex(soup)) {
        changing();
        soup.split_non_manifold_elements(manifold_property::vertex);
    }
    // A graph built ahead that took every face shows that no edge needs the orientation split,
    // without a search of the edge table. Looking for the vertices changes nothing: a graph built
    // ahead goes on meanwhile.
    if (ahead != nullptr && ahead->tookEveryFace(soup))
        return;
    const std::vector<std::uint32_t> nonOriented = soup.getNonOrientedManifoldVertices();
    if (!nonOriented.empty()) {
        changing();
        soup.split_non_oriented_manifold_elements(nonOriented);
    }
}

void convert(TopologyRepair& soup, MeshGraph<float>& graph, MeshGraphAhead* ahead)
{
    if (ahead != nullptr && ahead->take(soup)) {
        return;
    }
    std::move(soup).toMeshGraph(graph);
}

std::unique_ptr<MeshGraph<float>> load(const std::string& path)
{
    // The program's import road: the graph is built ahead while the soup is looked at.
    auto graph = std::make_unique<MeshGraph<float>>();
    {
        TopologyRepair soup;
        MeshGraphAhead ahead(*graph);
        if (!read(soup, path, &ahead))
            throw std::runtime_error("The model file cannot be read: " + path);
        repair(soup, true, &ahead);
        convert(soup, *graph, &ahead);
    }
    // The soup's tables and the file's bytes are gone: their pages go back now, not while the
    // graph is sliced (whose blocks are of other sizes and would take fresh pages beside them).
    returnFreeHeapPages();
    return graph;
}

} // namespace tarn::ModelFileImport
