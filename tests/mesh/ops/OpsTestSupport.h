#pragma once

#include <gtest/gtest.h>

#include "mesh/MeshGraphMeasurements.h"
#include "mesh/MeshTestSupport.h"

namespace tarn::test {

// Every halfedge has a face (so every directed edge occurs once, its opposite once) and the
// enclosed volume is positive: a closed body wound counter-clockwise seen from outside.
inline void expectClosedOutwardBody(const Graph& graph)
{
    EXPECT_EQ(boundaryHalfedges(graph), 0u);
    EXPECT_GT(MeshGraphMeasurements<float>::volume(graph), 0.0f);
}

} // namespace tarn::test
