#include "render/scene/gizmos/GizmoHandlerAssets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/scene/images/Image.h"

namespace tarn::_3d::gizmoHandlerAssets {

namespace {

constexpr float Pi = 3.14159265f;

// A triangle soup with a normal per vertex, written as ASCII PLY.
class MeshText {
public:
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec2 uv;
    };

    int add(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv = glm::vec2(0.5f))
    {
        mVertices.push_back({position, glm::length(normal) > 0.0f ? glm::normalize(normal) : glm::vec3(0, 0, 1), uv});
        return int(mVertices.size()) - 1;
    }
    void triangle(int a, int b, int c) { mTriangles.push_back({a, b, c}); }
    void quad(int a, int b, int c, int d)
    {
        triangle(a, b, c);
        triangle(a, c, d);
    }

    // A surface of revolution about local Z: the profile's points (radius, z) with their outward
    // normals (radial, axial), swept round in `segments` steps.
    void revolve(const std::vector<std::pair<glm::vec2, glm::vec2>>& profile, int segments,
                 const glm::vec3& centre = glm::vec3(0.0f))
    {
        std::vector<int> previous;
        for (int s = 0; s <= segments; ++s) {
            const float angle = 2.0f * Pi * float(s % segments) / float(segments);
            const glm::vec3 radial(std::cos(angle), std::sin(angle), 0.0f);
            std::vector<int> ring;
            for (const auto& [point, normal] : profile)
                ring.push_back(add(centre + radial * point.x + glm::vec3(0, 0, point.y),
                                   radial * normal.x + glm::vec3(0, 0, normal.y),
                                   glm::vec2(float(s) / float(segments), point.y)));
            if (!previous.empty())
                for (std::size_t i = 0; i + 1 < ring.size(); ++i)
                    quad(previous[i], ring[i], ring[i + 1], previous[i + 1]);
            previous = ring;
        }
    }

    // A closed cylinder along Z.
    void cylinder(float z0, float z1, float radius, int segments = 16)
    {
        revolve({{{0.0f, z0}, {0, -1}}, {{radius, z0}, {0, -1}}, {{radius, z0}, {1, 0}}, {{radius, z1}, {1, 0}},
                 {{radius, z1}, {0, 1}}, {{0.0f, z1}, {0, 1}}},
                segments);
    }

    // A cone along Z from its base at z0 to its tip at z1.
    void cone(float z0, float z1, float radius, int segments = 24)
    {
        const glm::vec2 slope = glm::normalize(glm::vec2(z1 - z0, radius));
        revolve({{{0.0f, z0}, {0, -1}}, {{radius, z0}, {0, -1}}, {{radius, z0}, slope}, {{0.0f, z1}, slope}},
                segments);
    }

    void sphere(const glm::vec3& centre, float radius, int rings = 12, int segments = 24)
    {
        std::vector<std::pair<glm::vec2, glm::vec2>> profile;
        for (int r = 0; r <= rings; ++r) {
            const float polar = Pi * float(r) / float(rings);
            const glm::vec2 normal(std::sin(polar), -std::cos(polar));
            profile.push_back({normal * radius, normal});
        }
        revolve(profile, segments, centre);
    }

    // An axis-aligned box.
    void box(const glm::vec3& centre, const glm::vec3& half)
    {
        for (int axis = 0; axis < 3; ++axis) {
            for (float side : {-1.0f, 1.0f}) {
                glm::vec3 n(0.0f);
                n[axis] = side;
                glm::vec3 u(0.0f);
                u[(axis + 1) % 3] = 1.0f;
                glm::vec3 v(0.0f);
                v[(axis + 2) % 3] = 1.0f;
                if (side < 0.0f)
                    std::swap(u, v);
                const glm::vec3 c = centre + n * half;
                const glm::vec3 du = u * half;
                const glm::vec3 dv = v * half;
                quad(add(c - du - dv, n), add(c + du - dv, n), add(c + du + dv, n), add(c - du + dv, n));
            }
        }
    }

    // A ring of the given radius about Z with a round tube.
    void torus(float radius, float tube, int segments = 96, int sides = 12)
    {
        std::vector<std::pair<glm::vec2, glm::vec2>> profile;
        for (int s = 0; s <= sides; ++s) {
            const float angle = 2.0f * Pi * float(s % sides) / float(sides);
            const glm::vec2 normal(std::cos(angle), std::sin(angle));
            profile.push_back({glm::vec2(radius, 0.0f) + normal * tube, normal});
        }
        revolve(profile, segments);
    }

    // A flat four-cornered patch in the XY plane, seen from both sides.
    void patch(const std::array<glm::vec2, 4>& corners)
    {
        for (float side : {1.0f, -1.0f}) {
            const glm::vec3 n(0.0f, 0.0f, side);
            std::array<int, 4> ids{};
            for (int i = 0; i < 4; ++i)
                ids[std::size_t(i)] = add(glm::vec3(corners[std::size_t(i)], 0.0f), n);
            if (side > 0.0f)
                quad(ids[0], ids[1], ids[2], ids[3]);
            else
                quad(ids[0], ids[3], ids[2], ids[1]);
        }
    }

    std::string ply(const std::string& comment) const
    {
        std::string text = fmt::format("ply\nformat ascii 1.0\ncomment {}\n", comment);
        text += fmt::format("element vertex {}\n", mVertices.size());
        text += "property float x\nproperty float y\nproperty float z\nproperty float nx\nproperty float ny\n"
                "property float nz\nproperty float u\nproperty float v\n";
        text += fmt::format("element face {}\n", mTriangles.size());
        text += "property list uchar int vertex_indices\nend_header\n";
        for (const Vertex& v : mVertices)
            text += fmt::format("{} {} {} {} {} {} {} {}\n", number(v.position.x), number(v.position.y),
                                number(v.position.z), number(v.normal.x), number(v.normal.y), number(v.normal.z),
                                number(v.uv.x), number(v.uv.y));
        for (const auto& t : mTriangles)
            text += fmt::format("3 {} {} {}\n", t[0], t[1], t[2]);
        return text;
    }

private:
    // No negative zero in the text: the same file on every machine.
    static std::string number(float value)
    {
        const float rounded = std::round(value * 1e5f) / 1e5f;
        return fmt::format("{:.5g}", rounded == 0.0f ? 0.0f : rounded);
    }

    std::vector<Vertex> mVertices;
    std::vector<std::array<int, 3>> mTriangles;
};

// Handle sizes in gizmo units.
constexpr float ShaftRadius = 0.06f;
constexpr float TipRadius = 0.25f;
constexpr float PickRadius = 0.35f;
constexpr float ArcRadius = 4.0f;
constexpr float LargeArcRadius = 7.5f;
constexpr float ArcTube = 0.05f;
constexpr float ArcPickTube = 0.3f;

struct MeshAsset {
    const char* name;
    const char* file;
    std::function<void(MeshText&)> build;
};

const std::vector<MeshAsset>& meshAssets()
{
    static const std::vector<MeshAsset> assets = {
        {"GizmoHandler_centerMesh", "center.ply", [](MeshText& m) { m.sphere(glm::vec3(0.0f), 0.35f); }},
        {"GizmoHandler_centerCapsuleMesh", "centerCapsule.ply", [](MeshText& m) { m.sphere(glm::vec3(0.0f), 0.7f, 8, 12); }},
        // The full arrow, from the centre out to 5.2 units.
        {"GizmoHandler_arrowMesh", "arrow.ply",
         [](MeshText& m) {
             m.cylinder(0.0f, 4.2f, ShaftRadius);
             m.cone(4.2f, 5.2f, TipRadius);
         }},
        {"GizmoHandler_arrowCapsuleMesh", "arrowCapsule.ply", [](MeshText& m) { m.cylinder(0.7f, 5.3f, PickRadius, 12); }},
        // The arrow beyond a scale handle: placed 3.1 units out, its tip also at 5.2.
        {"GizmoHandler_moveArrowMesh", "moveArrow.ply",
         [](MeshText& m) {
             m.cylinder(0.0f, 1.1f, ShaftRadius);
             m.cone(1.1f, 2.1f, TipRadius);
         }},
        {"GizmoHandler_moveArrowCapsuleMesh", "moveArrowCapsule.ply",
         [](MeshText& m) { m.cylinder(0.0f, 2.2f, PickRadius, 12); }},
        // The scale handle below an arrow: a shaft to a cube at 2.75 units.
        {"GizmoHandler_scaleArrowMesh", "scaleArrow.ply",
         [](MeshText& m) {
             m.cylinder(0.0f, 2.6f, ShaftRadius);
             m.box(glm::vec3(0.0f, 0.0f, 2.75f), glm::vec3(0.15f));
         }},
        {"GizmoHandler_scaleArrowCapsuleMesh", "scaleArrowCapsule.ply",
         [](MeshText& m) { m.cylinder(0.7f, 3.0f, PickRadius, 12); }},
        // The scale handle alone on its axis: the full length with the cube at 5 units.
        {"GizmoHandler_longScaleArrowMesh", "longScaleArrow.ply",
         [](MeshText& m) {
             m.cylinder(0.0f, 4.83f, ShaftRadius);
             m.box(glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(0.17f));
         }},
        {"GizmoHandler_longScaleArrowCapsuleMesh", "longScaleArrowCapsule.ply",
         [](MeshText& m) { m.cylinder(0.7f, 5.3f, PickRadius, 12); }},
        {"GizmoHandler_rotationArcMesh", "rotationArc.ply", [](MeshText& m) { m.torus(ArcRadius, ArcTube); }},
        {"GizmoHandler_rotationArcCapsuleMesh", "rotationArcCapsule.ply",
         [](MeshText& m) { m.torus(ArcRadius, ArcPickTube, 48, 8); }},
        {"GizmoHandler_rotationArcMeshLarge", "rotationArcLarge.ply",
         [](MeshText& m) { m.torus(LargeArcRadius, ArcTube, 128, 12); }},
        // A square between the two axes of its plane.
        {"GizmoHandler_movePlaneMesh", "movePlane.ply",
         [](MeshText& m) {
             m.patch({glm::vec2(0.8f, 0.8f), glm::vec2(1.6f, 0.8f), glm::vec2(1.6f, 1.6f), glm::vec2(0.8f, 1.6f)});
         }},
        // A band joining the two scale cubes of its plane.
        {"GizmoHandler_scalePlaneMesh", "scalePlane.ply",
         [](MeshText& m) {
             m.patch({glm::vec2(2.4f, 0.0f), glm::vec2(2.9f, 0.0f), glm::vec2(0.0f, 2.9f), glm::vec2(0.0f, 2.4f)});
         }},
    };
    return assets;
}

// Four 8-bit channels, rows from the bottom, each pixel given by a function of its centre in
// -1..1.
class GeneratedImage : public Image {
public:
    using Colour = std::array<float, 4>;

    GeneratedImage(int size, const std::function<Colour(float, float)>& colourAt)
    {
        const std::uint32_t bytes = std::uint32_t(size) * std::uint32_t(size) * 4u;
        auto block = std::make_unique<std::byte[]>(bytes);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float u = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f;
                const float v = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
                const Colour c = colourAt(u, v);
                for (int k = 0; k < 4; ++k)
                    block[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4u + std::size_t(k)] =
                        std::byte(std::uint8_t(std::lround(std::clamp(c[std::size_t(k)], 0.0f, 1.0f) * 255.0f)));
            }
        assign(std::uint32_t(size), std::uint32_t(size), 1, RenderImageTypeEnum::Image2d,
               RenderImageFormatEnum::R8G8B8A8Unorm, 4, std::move(block), bytes);
    }

    std::string dds() const
    {
        std::ostringstream stream;
        save(stream, true);
        return stream.str();
    }
};

// The shading sphere of the handles: a texel of 0.5 leaves the handle's colour as it is (the
// pass doubles it), lit from the upper left with a soft highlight.
GeneratedImage::Colour matcapAt(float u, float v)
{
    const float r2 = u * u + v * v;
    const glm::vec3 n = r2 < 1.0f ? glm::vec3(u, v, std::sqrt(1.0f - r2)) : glm::normalize(glm::vec3(u, v, 0.0f));
    const float diffuse = std::max(0.0f, glm::dot(n, glm::normalize(glm::vec3(-0.4f, 0.5f, 0.77f))));
    const float highlight = std::pow(std::max(0.0f, glm::dot(n, glm::normalize(glm::vec3(-0.3f, 0.4f, 0.87f)))), 24.0f);
    const float value = 0.2f + 0.35f * diffuse + 0.3f * highlight;
    return {value, value, value, 1.0f};
}

// The dial's ring: a light translucent band with a tick every 15 degrees.
GeneratedImage::Colour dialerBaseAt(float u, float v)
{
    const float r = std::sqrt(u * u + v * v);
    if (r < 0.78f || r > 0.98f)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const float degrees = std::atan2(v, u) * 180.0f / Pi;
    const float fromTick = std::abs(std::remainder(degrees, 15.0f));
    if (r > 0.88f && fromTick < 1.2f)
        return {1.0f, 1.0f, 1.0f, 0.9f};
    return {0.9f, 0.9f, 0.92f, 0.35f};
}

// The dial's fill: the same band in a warm colour, revealed by the turned share.
GeneratedImage::Colour dialerFillAt(float u, float v)
{
    const float r = std::sqrt(u * u + v * v);
    if (r < 0.78f || r > 0.98f)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    return {1.0f, 0.72f, 0.18f, 0.75f};
}

struct ImageAsset {
    const char* name;
    const char* file;
    int size;
    GeneratedImage::Colour (*colourAt)(float, float);
};

const std::array<ImageAsset, 3>& imageAssets()
{
    static const std::array<ImageAsset, 3> assets = {{
        {"GizmoHandler_gizmoTexture", "gizmoMatcap.dds", 64, &matcapAt},
        {"GizmoHandler_dialerBaseTexture", "dialerBase.dds", 128, &dialerBaseAt},
        {"GizmoHandler_dialerFillTexture", "dialerFill.dds", 128, &dialerFillAt},
    }};
    return assets;
}

constexpr char Folder[] = "gizmo/handles/";

} // namespace

std::map<std::string, std::string> files()
{
    std::map<std::string, std::string> out;
    for (const MeshAsset& asset : meshAssets()) {
        MeshText mesh;
        asset.build(mesh);
        out.emplace(std::string(Folder) + asset.file, mesh.ply(std::string("gizmo handle ") + asset.name));
    }
    for (const ImageAsset& asset : imageAssets())
        out.emplace(std::string(Folder) + asset.file, GeneratedImage(asset.size, asset.colourAt).dds());
    return out;
}

// The path of an asset in the catalogue, appended in place (GCC 12 misreads the chained form as an
// out-of-bounds copy).
std::string cataloguePath(const char* file)
{
    std::string path = "assets/";
    path.append(Folder);
    path.append(file);
    return path;
}

std::map<std::string, std::string> meshCatalogue()
{
    std::map<std::string, std::string> out;
    for (const MeshAsset& asset : meshAssets())
        out.emplace(asset.name, cataloguePath(asset.file));
    return out;
}

std::map<std::string, std::string> imageCatalogue()
{
    std::map<std::string, std::string> out;
    for (const ImageAsset& asset : imageAssets())
        out.emplace(asset.name, cataloguePath(asset.file));
    return out;
}

} // namespace tarn::_3d::gizmoHandlerAssets
