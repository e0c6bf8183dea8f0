#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "mesh/MeshEdgePaths.h"
#include "mesh/MeshGraph.h"
#include "mesh/io/SvgReader.h"
#include "render/scene/Transform.h"

namespace tarn {

// Turns an SVG drawing into outlines (one closed polygon per SVG subpath, the start point of
// every segment, control points dropped) fitted into the square [-50, 50] with y up, and extrudes
// them into a solid in one of four ways. The outlines of an extrusion lie in front of the origin,
// which is the focus point the cutting rays are cast from: the near set at focusDistance, the far
// set at focusDistance + depth.
class SvgMeshLoader {
public:
    using Graph = MeshGraph<float>;
    using Outline = DynamicArray<glm::vec3>;
    using Outlines = DynamicArray<Outline>;
    // The new solid (owned by the caller), the far outlines and the near outlines.
    using Extrusion = std::tuple<std::unique_ptr<Graph>, Outlines, Outlines>;

    // Loads the file (see load); throws as load does.
    explicit SvgMeshLoader(const std::string& fileName);
    // Parses SVG text (see load); the buffer is only read.
    explicit SvgMeshLoader(char* text);

    // Replaces the outlines by those of the file or text. Throws std::runtime_error "Invalid SVG
    // data" for an unreadable file or text the reader rejects, leaving the outlines as they were.
    void load(const std::string& fileName);
    void load(char* text);
    // The outlines of a parsed drawing; throws "Invalid SVG data" for a null image.
    Outlines loadSvg(const SvgImage* image) const;

    const Outlines& outlines() const { return mOutlines; }

    // (value - min) / (max - min) * 100 - 50; the value itself when min equals max.
    float mapToDefaultRange(float min, float max, float value) const;
    void translateZ(Outlines& outlines, float dz) const;
    void scaleFromOrigin(Outlines& outlines, float factor) const;
    // Every point p becomes R p + t of the transform.
    void applyTransform(Outlines& outlines, const _3d::Transform<float>& transform) const;

    // The solid between two outline sets: a band between each pair (top[i] first), closed by fans
    // from each open end's first vertex. The fans are correct for outlines that are star-shaped
    // around their first point; an outline inside another (the hole of a letter) becomes a solid
    // of its own rather than a hole. Sets of different sizes are reported and paired as far as the
    // smaller goes; outlines of different lengths within a pair throw std::invalid_argument.
    std::unique_ptr<Graph> createSolid(const Outlines& bottom, const Outlines& top) const;
    // Adds a fan from the start of each path's first halfedge over its other halfedges.
    void fanFill(Graph* graph, const MeshEdgePaths<float>& paths) const;

    // The far set is the near set moved by depth along -z.
    Extrusion createLinearExtrudedMesh(float depth, float focusDistance, _3d::Transform<float> transform) const;
    // The far set is the central projection of the near set from the origin. The projection, the
    // cylindrical and the spherical forms throw std::invalid_argument unless the focus distance is
    // positive.
    Extrusion createProjectionExtrudedMesh(float depth, float focusDistance, _3d::Transform<float> transform) const;
    // The near set wrapped round the cylinder of radius focusDistance about the y axis.
    Extrusion createCylindricalExtrudedMesh(float depth, float focusDistance, _3d::Transform<float> transform) const;
    // The near set wrapped onto the sphere of radius focusDistance about the origin.
    Extrusion createSphericalExtrudedMesh(float depth, float focusDistance, _3d::Transform<float> transform) const;

private:
    Outlines transformedOutlines(const _3d::Transform<float>& transform) const;
    Extrusion extrusion(Outlines near, Outlines far) const;
    // Wraps every point of the transformed outlines by the function (the near set) and pushes a
    // copy away from the origin by depth (the far set).
    Extrusion wrappedExtrusion(float depth, float focusDistance, const _3d::Transform<float>& transform,
                               const std::function<glm::vec3(const glm::vec3&)>& wrap) const;

    Outlines mOutlines;
};

} // namespace tarn
