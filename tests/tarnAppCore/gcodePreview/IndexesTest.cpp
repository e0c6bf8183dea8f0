#include <gtest/gtest.h>

#include "PreviewTestSupport.h"
#include "tarnAppCore/gcodePreview/GCodeIndexes.h"

// State indexes count leaf commands, command indexes every command in tree order (a G-code text
// line each); the two part once layer and area nodes count.
namespace tarn::app {
namespace {

TEST(Indexes, AStateIndexBecomesItsLeafsPlaceAmongAllCommands)
{
    // Layer(0) Area(1) marker(2) move(3) move(4) | Layer(5) Area(6) marker(7) move(8)
    const slicer::test::Node tree = test::layersOfLeaves({3, 2});
    ASSERT_EQ(tree->commandCount(), 5u);
    const struct {
        std::uint64_t state;
        std::uint64_t command;
    } rows[] = {{0, 2}, {1, 3}, {2, 4}, {3, 7}, {4, 8}, {5, 9}, {100, 9}};
    for (const auto& row : rows)
        EXPECT_EQ(commandIndexOf(*tree, StateIndex{row.state}).value, row.command) << "state " << row.state;
    // Without nodes the two agree.
    const slicer::test::Node flat = slicer::test::root({slicer::test::g1(1.0f, 1.0f, 0.2f, 0.1f), slicer::test::g1(2.0f, 1.0f, 0.2f, 0.2f)});
    EXPECT_EQ(commandIndexOf(*flat, StateIndex{1}), CommandIndex{1});
}

} // namespace
} // namespace tarn::app
