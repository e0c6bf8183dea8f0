#include "mesh/io/ModelFileImport.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "mesh/io/TopologyRepair.h"

namespace tarn::ModelFileImport {

bool read(TopologyRepair& soup, const std::string& path)
{
    bool loaded = false;
    try {
        loaded = soup.load(path, true);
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
    if (!loaded)
        soup.clear();
    return loaded;
}

bool hasNonManifoldVertex(const TopologyRepair& soup)
{
    return soup.isSingular(manifold_property::vertex);
}

void repair(TopologyRepair& soup, bool splitNonManifoldVertices)
{
    if (splitNonManifoldVertices && hasNonManifoldVertex(soup))
        soup.split_non_manifold_elements(manifold_property::vertex);
    soup.split_non_oriented_manifold_elements();
}

std::unique_ptr<MeshGraph<float>> load(const std::string& path)
{
    TopologyRepair soup;
    if (!read(soup, path))
        throw std::runtime_error("The model file cannot be read: " + path);
    repair(soup, true);
    return std::move(soup).toMeshGraph();
}

} // namespace tarn::ModelFileImport
