#pragma once

#include <string>

#include <gtest/gtest.h>

#include "mesh/io/MeshIoTestSupport.h"
#include "mesh/io/TopologyRepair.h"

namespace tarn::test {

// The soup's vertices (at their points) and faces, to be written out in any format.
inline TestMesh meshOfSoup(const TopologyRepair& soup)
{
    TestMesh mesh;
    for (const std::uint32_t point : soup.vertexPoints())
        mesh.vertices.push_back(soup.points()[point]);
    for (const auto& face : soup.faces())
        mesh.triangles.push_back({face[0], face[1], face[2]});
    return mesh;
}

// Expects the two soups to hold the same faces and vertices and the same incidence: every edge
// keyed in the same direction with the same faces in the same order, every vertex with the same
// faces, and the same singular vertices.
inline void expectSameIncidence(const TopologyRepair& actual, const TopologyRepair& expected, const std::string& context)
{
    // Asked before the tables are read (a loaded soup answers from its load's pass) and after.
    EXPECT_EQ(actual.getNonOrientedManifoldVertices(), expected.getNonOrientedManifoldVertices()) << context;
    EXPECT_EQ(actual.getSingularVertices(), expected.getSingularVertices()) << context;
    ASSERT_EQ(actual.faces(), expected.faces()) << context;
    ASSERT_EQ(actual.vertexPoints(), expected.vertexPoints()) << context;
    ASSERT_EQ(actual.edgeFaces().size(), expected.edgeFaces().size()) << context;
    for (const auto& [edge, faces] : expected.edgeFaces()) {
        const auto entry = actual.edgeFaces().find(edge);
        ASSERT_NE(entry, actual.edgeFaces().end()) << context << ": edge " << edge.first << "-" << edge.second;
        EXPECT_EQ(entry->first.first, edge.first) << context << ": the key runs as the first face along it";
        EXPECT_EQ(entry->first.second, edge.second) << context;
        EXPECT_EQ(entry->second, faces) << context << ": edge " << edge.first << "-" << edge.second;
    }
    ASSERT_EQ(actual.vertexFaces().size(), expected.vertexFaces().size()) << context;
    for (const auto& [vertex, faces] : expected.vertexFaces()) {
        const auto entry = actual.vertexFaces().find(vertex);
        ASSERT_NE(entry, actual.vertexFaces().end()) << context << ": vertex " << vertex;
        EXPECT_EQ(entry->second, faces) << context << ": vertex " << vertex;
    }
    EXPECT_EQ(actual.getSingularVertices(), expected.getSingularVertices()) << context;
    EXPECT_EQ(actual.getNonOrientedManifoldVertices(), expected.getNonOrientedManifoldVertices()) << context;
}

} // namespace tarn::test
