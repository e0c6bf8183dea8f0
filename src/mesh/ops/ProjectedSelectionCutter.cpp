#include "mesh/ops/ProjectedSelectionCutter.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "core/Assert.h"
#include "geometry/Invalid.h"
#include "mesh/MeshOperations.h"

namespace tarn {

namespace {

// Determinants of the Moeller-Trumbore test this close to zero count as a line parallel to the face.
constexpr float cutterParallelLimit = 1e-6f;
// A crossing must lie inside its edge by more than this (product of the distances to the ends).
constexpr double cutterInsideEdge = -1e-8;

int cutterSign(float value)
{
    return (value > 0.0f) - (value < 0.0f);
}

// Whether the cross product of a and b is too small to give a direction, relative to their lengths.
bool cutterDegenerate(const glm::vec3& n, const glm::vec3& a, const glm::vec3& b)
{
    const float length = glm::length(n);
    return !(length > 1e-6f * glm::length(a) * glm::length(b)) || !std::isfinite(length);
}

} // namespace

ProjectedSelectionCutter::ProjectedSelectionCutter(Graph* graph, const _3d::Transform<float>& transform)
    : mesh(graph)
    , poAbs(&transform)
    , patch(graph)
{
}

glm::vec3 ProjectedSelectionCutter::worldPoint(VertexHandle vertex) const
{
    return poAbs->apply(mesh->point(vertex));
}

std::vector<HalfedgeHandle> ProjectedSelectionCutter::outgoing(VertexHandle vertex) const
{
    std::vector<HalfedgeHandle> result;
    const HalfedgeHandle first = mesh->halfedge_handle(vertex);
    if (!first.is_valid())
        return result;
    // A manifold vertex comes round after its valence; the bound keeps a broken mesh from looping.
    const size_t bound = mesh->n_halfedges();
    HalfedgeHandle halfedge = first;
    do {
        result.push_back(halfedge);
        halfedge = mesh->next_halfedge_handle(mesh->opposite_halfedge_handle(halfedge));
    } while (halfedge != first && result.size() <= bound);
    return result;
}

bool ProjectedSelectionCutter::cutSelection(const std::vector<Ray>& loop, bool inverse)
{
    rays = loop;
    rayIdxOfVertex.clear();
    patch.clear();
    if (!TARN_ASSERT(rays.size() >= 3, "a selection outline needs at least three rays")) {
        cutFailed = true;
        return false;
    }
    mesh->request_vertex_status();
    mesh->request_edge_status();
    mesh->request_halfedge_status();
    mesh->request_face_status();

    createInsertions();

    bool complete = true;
    std::unordered_set<VertexHandle> pending;
    for (const auto& [vertex, ray] : rayIdxOfVertex)
        pending.insert(vertex);
    std::unordered_set<VertexHandle> visited;
    while (!pending.empty()) {
        const VertexHandle start = *pending.begin();
        visited.clear();
        complete = walkFromStart(start, inverse, visited) && complete;
        for (const VertexHandle vertex : visited)
            pending.erase(vertex);
    }

    MeshOperations<float>::updateNormals(*mesh);
    mesh->garbage_collection(true, true, true);
    mesh->release_vertex_status();
    mesh->release_edge_status();
    mesh->release_halfedge_status();
    mesh->release_face_status();
    cutFailed = cutFailed || !complete;
    return complete;
}

bool ProjectedSelectionCutter::walkFromStart(VertexHandle start, bool inverse,
                                             std::unordered_set<VertexHandle>& visited)
{
    const int count = static_cast<int>(rays.size());
    // The side from the face the start's own halfedge (or the first after it with a face) bounds.
    glm::vec3 normal(0.0f);
    for (const HalfedgeHandle halfedge : outgoing(start)) {
        const FaceHandle face = mesh->face_handle(halfedge);
        if (face.is_valid()) {
            normal = mesh->calc_face_normal(face);
            break;
        }
    }
    const bool side = (glm::dot(normal, rays[rayIdxOfVertex.at(start)].direction) < 0.0f) != inverse;

    bool forward = true;
    bool recordedForward = true;
    bool retryLeft = true;
    bool firstOfLeg = true;
    VertexHandle v = start;
    // Every walk ends on an insertion vertex; a loop of legs that never reaches the start again
    // is stopped after visiting each insertion vertex a few times.
    const size_t maxWalks = 4 * rayIdxOfVertex.size() + 8;
    for (size_t walks = 0; walks < maxWalks; ++walks) {
        const int cur = rayIdxOfVertex.at(v);
        const int next = forward ? (cur + 1) % count : (cur + count - 1) % count;
        visited.insert(v);
        const VertexHandle r = walkAndCut(v, next, side);
        if (firstOfLeg) {
            recordedForward = !forward;
            firstOfLeg = false;
        }
        const auto arrived = r.is_valid() ? rayIdxOfVertex.find(r) : rayIdxOfVertex.end();
        if (r.is_valid() && arrived == rayIdxOfVertex.end())
            reportAssertion("!vh.is_valid() || rayIdxOfVertex.find(vh) != rayIdxOfVertex.end()");
        if (arrived == rayIdxOfVertex.end()) {
            if (!retryLeft)
                return false;
            retryLeft = false;
            forward = recordedForward;
            v = start;
            firstOfLeg = true;
            continue;
        }
        if (r == start)
            return true;
        if (arrived->second == cur) {
            // The cut came back to the ray it left (round a silhouette): turn round.
            forward = recordedForward;
            firstOfLeg = true;
        }
        v = r;
    }
    reportAssertion("walks < maxWalks", "the cut does not come back to its start");
    return false;
}

void ProjectedSelectionCutter::createInsertions()
{
    for (size_t i = 0; i < rays.size(); ++i) {
        const glm::vec3 origin = rays[i].origin;
        const glm::vec3 direction = rays[i].direction;
        const size_t faceCount = mesh->n_faces();
        for (size_t index = 0; index < faceCount; ++index) {
            const FaceHandle face(static_cast<int>(index));
            if (!isLive<float>(*mesh, face))
                continue;
            const auto corners = faceVertices(*mesh, face);
            const glm::vec3 a = worldPoint(corners[0]);
            const glm::vec3 b = worldPoint(corners[1]);
            const glm::vec3 c = worldPoint(corners[2]);

            // Moeller-Trumbore against the whole line: crossings behind the origin count, and the
            // inclusive bounds make a line through a face's border hit that face.
            const glm::vec3 e1 = b - a;
            const glm::vec3 e2 = c - a;
            const glm::vec3 p = glm::cross(direction, e2);
            const float det = glm::dot(e1, p);
            if (det > -cutterParallelLimit && det < cutterParallelLimit)
                continue;
            const float inv = 1.0f / det;
            const glm::vec3 s = origin - a;
            const float u = glm::dot(s, p) * inv;
            if (u < 0.0f || u > 1.0f)
                continue;
            const glm::vec3 q = glm::cross(s, e1);
            const float w = glm::dot(direction, q) * inv;
            if (w < 0.0f || u + w > 1.0f)
                continue;
            const float t = glm::dot(e2, q) * inv;
            const glm::vec3 hit = origin + t * direction;
            if (!isValid(hit))
                continue;

            const glm::vec3 local = poAbs->toLocal(hit);
            TARN_ASSERT_TEXT(isValid(local), "isValid(poAbs.toLocal(pt))", "");
            const VertexHandle vertex = mesh->add_vertex(local);
            mesh->split(face, vertex);
            rayIdxOfVertex[vertex] = static_cast<int>(i);
        }
    }
}

bool ProjectedSelectionCutter::planeOfRays(const Ray& ray0, const Ray& ray1, Plane3T<float>& plane) const
{
    const glm::vec3& d0 = ray0.direction;
    const glm::vec3& d1 = ray1.direction;
    const glm::vec3 span = ray1.origin - ray0.origin;
    // Rays that share their origin (a perspective outline cast from the eye) span their plane by
    // their directions, parallel rays by the step between their origins and one direction.
    const bool byDirections = glm::dot(d0, d1) > 1.0f;
    glm::vec3 n = byDirections ? glm::cross(d0, d1) : glm::cross(span, d0);
    if (byDirections ? cutterDegenerate(n, d0, d1) : cutterDegenerate(n, span, d0))
        n = byDirections ? glm::cross(span, d0) : glm::cross(d0, d1);
    const float length = glm::length(n);
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    plane.norm = n / length;
    plane.d = glm::dot(ray0.origin, plane.norm);
    return true;
}

VertexHandle ProjectedSelectionCutter::walkAndCut(VertexHandle vh, int next, bool side)
{
    // 1. The insertion vertices may be joined already.
    for (const HalfedgeHandle halfedge : outgoing(vh)) {
        const auto found = rayIdxOfVertex.find(mesh->to_vertex_handle(halfedge));
        if (found != rayIdxOfVertex.end() && found->second == next) {
            setBoundaryEdge(halfedge, side);
            return found->first;
        }
    }

    // 2. The plane that holds both rays.
    const auto own = rayIdxOfVertex.find(vh);
    if (!TARN_ASSERT_TEXT(own != rayIdxOfVertex.end(), "rayIdxOfVertex.count(vh)", ""))
        return VertexHandle();
    const int cur = own->second;
    Plane3T<float> plane;
    if (!planeOfRays(rays[cur], rays[next], plane)) {
        reportAssertion("isValid(plane.norm)", "the two rays span no plane");
        return VertexHandle();
    }

    // 3. The first edge across the triangles round vh that the plane crosses between the rays.
    HalfedgeHandle crossed;
    glm::vec3 crossing(Invalid<glm::vec3>);
    for (const HalfedgeHandle halfedge : outgoing(vh)) {
        if (!mesh->face_handle(halfedge).is_valid())
            continue;
        const HalfedgeHandle opposite = mesh->next_halfedge_handle(halfedge);
        crossing = findIntersectionWithHalfedgeBetweenRays(opposite, rays[cur], rays[next], plane);
        if (isValid(crossing)) {
            crossed = opposite;
            break;
        }
    }
    if (!TARN_ASSERT_TEXT(crossed.is_valid(), "isValid(isect)", ""))
        return VertexHandle();

    // 4. Split edge after edge along the plane until an insertion vertex is reached. Each step
    // splits an edge the plane crosses strictly inside; the bound stops a walk that rounding keeps
    // on crossing the same place.
    VertexHandle previous = vh;
    const size_t maxSteps = 2 * mesh->n_edges() + 8;
    for (size_t step = 0; step < maxSteps; ++step) {
        const glm::vec3 local = poAbs->toLocal(crossing);
        TARN_ASSERT_TEXT(isValid(local), "isValid(poAbs.toLocal(isect))", "");
        const VertexHandle w = mesh->add_vertex(local);
        mesh->split_copy(mesh->edge_handle(crossed), w);

        const HalfedgeHandle beh = mesh->find_halfedge(previous, w);
        if (!TARN_ASSERT_TEXT(beh.is_valid(), "beh.is_valid()", ""))
            return VertexHandle();
        setBoundaryEdge(beh, side);

        const HalfedgeHandle h1 = mesh->next_halfedge_handle(beh);
        const HalfedgeHandle beyond = mesh->opposite_halfedge_handle(h1);
        if (!mesh->face_handle(beyond).is_valid())
            return VertexHandle(); // the cut reached the border of the mesh
        const HalfedgeHandle z = mesh->next_halfedge_handle(beyond);
        const VertexHandle far = mesh->to_vertex_handle(z);
        const auto farRay = rayIdxOfVertex.find(far);
        if (farRay != rayIdxOfVertex.end() && (farRay->second == next || farRay->second == cur)) {
            const HalfedgeHandle beh2 = mesh->find_halfedge(w, far);
            if (TARN_ASSERT_TEXT(beh2.is_valid(), "beh2.is_valid()", ""))
                setBoundaryEdge(beh2, side);
            return far;
        }

        crossed = mesh->next_halfedge_handle(z);
        crossing = findIntersectionWithHalfedge(crossed, plane);
        if (!isValid(crossing)) {
            crossed = mesh->prev_halfedge_handle(mesh->opposite_halfedge_handle(z));
            crossing = findIntersectionWithHalfedge(crossed, plane);
        }
        if (!TARN_ASSERT_TEXT(isValid(crossing), "isValid(isect)", ""))
            return VertexHandle();
        previous = w;
    }
    reportAssertion("step < maxSteps", "the cut keeps crossing the same edges");
    return VertexHandle();
}

void ProjectedSelectionCutter::setBoundaryEdge(HalfedgeHandle he, bool side)
{
    if (!TARN_ASSERT(he.is_valid(), ""))
        return;
    if (!side)
        he = mesh->opposite_halfedge_handle(he);
    TARN_ASSERT(boundaryHalfedges.count(he) == 0, "");
    boundaryHalfedges.insert(he);
}

glm::vec3 ProjectedSelectionCutter::findIntersectionWithHalfedge(HalfedgeHandle he, const Plane3T<float>& plane) const
{
    const bool usable = TARN_ASSERT_TEXT(he.is_valid(), "heh.is_valid()", "");
    TARN_ASSERT(!std::isnan(plane.d), "");
    TARN_ASSERT(isValid(plane.norm), "");
    if (!usable)
        return Invalid<glm::vec3>;

    const glm::vec3 p0 = worldPoint(mesh->from_vertex_handle(he));
    const glm::vec3 p1 = worldPoint(mesh->to_vertex_handle(he));
    const float length = glm::length(p1 - p0);
    if (!(length > 0.0f))
        return Invalid<glm::vec3>;
    const glm::vec3 u = (p1 - p0) / length;
    const float den = glm::dot(plane.norm, u);
    if (den == 0.0f)
        return Invalid<glm::vec3>;
    const float t = glm::dot(plane.d * plane.norm - p0, plane.norm) / den;
    const glm::vec3 x = p0 + t * u;
    const float inside = glm::dot(x - p0, x - p1);
    if (isValid(x) && static_cast<double>(inside) < cutterInsideEdge)
        return x;
    return Invalid<glm::vec3>;
}

glm::vec3 ProjectedSelectionCutter::findIntersectionWithHalfedgeBetweenRays(HalfedgeHandle he, const Ray& ray0,
                                                                            const Ray& ray1,
                                                                            const Plane3T<float>& plane) const
{
    const glm::vec3 x = findIntersectionWithHalfedge(he, plane);
    if (!isValid(x))
        return x;
    const int s0 = cutterSign(glm::dot(glm::cross(x - ray0.origin, ray0.direction), plane.norm));
    const int s1 = cutterSign(glm::dot(glm::cross(x - ray1.origin, ray1.direction), plane.norm));
    return s0 != s1 ? x : Invalid<glm::vec3>;
}

bool ProjectedSelectionCutter::createPatch()
{
    bool leaked = false;
    patch = MeshPatch<float>::createFromEdges(mesh, boundaryHalfedges, &leaked);
    if (cutFailed || leaked) {
        patch.clear();
        return false;
    }
    return true;
}

} // namespace tarn
