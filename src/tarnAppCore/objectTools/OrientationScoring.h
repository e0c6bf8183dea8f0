#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "mesh/MeshGraph.h"

namespace tarn::app {

// The score of one object's candidate up-directions, worked out from flat copies of the object's
// meshes so that it can run on any thread: addMesh copies what the score needs of a graph (on the
// thread that owns it), prepare() builds the neighbourhoods once, and then minimaPoint and measure
// only read. Deleted and hidden elements are left out, as the graph's ranges leave them out.
class OrientationScoring {
public:
    // The score of one candidate for one object; lower weights are better.
    struct ResultData {
        float area = 0.0f;
        float bedArea = 0.0f;
        float minimaArea = 0.0f;
        float areaWeight = 0.0f;
        float bedAreaWeight = 0.0f;
        float minimaAreaWeight = 0.0f;
        float weight = 0.0f;
        std::uint64_t directionIndex = 0;
    };

    // Copies the live vertices and faces (corners and normals) of the graph, placed in the world by
    // the matrix and the translation (the model's absolute transform).
    void addMesh(const MeshGraph<float>& graph, const glm::mat3& rotationAndScale, const glm::vec3& translation);
    // The adjacency and the world measures of every mesh; once, after the last addMesh.
    void prepare();
    std::size_t meshCount() const { return mMeshes.size(); }
    std::size_t faceCount() const;

    // The world point of the meshes lying furthest against the world direction; (0, 0, 0) when no
    // mesh has a vertex.
    glm::vec3 minimaPoint(const glm::vec3& direction) const;
    // The overhang, bed contact and local-minimum areas with the direction up and the overhang
    // slope angle (between the face normal and the direction); index 0, weights 0.
    ResultData measure(const glm::vec3& direction, float angle) const;
    // Fills the three weights and the total of every record: each measure divided by its spread
    // over the records (0 without a spread), summed with the bed weight counted as 1 - weight.
    static void calculateResultWeights(DynamicArray<ResultData>& results);

private:
    struct Mesh {
        glm::mat3 rotationAndScale{1.0f};
        glm::vec3 translation{0.0f};
        // Every vertex by its index in the graph, and the live ones in index order.
        std::vector<glm::vec3> points;
        std::vector<std::uint32_t> liveVertices;
        // Per live face, in index order: its corners and its stored normal.
        std::vector<std::array<std::uint32_t, 3>> faces;
        std::vector<glm::vec3> normals;
        // Filled by prepare(): per vertex the faces round it and its neighbours (offsets into the
        // lists, one more than there are vertices), and per face its area and normal in the world.
        std::vector<std::uint32_t> faceOffsets;
        std::vector<std::uint32_t> vertexFaces;
        std::vector<std::uint32_t> neighbourOffsets;
        std::vector<std::uint32_t> neighbours;
        std::vector<double> worldAreas;
        std::vector<glm::vec3> worldNormals;
    };

    static void prepare(Mesh& mesh);
    // The direction in the mesh's own coordinates.
    static glm::vec3 localDirection(const Mesh& mesh, const glm::vec3& direction);
    // Per face whether all its corners lie below the plane through the point with the normal.
    static std::vector<std::uint8_t> contactFaces(const Mesh& mesh, const glm::vec3& normal, float offset);
    // Per face whether it lies round a local lowest vertex above the plane or is flat and facing
    // down, and faces down.
    static std::vector<std::uint8_t> minimaFaces(const Mesh& mesh, const glm::vec3& normal, float offset);
    // Half the summed lengths of the faces' cross products after projecting their corners onto
    // the plane perpendicular to the direction, over the marked faces not in the contact.
    static float projectedArea(const Mesh& mesh, const std::vector<std::uint8_t>& marked,
                               const std::vector<std::uint8_t>& contact, const glm::vec3& direction);

    std::vector<Mesh> mMeshes;
    bool mPrepared = false;
};

} // namespace tarn::app
