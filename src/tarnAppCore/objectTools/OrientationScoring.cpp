/*
 * Scores how well an object would stand with a given direction turned up, working on copied mesh
 * data. addMesh fills one record per mesh, prepare() derives adjacency, world areas and world
 * normals from it, and measure() then adds up three areas: faces in contact with the bed, faces
 * round local low points, and overhanging faces. The three share one contact plane per mesh,
 * placed from the result of minimaPoint, so that a bed face is not counted again as overhang or
 * minimum. calculateResultWeights comes last, because a weight has meaning only against the other
 * candidates.
 */
#include "tarnAppCore/objectTools/OrientationScoring.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "core/Assert.h"

namespace tarn::app {

namespace {

constexpr float OrientationPi = 3.14159265358979f;
// What the mesh patches allow for rounding when they compare heights and normals.
constexpr float OrientationTolerance = 1.1920929e-7f;

float planeHeight(const glm::vec3& normal, float offset, const glm::vec3& p)
{
    return glm::dot(normal, p) - offset;
}

// Decides in prepare() whether the stored normals can be taken over as they are. One element that
// is off by more than the tolerance is enough to say no.
bool nearIdentity(const glm::mat4& matrix)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if (std::fabs(matrix[column][row] - (column == row ? 1.0f : 0.0f)) > OrientationTolerance)
                return false;
    return true;
}

// Lists per vertex, packed: the entries of vertex v are [offsets[v], offsets[v + 1]).
template <typename Visit>
void packPerVertex(std::size_t vertexCount, std::vector<std::uint32_t>& offsets, std::vector<std::uint32_t>& entries,
                   Visit&& visitFaces)
{
    // Counts go one slot to the right, so that the running sum turns them into start offsets: two
    // entries for vertex 0 and one for vertex 1 take the array from [0, 2, 1] to [0, 2, 3].
    // `visitFaces` runs twice and must report the same pairs both times, or the second run would
    // write outside the slots counted by the first.
    offsets.assign(vertexCount + 1, 0);
    visitFaces([&](std::uint32_t vertex, std::uint32_t) { ++offsets[vertex + 1]; });
    for (std::size_t v = 0; v < vertexCount; ++v)
        offsets[v + 1] += offsets[v];
    entries.resize(offsets.back());
    // The write positions move on a copy, as readers take each vertex's range from `offsets`
    // afterwards.
    std::vector<std::uint32_t> next(offsets.begin(), offsets.end() - 1);
    visitFaces([&](std::uint32_t vertex, std::uint32_t entry) { entries[next[vertex]++] = entry; });
}

} // namespace

void OrientationScoring::addMesh(const MeshGraph<float>& graph, const glm::mat3& rotationAndScale,
                                 const glm::vec3& translation)
{
    Mesh& mesh = mMeshes.emplace_back();
    mesh.rotationAndScale = rotationAndScale;
    mesh.translation = translation;
    const glm::vec3* points = graph.points();
    // Deleted vertices are copied too, so that the corner indices taken from the graph stay valid
    // here; liveVertices tells which points count.
    mesh.points.assign(points, points + graph.n_vertices());
    for (auto vertex : graph.vertices())
        mesh.liveVertices.push_back(std::uint32_t(vertex.idx()));
    const bool normals = graph.has_face_normals();
    for (auto face : graph.faces()) {
        const auto corners = faceVertices(graph, face);
        mesh.faces.push_back({std::uint32_t(corners[0].idx()), std::uint32_t(corners[1].idx()),
                              std::uint32_t(corners[2].idx())});
        // Without stored normals a zero vector keeps this list parallel to `faces`. Its facing is
        // 0 in minimaFaces, so such a face is never marked there.
        mesh.normals.push_back(normals ? graph.normal(face) : glm::vec3(0.0f));
    }
    // The new mesh has no adjacency or world measures yet, so measure() has to refuse until
    // prepare() has run again.
    mPrepared = false;
}

std::size_t OrientationScoring::faceCount() const
{
    std::size_t count = 0;
    for (const Mesh& mesh : mMeshes)
        count += mesh.faces.size();
    return count;
}

void OrientationScoring::prepare()
{
    for (Mesh& mesh : mMeshes)
        prepare(mesh);
    mPrepared = true;
}

void OrientationScoring::prepare(Mesh& mesh)
{
    const std::size_t vertexCount = mesh.points.size();
    packPerVertex(vertexCount, mesh.faceOffsets, mesh.vertexFaces, [&](auto&& add) {
        for (std::uint32_t f = 0; f < mesh.faces.size(); ++f)
            for (std::uint32_t corner : mesh.faces[f])
                add(corner, f);
    });
    // Each corner's neighbours are the other two corners of each face round it.
    packPerVertex(vertexCount, mesh.neighbourOffsets, mesh.neighbours, [&](auto&& add) {
        for (const auto& face : mesh.faces)
            for (int i = 0; i < 3; ++i) {
                // An edge shared by two faces enters the same neighbour twice. This does no harm,
                // as minimaFaces only asks whether some neighbour lies lower.
                add(face[i], face[(i + 1) % 3]);
                add(face[i], face[(i + 2) % 3]);
            }
    });

    glm::mat4 matrix(mesh.rotationAndScale);
    matrix[3] = glm::vec4(mesh.translation, 1.0f);
    mesh.worldAreas.resize(mesh.faces.size());
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        glm::dvec3 corners[3];
        for (int i = 0; i < 3; ++i)
            corners[i] = glm::dvec3(glm::vec3(matrix * glm::vec4(mesh.points[mesh.faces[f][i]], 1.0f)));
        mesh.worldAreas[f] = 0.5 * glm::length(glm::cross(corners[1] - corners[0], corners[2] - corners[0]));
    }

    // With an identity placement the stored normals are kept bit for bit. Otherwise the inverse
    // transpose keeps them perpendicular to their faces under uneven scaling, and normalising
    // restores the unit length.
    const bool identity = nearIdentity(matrix);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(mesh.rotationAndScale));
    mesh.worldNormals.resize(mesh.normals.size());
    for (std::size_t f = 0; f < mesh.normals.size(); ++f)
        mesh.worldNormals[f] = identity ? mesh.normals[f] : glm::normalize(normalMatrix * mesh.normals[f]);
}

// dot(d, M * p) equals dot(transpose(M) * d, p), so the points of one mesh have the same order
// along the result as their placed counterparts have along `direction`. Heights can thus be
// compared without transforming each point.
glm::vec3 OrientationScoring::localDirection(const Mesh& mesh, const glm::vec3& direction)
{
    return glm::normalize(glm::transpose(mesh.rotationAndScale) * direction);
}

glm::vec3 OrientationScoring::minimaPoint(const glm::vec3& direction) const
{
    float best = std::numeric_limits<float>::max();
    glm::vec3 point(0.0f);
    for (const Mesh& mesh : mMeshes) {
        if (mesh.liveVertices.empty())
            continue;
        const glm::vec3 l = localDirection(mesh, direction);
        // The first of the lowest vertices along l.
        std::uint32_t lowest = mesh.liveVertices.front();
        float lowestValue = glm::dot(mesh.points[lowest], l);
        for (std::uint32_t vertex : mesh.liveVertices) {
            const float value = glm::dot(mesh.points[vertex], l);
            // Strictly less, so that of several equally low vertices the first in index order
            // stays.
            if (value < lowestValue) {
                lowest = vertex;
                lowestValue = value;
            }
        }
        if (lowestValue < best) {
            best = lowestValue;
            point = mesh.rotationAndScale * mesh.points[lowest] + mesh.translation;
        }
    }
    return point;
}

std::vector<std::uint8_t> OrientationScoring::contactFaces(const Mesh& mesh, const glm::vec3& normal, float offset)
{
    std::vector<std::uint8_t> contact(mesh.faces.size(), 0);
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        bool below = true;
        // A height that is no number does not count as at or above the plane.
        for (std::uint32_t corner : mesh.faces[f])
            if (planeHeight(normal, offset, mesh.points[corner]) >= 0.0f)
                below = false;
        contact[f] = below ? 1 : 0;
    }
    return contact;
}

std::vector<std::uint8_t> OrientationScoring::minimaFaces(const Mesh& mesh, const glm::vec3& normal, float offset)
{
    std::vector<std::uint8_t> marked(mesh.faces.size(), 0);
    for (std::uint32_t vertex : mesh.liveVertices) {
        const std::uint32_t firstFace = mesh.faceOffsets[vertex];
        const std::uint32_t endFace = mesh.faceOffsets[vertex + 1];
        // A vertex without faces has nothing to mark.
        if (firstFace == endFace)
            continue;
        const glm::vec3& p = mesh.points[vertex];
        // Vertices below the contact plane belong to the bed zone and are no separate minima.
        if (planeHeight(normal, offset, p) < 0.0f)
            continue;
        bool lowest = true;
        for (std::uint32_t n = mesh.neighbourOffsets[vertex]; n < mesh.neighbourOffsets[vertex + 1] && lowest; ++n)
            if (glm::dot(mesh.points[mesh.neighbours[n]] - p, normal) < -OrientationTolerance)
                lowest = false;
        if (!lowest)
            continue;
        for (std::uint32_t i = firstFace; i < endFace; ++i)
            marked[mesh.vertexFaces[i]] = 1;
    }
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        const float facing = glm::dot(normal, mesh.normals[f]);
        // The flat faces that point down count; none that does not point down does.
        if (facing + 1.0f < OrientationTolerance)
            marked[f] = 1;
        // Runs after the vertex pass on purpose: a low vertex marks all faces round it, including
        // side walls and upward ones, and these are taken out again here.
        if (facing >= -OrientationTolerance)
            marked[f] = 0;
    }
    return marked;
}

// Example with direction (0, 1, 0): the corners (0, 0, 0), (2, 0, 0), (0, 5, 2) project to (0, 0,
// 0), (2, 0, 0), (0, 0, 2); the cross product has length 4, so the face adds an area of 2, however
// steeply it rises.
float OrientationScoring::projectedArea(const Mesh& mesh, const std::vector<std::uint8_t>& marked,
                                        const std::vector<std::uint8_t>& contact, const glm::vec3& direction)
{
    const glm::dvec3 u(direction);
    double twiceArea = 0.0;
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        if (marked[f] == 0 || contact[f] != 0)
            continue;
        glm::dvec3 projected[3];
        for (int i = 0; i < 3; ++i) {
            const glm::dvec3 p(mesh.points[mesh.faces[f][i]]);
            projected[i] = p - glm::dot(p, u) * u;
        }
        twiceArea += glm::length(glm::cross(projected[1] - projected[0], projected[2] - projected[0]));
    }
    return static_cast<float>(0.5 * twiceArea);
}

OrientationScoring::ResultData OrientationScoring::measure(const glm::vec3& d, float angle) const
{
    ResultData result;
    if (!TARN_ASSERT(mPrepared || mMeshes.empty(), "the orientation scoring is measured before it is prepared"))
        return result;
    const glm::vec3 lowest = minimaPoint(d);
    const float lo = std::min(std::cos(angle), std::cos(OrientationPi));
    const float hi = std::max(std::cos(angle), std::cos(OrientationPi));
    for (const Mesh& mesh : mMeshes) {
        const glm::mat3& m = mesh.rotationAndScale;
        const glm::vec3 l = localDirection(mesh, d);
        // The contact plane lies 0.1 above the lowest point along l, in the mesh's own units.
        const float offset = glm::dot(l, glm::inverse(m) * (lowest - mesh.translation) + 0.1f * l);

        const std::vector<std::uint8_t> contact = contactFaces(mesh, l, offset);
        double bedArea = 0.0;
        for (std::size_t f = 0; f < mesh.faces.size(); ++f)
            if (contact[f] != 0)
                bedArea += mesh.worldAreas[f];
        result.bedArea += static_cast<float>(bedArea);

        result.minimaArea += projectedArea(mesh, minimaFaces(mesh, l, offset), contact, l);

        std::vector<std::uint8_t> overhang(mesh.faces.size(), 0);
        for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
            // A normal that is not a number fails both comparisons below, so its face is not
            // counted as overhang.
            const float cosine = glm::dot(d, mesh.worldNormals[f]);
            overhang[f] = lo <= cosine && cosine <= hi ? 1 : 0;
        }
        result.area += projectedArea(mesh, overhang, contact, l);
    }
    return result;
}

// Example: bed areas 0 and 50 have the spread 50, so their weights are 0 and 1 and they add 1 and
// 0 to the totals; more bed contact gives a lower, better total. The smallest value is not
// subtracted first, so a weight can exceed 1: areas 10 and 30 give 0.5 and 1.5. A measure that is
// equal for all records keeps its weight as it was.
void OrientationScoring::calculateResultWeights(DynamicArray<ResultData>& results)
{
    if (results.empty())
        return;
    float minArea = std::numeric_limits<float>::max(), maxArea = std::numeric_limits<float>::lowest();
    float minBed = minArea, maxBed = maxArea, minMinima = minArea, maxMinima = maxArea;
    for (const ResultData& r : results) {
        minArea = std::min(minArea, r.area);
        maxArea = std::max(maxArea, r.area);
        minBed = std::min(minBed, r.bedArea);
        maxBed = std::max(maxBed, r.bedArea);
        minMinima = std::min(minMinima, r.minimaArea);
        maxMinima = std::max(maxMinima, r.minimaArea);
    }
    const float areaSpread = maxArea - minArea;
    const float bedSpread = maxBed - minBed;
    const float minimaSpread = maxMinima - minMinima;
    for (ResultData& r : results) {
        if (bedSpread > 0.0f)
            r.bedAreaWeight = r.bedArea / bedSpread;
        if (areaSpread > 0.0f)
            r.areaWeight = r.area / areaSpread;
        if (minimaSpread > 0.0f)
            r.minimaAreaWeight = r.minimaArea / minimaSpread;
        r.weight = r.minimaAreaWeight + r.areaWeight + (1.0f - r.bedAreaWeight);
    }
}

} // namespace tarn::app
