/*
 * Checks who deletes a mesh as records are copied, moved and assigned, and which constructor
 * arguments reach a record's sequence id. Ownership is followed through one cube that passes from
 * record to record, while copies point at it without owning it.
 */
#include "DriverTestSupport.h"

#include "slicer/driver/WorldTransformator.h"

namespace tarn::test {
namespace {

// The sanitizer build checks that every owned mesh is deleted exactly once.
TEST(SliceMesh, OnlyOneRecordOwnsAMesh)
{
    Mesh owner = cubeMesh(1.0f, "Own", 1);
    owner.mTransformator = std::make_shared<slicer::WorldTransformator<float>>();
    const Graph* graph = owner.mMesh;
    {
        const Mesh copy(owner);
        EXPECT_EQ(copy.mMesh, graph);
        EXPECT_FALSE(copy.mOwnsMesh);
        EXPECT_EQ(copy.mTransformator, owner.mTransformator);
    }
    // A cube has 12 triangles, two for each of its 6 sides; reading them here would fail if the
    // copy had deleted the mesh.
    EXPECT_EQ(owner.mMesh->n_faces(), 12u); // the copy's end left the mesh alone

    Mesh moved(std::move(owner));
    EXPECT_TRUE(moved.mOwnsMesh);
    EXPECT_EQ(moved.mMesh, graph);
    EXPECT_EQ(owner.mMesh, nullptr);
    EXPECT_FALSE(owner.mOwnsMesh);

    Mesh other = cubeMesh(2.0f, "Own", 2);
    other = moved; // deletes the cube of side 2, shares the first one
    EXPECT_EQ(other.mMesh, graph);
    EXPECT_FALSE(other.mOwnsMesh);
    const Mesh& same = other;
    other = same;
    EXPECT_EQ(other.mMesh, graph);

    // The assignment has to delete the side 3 cube that taker owned; afterwards taker alone owns
    // the first cube, and other still points at it.
    Mesh taker = cubeMesh(3.0f, "Own", 3);
    taker = std::move(moved);
    EXPECT_TRUE(taker.mOwnsMesh);
    EXPECT_EQ(moved.mMesh, nullptr);
}

TEST(SliceMesh, SequenceIdsIgnoreTheHead)
{
    const Mesh first(nullptr, glm::mat4(1.0f), "Own-Ids", 4, "Support", 0);
    const Mesh second(nullptr, glm::mat4(1.0f), "Own-Ids", 4, "Support", 1);
    EXPECT_EQ(first.seqId(), second.seqId());
    EXPECT_EQ(first.seqId().strategyString(), "Own-Ids");
    EXPECT_EQ(first.seqId().objectIndex(), 4);
    EXPECT_EQ(first.mHead, 0);
    // Without a head argument the record holds -1, which differs from the valid index 0.
    const Mesh defaults(nullptr, glm::mat4(1.0f), "Own-Ids", 4, "Support");
    EXPECT_EQ(defaults.mHead, -1);
    EXPECT_FALSE(defaults.mOwnsMesh);
    EXPECT_FALSE(defaults.mSkipFaceSlicing);
    EXPECT_FALSE(defaults.mTransformator);
}

} // namespace
} // namespace tarn::test
