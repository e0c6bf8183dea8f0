#pragma once

// Solids for the end-to-end slices, as indexed triangle meshes (which the mesh writers and the
// mesh tests' changes take) and as mesh graphs.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "EndToEndSlice.h"
#include "mesh/io/TestMesh.h"

namespace tarn::slicer::endtoend {

using tarn::test::TestMesh;

// The mesh graph of the triangles, every vertex in order.
inline std::unique_ptr<Graph> graphOf(const TestMesh& mesh)
{
    auto graph = std::make_unique<Graph>();
    std::vector<tarn::VertexHandle> vertices;
    for (const glm::vec3& p : mesh.vertices)
        vertices.push_back(graph->add_vertex(p));
    for (const auto& t : mesh.triangles)
        graph->add_face(vertices[t[0]], vertices[t[1]], vertices[t[2]]);
    return graph;
}

// A closed mesh built face by face: each point is one vertex, and each face is given with the
// direction it faces, so that its triangles run counter-clockwise seen from outside.
class FacedMesh {
public:
    unsigned int at(const glm::vec3& p)
    {
        const auto key = std::make_tuple(p.x, p.y, p.z);
        const auto found = mVertices.find(key);
        if (found != mVertices.end())
            return found->second;
        mMesh.vertices.push_back(p);
        return mVertices[key] = static_cast<unsigned int>(mMesh.vertices.size() - 1);
    }
    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 facing)
    {
        if (glm::dot(glm::cross(b - a, c - a), facing) < 0.0f)
            std::swap(b, c);
        mMesh.triangles.push_back({at(a), at(b), at(c)});
    }
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 facing)
    {
        if (glm::dot(glm::cross(b - a, c - a), facing) < 0.0f)
            std::swap(b, d);
        mMesh.triangles.push_back({at(a), at(b), at(c)});
        mMesh.triangles.push_back({at(a), at(c), at(d)});
    }
    const TestMesh& mesh() const { return mMesh; }

private:
    TestMesh mMesh;
    std::map<std::tuple<float, float, float>, unsigned int> mVertices;
};

// An open box in one closed mesh: `side` mm square outside, walls `wall` mm thick, a floor `floor` mm
// thick, `height` mm high, from x and z 0, standing on y 0 (y up). Every quad is given with the
// direction it faces, so that its triangles run counter-clockwise seen from outside.
inline TestMesh openBox(float side, float wall, float floor, float height)
{
    FacedMesh faces;
    const auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 facing) {
        faces.quad(a, b, c, d, facing);
    };
    const float lo = wall;
    const float hi = side - wall;
    // The corners of the outside and of the inside, counter-clockwise seen from above (+y).
    const std::vector<glm::vec2> outside{{0, 0}, {0, side}, {side, side}, {side, 0}};
    const std::vector<glm::vec2> inside{{lo, lo}, {lo, hi}, {hi, hi}, {hi, lo}};
    const auto point = [](glm::vec2 p, float y) { return glm::vec3(p.x, y, p.y); };
    quad(point(outside[0], 0), point(outside[1], 0), point(outside[2], 0), point(outside[3], 0), {0, -1, 0});
    quad(point(inside[0], floor), point(inside[1], floor), point(inside[2], floor), point(inside[3], floor), {0, 1, 0});
    const glm::vec2 centre(side / 2.0f);
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t n = (k + 1) % 4;
        const glm::vec2 middle = (outside[k] + outside[n]) / 2.0f;
        const glm::vec3 out(middle.x - centre.x, 0.0f, middle.y - centre.y);
        quad(point(outside[k], 0), point(outside[n], 0), point(outside[n], height), point(outside[k], height), out);
        quad(point(inside[k], floor), point(inside[n], floor), point(inside[n], height), point(inside[k], height), -out);
        quad(point(outside[k], height), point(outside[n], height), point(inside[n], height), point(inside[k], height),
             {0, 1, 0});
    }
    return faces.mesh();
}

// An arch in one closed mesh: two pillars `pillar` mm wide and `tunnel` mm high under a slab, the
// whole `width` mm wide, `height` mm high and `depth` mm deep, from x and z 0, standing on y 0 (y
// up). The slab's underside over the tunnel is a bridge.
inline TestMesh arch(float width, float pillar, float tunnel, float height, float depth)
{
    FacedMesh faces;
    // The cross-section (x, y), counter-clockwise, with the corners of the slab's underside on the
    // outer sides too, so that the end faces share every vertex of the side faces.
    const float inner = width - pillar;
    const std::vector<glm::vec2> profile{{0, 0}, {pillar, 0}, {pillar, tunnel}, {inner, tunnel}, {inner, 0},
                                         {width, 0}, {width, tunnel}, {width, height}, {0, height}, {0, tunnel}};
    const auto point = [](glm::vec2 p, float z) { return glm::vec3(p.x, p.y, z); };
    for (std::size_t k = 0; k < profile.size(); ++k) {
        const glm::vec2 a = profile[k];
        const glm::vec2 b = profile[(k + 1) % profile.size()];
        const glm::vec3 out(b.y - a.y, a.x - b.x, 0.0f);
        faces.quad(point(a, 0), point(b, 0), point(b, depth), point(a, depth), out);
    }
    for (const float z : {0.0f, depth}) {
        const glm::vec3 f(0.0f, 0.0f, z > 0.0f ? 1.0f : -1.0f);
        const auto p = [&](std::size_t k) { return point(profile[k], z); };
        faces.quad(p(0), p(1), p(2), p(9), f);
        faces.quad(p(4), p(5), p(6), p(3), f);
        for (std::size_t k : {9u, 2u, 3u, 6u})
            faces.triangle(p(8), p(k), p(k == 9u ? 2u : k == 2u ? 3u : k == 3u ? 6u : 7u), f);
    }
    return faces.mesh();
}

// A solid of revolution about the y axis (y up) in one closed mesh: the profile's points are
// (radius, height), in order round the solid's cross-section with the solid on their right, from a
// point on the axis back to one on it (those become single vertices); `segments` steps round.
inline TestMesh revolved(const std::vector<glm::vec2>& profile, unsigned int segments)
{
    TestMesh mesh;
    const float pi = 3.14159265f;
    std::vector<std::vector<unsigned int>> rings;
    for (const glm::vec2& p : profile) {
        std::vector<unsigned int>& ring = rings.emplace_back();
        for (unsigned int s = 0; s < (p.x > 0.0f ? segments : 1u); ++s) {
            const float angle = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
            mesh.vertices.emplace_back(p.x * std::cos(angle), p.y, p.x * std::sin(angle));
            ring.push_back(static_cast<unsigned int>(mesh.vertices.size() - 1));
        }
    }
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        // Outward: left of the step round the cross-section.
        const glm::vec2 step = profile[i + 1] - profile[i];
        const glm::vec2 outward(-step.y, step.x);
        for (unsigned int s = 0; s < segments; ++s) {
            const auto at = [&](std::size_t k, unsigned int t) { return rings[k][t % rings[k].size()]; };
            const float angle = 2.0f * pi * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
            const glm::vec3 facing(outward.x * std::cos(angle), outward.y, outward.x * std::sin(angle));
            std::vector<unsigned int> corners{at(i, s), at(i, s + 1), at(i + 1, s + 1), at(i + 1, s)};
            corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
            if (corners.size() > 1 && corners.back() == corners.front())
                corners.pop_back();
            for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
                std::array<unsigned int, 3> t{corners[0], corners[k], corners[k + 1]};
                const glm::vec3& a = mesh.vertices[t[0]];
                if (glm::dot(glm::cross(mesh.vertices[t[1]] - a, mesh.vertices[t[2]] - a), facing) < 0.0f)
                    std::swap(t[1], t[2]);
                mesh.triangles.push_back(t);
            }
        }
    }
    return mesh;
}

} // namespace tarn::slicer::endtoend
