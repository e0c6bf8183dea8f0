/*
 * Turns parsed SVG paths into polygons scaled to a common square and builds solids between a near
 * and a far copy of them. Loading fills the stored outlines; each extrusion then works on a
 * transformed copy, so one loaded drawing can be extruded repeatedly with different settings. The
 * four forms differ only in how they place the near and far sets, and all end in the same
 * construction: side bands first, then fans over the open ends. Near and far outlines must keep
 * the same order and point counts, which copying one from the other ensures.
 */
#include "mesh/io/SvgMeshLoader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "core/Assert.h"
#include "mesh/MeshOperations.h"
#include "mesh/Prism.h"

namespace tarn {

namespace {

// Half the side of the square the outlines are fitted into.
constexpr float svgMeshHalfRange = 50.0f;

void svgMeshCheckFocus(float focusDistance)
{
    // The negated comparison also refuses NaN. Zero must not get through, because the callers
    // divide by this distance.
    if (!(focusDistance > 0.0f) || !std::isfinite(focusDistance))
        throw std::invalid_argument("The focus distance of an SVG extrusion must be positive, got "
                                    + std::to_string(focusDistance));
}

} // namespace

SvgMeshLoader::SvgMeshLoader(const std::string& fileName)
{
    load(fileName);
}

SvgMeshLoader::SvgMeshLoader(char* text)
{
    load(text);
}

void SvgMeshLoader::load(const std::string& fileName)
{
    const std::unique_ptr<SvgImage> image = SvgReader::parseFile(fileName);
    // The member is assigned only after loadSvg has returned, so an exception leaves the earlier
    // outlines in place.
    mOutlines = loadSvg(image.get());
}

void SvgMeshLoader::load(char* text)
{
    // Null text becomes a null image, which loadSvg reports in the same way as text that cannot be
    // parsed.
    const std::unique_ptr<SvgImage> image = text ? SvgReader::parse(std::string_view(text)) : nullptr;
    mOutlines = loadSvg(image.get());
}

SvgMeshLoader::Outlines SvgMeshLoader::loadSvg(const SvgImage* image) const
{
    if (!image)
        throw std::runtime_error("Invalid SVG data");
    Outlines outlines;
    // The box starts inverted so that the first point sets both corners. If there are no points it
    // stays inverted, which does not matter because the mapping loop then has nothing to move.
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (const SvgShape& shape : image->shapes)
        for (const SvgPath& path : shape.paths) {
            // The outline is added before the length test, so a path that is too short still
            // leaves an empty one and outlines correspond one to one with paths.
            Outline& outline = outlines.emplace_back();
            const size_t count = path.points.size();
            if (count < 2)
                continue;
            // The start point of every segment; SVG's y axis points down.
            for (size_t i = 0; i + 1 < count; i += 3) {
                const glm::vec3 point(path.points[i].x, -path.points[i].y, 0.0f);
                outline.push_back(point);
                low = glm::min(low, glm::vec2(point));
                high = glm::max(high, glm::vec2(point));
            }
        }

    // The square round the drawing's box, centred on it.
    const glm::vec2 half = (high - low) * 0.5f;
    const glm::vec2 centre = (high + low) * 0.5f;
    glm::vec2 rangeLow = low, rangeHigh = high;
    // The shorter side is widened to the longer one, so both axes get the same scale. A drawing of
    // 200 by 100 keeps its x range and has y widened to 200; it ends up spanning -50 to 50 in x
    // and -25 to 25 in y.
    if (half.y > half.x) {
        rangeLow.x = centre.x - half.y;
        rangeHigh.x = centre.x + half.y;
    } else {
        rangeLow.y = centre.y - half.x;
        rangeHigh.y = centre.y + half.x;
    }
    for (Outline& outline : outlines)
        for (glm::vec3& point : outline) {
            point.x = mapToDefaultRange(rangeLow.x, rangeHigh.x, point.x);
            point.y = mapToDefaultRange(rangeLow.y, rangeHigh.y, point.y);
        }
    return outlines;
}

float SvgMeshLoader::mapToDefaultRange(float min, float max, float value) const
{
    // Avoids dividing by zero when the drawing has no extent. Otherwise, with a range of 0 to 200,
    // the value 50 becomes 0.25 * 100 - 50 = -25.
    if (min == max)
        return value;
    return (value - min) / (max - min) * 2.0f * svgMeshHalfRange - svgMeshHalfRange;
}

void SvgMeshLoader::translateZ(Outlines& outlines, float dz) const
{
    for (Outline& outline : outlines)
        for (glm::vec3& point : outline)
            point.z += dz;
}

void SvgMeshLoader::scaleFromOrigin(Outlines& outlines, float factor) const
{
    // All three coordinates are scaled, z included, so the result depends on whether a set is
    // moved along z before or after this call.
    for (Outline& outline : outlines)
        for (glm::vec3& point : outline)
            point *= factor;
}

void SvgMeshLoader::applyTransform(Outlines& outlines, const _3d::Transform<float>& transform) const
{
    for (Outline& outline : outlines)
        for (glm::vec3& point : outline)
            point = transform.apply(point);
}

std::unique_ptr<SvgMeshLoader::Graph> SvgMeshLoader::createSolid(const Outlines& bottom, const Outlines& top) const
{
    auto graph = std::make_unique<Graph>();
    graph->request_face_normals();
    graph->request_vertex_normals();
    TARN_ASSERT(bottom.size() == top.size(), "");
    // Limits the loop to indices that exist in both sets.
    const size_t pairs = std::min(bottom.size(), top.size());
    for (size_t i = 0; i < pairs; ++i)
        Prism<float>::prism(*graph, top[i], bottom[i]);
    MeshOperations<float>::updateNormals(*graph);
    // The bands must all be in place first: the open ends to be filled are found as the boundary
    // loops of the mesh built so far.
    fanFill(graph.get(), MeshEdgePaths<float>::makeBoundaryEdgeLoops(*graph));
    // Repeated because the fans have added faces and changed the surroundings of the rim vertices.
    MeshOperations<float>::updateNormals(*graph);
    return graph;
}

void SvgMeshLoader::fanFill(Graph* graph, const MeshEdgePaths<float>& paths) const
{
    if (!graph)
        return;
    for (const MeshEdgePath<float>& path : paths) {
        // Fewer than three edges enclose no triangle. The test also has to precede front and prev,
        // which are not valid on an empty path.
        if (path.size() < 3)
            continue;
        const VertexHandle apex = graph->from_vertex_handle(path.container().front());
        auto last = std::prev(path.end());
        // The first and last halfedges touch the apex and would give degenerate faces. A loop v0
        // to v4 yields (v0, v1, v2), (v0, v2, v3) and (v0, v3, v4): two faces fewer than edges.
        for (auto it = std::next(path.begin()); it != last; ++it)
            graph->add_face(apex, graph->from_vertex_handle(*it), graph->to_vertex_handle(*it));
    }
}

SvgMeshLoader::Outlines SvgMeshLoader::transformedOutlines(const _3d::Transform<float>& transform) const
{
    // Works on a copy, so transforms do not accumulate in the stored outlines.
    Outlines outlines = mOutlines;
    applyTransform(outlines, transform);
    return outlines;
}

SvgMeshLoader::Extrusion SvgMeshLoader::extrusion(Outlines near, Outlines far) const
{
    // The solid is built in a statement of its own because both sets are moved from in the next
    // one. Near serves as the bottom and far as the top.
    std::unique_ptr<Graph> solid = createSolid(near, far);
    return Extrusion(std::move(solid), std::move(far), std::move(near));
}

SvgMeshLoader::Extrusion SvgMeshLoader::createLinearExtrudedMesh(float depth, float focusDistance,
                                                                 _3d::Transform<float> transform) const
{
    Outlines near = transformedOutlines(transform);
    // Copied before near is moved, so each set gets its own shift: with depth 10 and focus
    // distance 100, z = 0 becomes -100 in near and -110 in far. Nothing is divided by the focus
    // distance, so it is not checked here.
    Outlines far = near;
    translateZ(far, -depth);
    translateZ(near, -focusDistance);
    translateZ(far, -focusDistance);
    return extrusion(std::move(near), std::move(far));
}

SvgMeshLoader::Extrusion SvgMeshLoader::createProjectionExtrudedMesh(float depth, float focusDistance,
                                                                     _3d::Transform<float> transform) const
{
    svgMeshCheckFocus(focusDistance);
    Outlines near = transformedOutlines(transform);
    Outlines far = near;
    if (!far.empty()) {
        // Scaling must come before the shift by depth, or the depth would be scaled too. With
        // depth 20 and focus distance 100 the factor is 1.2: the point (10, 0, 0) ends at (10, 0,
        // -100) in near and (12, 0, -120) in far, on one ray from the origin.
        scaleFromOrigin(far, (depth + focusDistance) / focusDistance);
        translateZ(far, -depth);
    }
    translateZ(near, -focusDistance);
    translateZ(far, -focusDistance);
    return extrusion(std::move(near), std::move(far));
}

SvgMeshLoader::Extrusion SvgMeshLoader::wrappedExtrusion(float depth, float focusDistance,
                                                         const _3d::Transform<float>& transform,
                                                         const std::function<glm::vec3(const glm::vec3&)>& wrap) const
{
    svgMeshCheckFocus(focusDistance);
    Outlines near = transformedOutlines(transform);
    for (Outline& outline : near)
        for (glm::vec3& point : outline)
            point = wrap(point);
    Outlines far = near;
    // The wrapped points already surround the origin, so scaling alone pushes them outward: with
    // depth 20 and focus distance 100 the factor 1.2 takes radius 100 to 120. On the cylinder, y
    // grows by the same factor.
    scaleFromOrigin(far, depth / focusDistance + 1.0f);
    return extrusion(std::move(near), std::move(far));
}

SvgMeshLoader::Extrusion SvgMeshLoader::createCylindricalExtrudedMesh(float depth, float focusDistance,
                                                                      _3d::Transform<float> transform) const
{
    return wrappedExtrusion(depth, focusDistance, transform, [&](const glm::vec3& point) {
        // x is taken as arc length, so widths are kept along the curve: x = 50 at radius 100 gives
        // 0.5 radians and lands near (47.9, y, -87.8). The point's own z is not used, and an
        // outline wider than the circumference would overlap itself.
        const float angle = point.x / focusDistance;
        return glm::vec3(focusDistance * std::sin(angle), point.y, -focusDistance * std::cos(angle));
    });
}

SvgMeshLoader::Extrusion SvgMeshLoader::createSphericalExtrudedMesh(float depth, float focusDistance,
                                                                    _3d::Transform<float> transform) const
{
    return wrappedExtrusion(depth, focusDistance, transform, [&](const glm::vec3& point) {
        // The two angles act as longitude and latitude, each an arc length divided by the radius.
        // The vector below has length 1 for any pair of them, so every point lies exactly one
        // focus distance from the origin. Widths shrink by cos(b) away from the equator.
        const float a = point.x / focusDistance;
        const float b = point.y / focusDistance;
        return focusDistance * glm::vec3(std::sin(a) * std::cos(b), std::sin(b), -std::cos(a) * std::cos(b));
    });
}

} // namespace tarn
