#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PathsTestSupport.h"
#include "slicer/paths/NearbyOutlines.h"

namespace tarn::test {
namespace {

using OutlineBox = AABBox2T<float>;

OutlineBox outlineBoxOf(float x0, float y0, float x1, float y1)
{
    OutlineBox box;
    box.extend(glm::vec2(x0, y0));
    box.extend(glm::vec2(x1, y1));
    return box;
}

// Squares named by their lower left corners: a (0, 0) side 10 with the hole b (2, 2) side 2 and
// the island c (3, 3) side 1 inside it; d (20, 0) side 5 and e (24, 4) side 5, whose boxes
// overlap; f (40, 0) side 5 alone; g (100, 100) side 1 alone.
struct OutlineTree {
    OutlineTree()
    {
        root = squares({{0, 0, 10}, {20, 0, 5}, {24, 4, 5}, {40, 0, 5}, {100, 100, 1}});
        Poly* b = new Poly(squareOutline(2, 2, 2));
        b->attach(new Poly(squareOutline(3, 3, 1)));
        root->children[0]->attach(b);
    }
    std::string names(const std::vector<Poly*>& nodes) const
    {
        std::string text;
        for (const Poly* node : nodes) {
            const glm::vec2 corner = node->contour.boundingBox().min;
            const std::vector<std::pair<glm::vec2, char>> known {{{0, 0}, 'a'}, {{2, 2}, 'b'}, {{3, 3}, 'c'},
                {{20, 0}, 'd'}, {{24, 4}, 'e'}, {{40, 0}, 'f'}, {{100, 100}, 'g'}};
            for (const auto& [at, name] : known)
                if (at == corner)
                    text += name;
        }
        return text;
    }
    std::shared_ptr<Poly> root;
};

// Every outline whose box meets the path's box, and every one whose box meets a taken one's,
// over and over, in the tree's pre-order; the root without outline, the outlines that keep
// refuses and those apart from all taken are left out.
TEST(NearbyOutlines, TakesTheOutlinesLinkedToTheBoxByOverlappingBoxes)
{
    OutlineTree tree;
    const auto all = [](const Poly&) { return true; };
    struct NearbyCase {
        OutlineBox box;
        std::string expected;
    };
    const std::vector<NearbyCase> cases {
        {outlineBoxOf(3.2f, 3.2f, 3.4f, 3.4f), "abc"}, // in the island: its hole and outer outline hold it
        {outlineBoxOf(-5, -5, -1, -1), ""}, // beside everything
        {outlineBoxOf(10, 5, 12, 6), "abc"}, // touching a's side
        {outlineBoxOf(21, 1, 22, 2), "de"}, // d, and e through d
        {outlineBoxOf(28, 8, 30, 9), "de"}, // e, and d through e
        {outlineBoxOf(8, 1, 21, 2), "abcde"}, // from a to d
        {outlineBoxOf(30, 0, 60, 2), "f"}, // between e and g
        {outlineBoxOf(-1000, -1000, 1000, 1000), "abcdefg"}, {OutlineBox(), ""}, // an empty box meets nothing
    };
    for (const NearbyCase& c : cases) {
        EXPECT_EQ(tree.names(slicer::outlinesNear(tree.root.get(), c.box, all)), c.expected)
            << c.box.min.x << ", " << c.box.min.y << " to " << c.box.max.x << ", " << c.box.max.y;
    }
    // Without the hole b its island c is still taken through a's box.
    const auto notB = [](const Poly& node) { return node.contour.boundingBox().min != glm::vec2(2, 2); };
    EXPECT_EQ(tree.names(slicer::outlinesNear(tree.root.get(), outlineBoxOf(3.2f, 3.2f, 3.4f, 3.4f), notB)), "ac");
    EXPECT_TRUE(slicer::outlinesNear<float>(nullptr, outlineBoxOf(0, 0, 1, 1), all).empty());
}

} // namespace
} // namespace tarn::test
