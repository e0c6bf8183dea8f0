#include "tarnAppCore/profiles/PrinterModelMeshes.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

namespace tarn::app::modelMeshes {

namespace {

// Boxes gathered into one triangle mesh, given in printer axes (z up) and written in the axes of
// the printer display: y up, a printer point (x, y, z) at (x, z, -y), shifted by the centre.
class BoxMesh {
public:
    explicit BoxMesh(const glm::vec3& centre) : mCentre(centre) {}

    void addBox(const glm::vec3& low, const glm::vec3& high)
    {
        const auto first = static_cast<unsigned>(mVertices.size());
        // Corner i has x from bit 0, y from bit 1 and z from bit 2 (0: low, 1: high).
        for (unsigned corner = 0; corner < 8; ++corner)
            mVertices.emplace_back((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                                   (corner & 4) ? high.z : low.z);
        // Two triangles per side, counter-clockwise seen from outside.
        static constexpr std::array<std::array<unsigned, 3>, 12> sides{{{0, 2, 3}, {0, 3, 1},   // bottom
                                                                        {4, 5, 7}, {4, 7, 6},   // top
                                                                        {0, 1, 5}, {0, 5, 4},   // front
                                                                        {2, 6, 7}, {2, 7, 3},   // back
                                                                        {0, 4, 6}, {0, 6, 2},   // left
                                                                        {1, 3, 7}, {1, 7, 5}}}; // right
        for (const auto& side : sides)
            mTriangles.push_back({first + side[0], first + side[1], first + side[2]});
    }

    std::string ply() const
    {
        std::string text = fmt::format("ply\nformat ascii 1.0\nelement vertex {}\nproperty float x\nproperty float y\n"
                                       "property float z\nelement face {}\nproperty list uchar uint vertex_indices\n"
                                       "end_header\n",
                                       mVertices.size(), mTriangles.size());
        for (const glm::vec3& vertex : mVertices) {
            const glm::vec3 p = vertex - mCentre;
            // A rotation about x: the winding stays counter-clockwise seen from outside.
            text += fmt::format("{} {} {}\n", p.x, p.z, p.y == 0.0f ? 0.0f : -p.y);
        }
        for (const auto& triangle : mTriangles)
            text += fmt::format("3 {} {} {}\n", triangle[0], triangle[1], triangle[2]);
        return text;
    }

private:
    glm::vec3 mCentre;
    std::vector<glm::vec3> mVertices;
    std::vector<std::array<unsigned, 3>> mTriangles;
};

bool positive(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

} // namespace

std::string printerFrame(const glm::vec3& volume)
{
    if (!positive(volume.x) || !positive(volume.y) || !positive(volume.z))
        throw std::invalid_argument(
            fmt::format("A printer frame needs a positive build volume, not {} x {} x {}", volume.x, volume.y, volume.z));
    const float w = frameWidth;
    BoxMesh mesh({volume.x / 2.0f, volume.y / 2.0f, 0.0f});
    // The base plate, below the bed.
    mesh.addBox({-w, -w, -w - 10.0f}, {volume.x + w, volume.y + w, -10.0f});
    // The corner posts, standing on the plate up to the top rails.
    for (const float x : {-w, volume.x})
        for (const float y : {-w, volume.y})
            mesh.addBox({x, y, -10.0f}, {x + w, y + w, volume.z + w});
    // The top rails between the posts, above the volume.
    for (const float y : {-w, volume.y})
        mesh.addBox({0.0f, y, volume.z}, {volume.x, y + w, volume.z + w});
    for (const float x : {-w, volume.x})
        mesh.addBox({x, 0.0f, volume.z}, {x + w, volume.y, volume.z + w});
    return mesh.ply();
}

std::string bedPlate(const glm::vec2& size, float thickness)
{
    if (!positive(size.x) || !positive(size.y) || !positive(thickness))
        throw std::invalid_argument(
            fmt::format("A bed plate needs a positive size, not {} x {} x {}", size.x, size.y, thickness));
    BoxMesh mesh({size.x / 2.0f, size.y / 2.0f, 0.0f});
    mesh.addBox({0.0f, 0.0f, -thickness}, {size.x, size.y, 0.0f});
    return mesh.ply();
}

namespace {

// Adds the mesh of every entry that names one, made from the first entry (in name order) naming it;
// the others must be alike (same(a, b)) or the call throws, naming both.
template <typename T, typename Make, typename Same>
void addMeshes(std::map<std::string, std::string>& meshes, std::map<std::string, std::string>& madeBy,
               const SettingSet<T>& set, const Make& make, const Same& same, const char* difference)
{
    for (const auto& [name, entry] : set.container()) {
        const std::string& path = entry.setting.modelMeshPath();
        if (path.empty())
            continue;
        const auto [made, added] = madeBy.try_emplace(path, name);
        if (added)
            meshes[path] = make(entry.setting);
        else if (!set.hasSetting(made->second) || !same(set.getSettingByName(made->second), entry.setting))
            throw std::invalid_argument(fmt::format("\"{}\" and \"{}\" share the model mesh {} but not their {}",
                                                    made->second, name, path, difference));
    }
}

} // namespace

std::map<std::string, std::string> makerMeshes(const SettingSet<slicer::FdmPrinterTemplate<float>>& printers,
                                               const SettingSet<slicer::BedTemplate<float>>& beds)
{
    using Printer = slicer::FdmPrinterTemplate<float>;
    using Bed = slicer::BedTemplate<float>;
    std::map<std::string, std::string> meshes;
    std::map<std::string, std::string> madeBy;
    addMeshes(
        meshes, madeBy, printers, [](const Printer& printer) { return printerFrame(printer.buildVolume.size); },
        [](const Printer& a, const Printer& b) { return a.buildVolume.size == b.buildVolume.size; }, "build volume");
    addMeshes(
        meshes, madeBy, beds, [](const Bed& bed) { return bedPlate(bed.size, bed.height); },
        [](const Bed& a, const Bed& b) { return a.size == b.size; }, "size");
    return meshes;
}

} // namespace tarn::app::modelMeshes
