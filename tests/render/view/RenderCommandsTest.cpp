/*
 * Checks how changes recorded between two frames merge into one entry per key, and how the
 * renderer takes those entries over. Operations are bit flags, so one entry can ask for a removal
 * and an add together. The merge rules run first on plain flag maps, then on model commands, which
 * also carry a model pointer and a world.
 */
#include <gtest/gtest.h>

#include "render/view/RenderCommands.h"

namespace tarn::_3d {
namespace {

namespace Op = CommandOperation;

enum class Change { Add, Remove, Update };

// Replays the changes on a single key in a fresh map and returns the flags left there. 0 means
// that no entry is left, as when an add is cancelled by a removal.
std::uint8_t replayChanges(std::initializer_list<Change> changes)
{
    std::unordered_map<int, std::uint8_t> map;
    for (const auto change : changes) {
        if (change == Change::Add)
            recordAdd(map, 7);
        else if (change == Change::Remove)
            recordRemove(map, 7);
        else
            recordUpdate(map, 7, Op::Update);
    }
    EXPECT_LE(map.size(), 1u);
    return map.empty() ? 0 : map.at(7);
}

// What one object's changes between two frames leave for the renderer.
TEST(RenderCommandMerge, ChangesBetweenTwoFramesLeaveOneEntry)
{
    struct Case {
        const char* what;
        std::initializer_list<Change> changes;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"added", {Change::Add}, Op::Add},
        {"added then removed: never seen", {Change::Add, Change::Remove}, 0},
        {"updated then added: the add covers it", {Change::Update, Change::Add}, Op::Add},
        {"three updates", {Change::Update, Change::Update, Change::Update}, Op::Update},
        {"removed", {Change::Remove}, Op::Remove},
        {"updated then removed", {Change::Update, Change::Remove}, Op::Remove},
        {"removed then added again: both run", {Change::Remove, Change::Add}, Op::Remove | Op::Add},
        {"removed, added, updated", {Change::Remove, Change::Add, Change::Update}, Op::Remove | Op::Add | Op::Update},
        {"removed, added, removed", {Change::Remove, Change::Add, Change::Remove}, Op::Remove},
        {"added, removed, added", {Change::Add, Change::Remove, Change::Add}, Op::Add},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replayChanges(c.changes), c.expected) << c.what;
}

TEST(RenderCommandMerge, ReAddTakesTheNewWorldAndUpdatesStartInWorldZero)
{
    std::unordered_map<std::uint32_t, ModelCommand> models;
    // A made-up address: it is stored and compared here, and no object exists behind it to be
    // dereferenced.
    auto* node = reinterpret_cast<Model<float>*>(0x1000);
    recordRemove(models, 5u, node, std::uint8_t(0));
    recordAdd(models, 5u, node, std::uint8_t(1));
    ASSERT_EQ(models.size(), 1u);
    // The removal came first, so the renderer still has the old object to drop before the add; the
    // entry's one world field holds the add's world, 1.
    EXPECT_EQ(models.at(5).operation, Op::Remove | Op::Add);
    EXPECT_EQ(models.at(5).world, 1);

    recordUpdate(models, 9u, node, Op::Update);
    recordUpdate(models, 9u, node, Op::Update);
    EXPECT_EQ(models.at(9).operation, Op::Update);
    // No add supplied a world for key 9, so it stays 0.
    EXPECT_EQ(models.at(9).world, 0);
    EXPECT_EQ(models.at(9).model, node);

    // An update keeps the world an add gave.
    recordUpdate(models, 5u, node, Op::Update);
    EXPECT_EQ(models.at(5).world, 1);
}

TEST(RenderCommandTakeOver, SwapsIntoAnEmptyMapAndKeepsEntriesItHolds)
{
    std::unordered_map<int, std::uint8_t> renderer;
    std::unordered_map<int, std::uint8_t> layer{{1, Op::Add}, {2, Op::Update}};
    takeOverCommands(renderer, layer);
    EXPECT_EQ(renderer, (std::unordered_map<int, std::uint8_t>{{1, Op::Add}, {2, Op::Update}}));
    EXPECT_TRUE(layer.empty());

    // Key 2 is now in both maps with different flags. The renderer's Update stays and the layer's
    // Remove is not merged in, while key 3 is new and moves over. The layer's map ends up empty
    // either way.
    layer = {{2, Op::Remove}, {3, Op::Update}};
    takeOverCommands(renderer, layer);
    EXPECT_EQ(renderer, (std::unordered_map<int, std::uint8_t>{{1, Op::Add}, {2, Op::Update}, {3, Op::Update}}));
    EXPECT_TRUE(layer.empty());
}

} // namespace
} // namespace tarn::_3d
