#pragma once

#include <OpenMesh/Core/Utils/color_cast.hh>

#include <glm/vec3.hpp>

// OpenMesh's exporter also offers every colour as a four-component vector; the mesh graph's
// colours are glm vectors of three floats, which OpenMesh's generic cast cannot widen. These casts
// go through OpenMesh's own float colour conversions. Include this header (instead of ExporterT.hh
// directly) wherever a mesh graph is exported through OpenMesh's IO manager.
namespace OpenMesh {

template <glm::qualifier Q>
struct color_caster<Vec4uc, glm::vec<3, float, Q>> {
    using return_type = Vec4uc;
    static return_type cast(const glm::vec<3, float, Q>& c) { return color_caster<Vec4uc, Vec3f>::cast(Vec3f(c.x, c.y, c.z)); }
};

template <glm::qualifier Q>
struct color_caster<Vec4ui, glm::vec<3, float, Q>> {
    using return_type = Vec4ui;
    static return_type cast(const glm::vec<3, float, Q>& c)
    {
        return color_caster<Vec4ui, Vec4f>::cast(color_caster<Vec4f, Vec3f>::cast(Vec3f(c.x, c.y, c.z)));
    }
};

template <glm::qualifier Q>
struct color_caster<Vec4f, glm::vec<3, float, Q>> {
    using return_type = Vec4f;
    static return_type cast(const glm::vec<3, float, Q>& c) { return color_caster<Vec4f, Vec3f>::cast(Vec3f(c.x, c.y, c.z)); }
};

} // namespace OpenMesh

#include <OpenMesh/Core/IO/exporter/ExporterT.hh>
