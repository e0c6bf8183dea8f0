/*
 * Stores contours and areas in a single layer and checks what can be read back. The layer files
 * them in entries found by id, and each entry holds one item per float value, its generation, with
 * a slot apart for NaN. The tests go in through addContour and addArea, then look through
 * findContours, findAreas or the layer's lists, and compare polygon and path pointers to tell
 * sharing from copying. LogCapture shows which stores are silent, so where it is created relative
 * to a store matters.
 */
#include "DriverTestSupport.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace tarn::test {
namespace {

// The value that addresses the None generation. NaN compares unequal to itself, so the tests look
// it up with find or test it with std::isnan, never with EXPECT_EQ.
const float nan = std::numeric_limits<float>::quiet_NaN();

// A layer [0.0, 0.2] of strategy "Gen-S" that the tests store into.
struct LayerFixture {
    // The sequence is made from layers, so the fixture has to keep layers alive for as long as the
    // reference is used.
    LayerFixture() : sequence(singleSequence(layers, "Gen-S", 1))
    {
        sequence.addLayer(LayerF(Range(0.0f, 0.2f)));
    }
    // Relies on the constructor having added the one layer; front() on an empty list would be
    // undefined.
    LayerF& layer() { return *sequence.children().front(); }

    // Has to stay declared before sequence: members are initialised in declaration order, and the
    // initialiser of sequence uses layers.
    LayersF layers;
    SequenceF& sequence;
};

TEST(ContourGenerations, StoringContoursAndTheirRanges)
{
    using namespace slicer;
    const PolyId middle("Gen-Middle", PolyId::Contour);
    {
        // The first item gives the entry its range. A range of no height (0.2 to 0.2) counts as
        // valid and is kept, without a message, though the layer's is 0.0 to 0.2.
        LayerFixture fixture;
        LogCapture log;
        fixture.layer().addContour(squareContour(0, 0, 1, Range(0.2f, 0.2f)), middle, 0.0f);
        ASSERT_EQ(fixture.layer().allContours().size(), 1u);
        EXPECT_EQ(fixture.layer().allContours().front().thickness, Range(0.2f, 0.2f));
        EXPECT_EQ(fixture.layer().allContours().front().generationCount(), 1u);
        EXPECT_EQ(log.size(), 0u);
    }
    {
        // An invalid range takes the layer's, silently.
        LayerFixture fixture;
        LogCapture log;
        // The minimum 1.0 lies above the maximum 0.0, which makes the range invalid; item and
        // entry both end up with 0.0 to 0.2.
        fixture.layer().addContour(squareContour(0, 0, 1, Range(1.0f, 0.0f)), middle, 0.0f);
        // Held by reference over the stores below. They use the same id, so they add generations
        // to this entry and no further entry to the layer.
        const auto& entry = fixture.layer().allContours().front();
        EXPECT_EQ(entry.thickness, Range(0.0f, 0.2f));
        EXPECT_EQ(entry.find(0.0f)->thickness, Range(0.0f, 0.2f));
        EXPECT_EQ(log.size(), 0u);

        // Another range (a rule's own thickness) is kept by the item; the entry keeps its own. Said
        // once a slice for the strategy and type, at info level: a rule that asks for it is no fault.
        fixture.layer().addContour(squareContour(0, 0, 1, Range(0.0f, 0.1f)), middle, 1.0f);
        EXPECT_EQ(log.count("[info] Gen-S Gen-Middle keeps a thickness of its own beside its layer's (at first "
                            "0.0000-0.1000 in a layer of 0.0000-0.2000)"),
                  1);
        EXPECT_EQ(entry.find(1.0f)->thickness, Range(0.0f, 0.1f));
        EXPECT_EQ(entry.thickness, Range(0.0f, 0.2f));
        // A second differing thickness is kept just the same but adds no message, so the log stays
        // at one line.
        fixture.layer().addContour(squareContour(0, 0, 1, Range(0.1f, 0.2f)), middle, 2.0f);
        EXPECT_EQ(entry.find(2.0f)->thickness, Range(0.1f, 0.2f));
        EXPECT_EQ(log.size(), 1u);
        // Another slice says it again.
        LayerFixture next;
        // A second fixture stands for another slice. The first log is still capturing, so the
        // total rises from 1 to 2; the text counted leaves out the ranges, which makes it match
        // both messages.
        next.layer().addContour(squareContour(0, 0, 1, Range(0.2f, 0.2f)), middle, 0.0f);
        next.layer().addContour(squareContour(0, 0, 1, Range(0.0f, 0.1f)), middle, 1.0f);
        EXPECT_EQ(log.count("Gen-S Gen-Middle keeps a thickness of its own"), 2);
        EXPECT_EQ(log.count("[error]"), 0);
    }
    {
        // The same polygon twice changes nothing; another polygon rewrites the generation.
        LayerFixture fixture;
        // Kept in a variable so that both stores carry the same polygon pointer; a second call of
        // squareContour would build a polygon of its own.
        const ContourF contour = squareContour(0, 0, 1, Range(0.0f, 0.2f));
        fixture.layer().addContour(contour, middle, 0.0f);
        LogCapture log;
        fixture.layer().addContour(contour, middle, 0.0f);
        EXPECT_EQ(log.size(), 0u);
        const ContourF other = squareContour(0, 0, 2, Range(0.0f, 0.2f));
        fixture.layer().addContour(other, middle, 0.0f);
        EXPECT_TRUE(log.contains("ReWriting generation 0: Gen-S Gen-Middle"));
        const auto& entry = fixture.layer().allContours().front();
        // The rewrite replaces the item under 0 in place: the count stays 1 and the polygon is now
        // the second one.
        EXPECT_EQ(entry.generationCount(), 1u);
        EXPECT_EQ(entry.find(0.0f)->polygon, other.polygon);
    }
    {
        // Contours sort by type index and role; areas by type index only.
        LayerFixture fixture;
        fixture.layer().addContour(squareContour(0, 0, 1, Range(0.0f, 0.2f)), middle, 0.0f);
        // Same type index as middle but another role: enough for a second contour entry, while the
        // areas below share one entry.
        fixture.layer().addContour(squareContour(0, 0, 1, Range(0.0f, 0.2f)), PolyId(middle, PolyId::InnerContour), 0.0f);
        EXPECT_EQ(fixture.layer().allContours().size(), 2u);
        AreaF area;
        area.polygon = squareTree(0, 0, 1);
        area.thickness = Range(0.0f, 0.2f);
        fixture.layer().addArea(area, middle, 0.0f);
        // Stored under 1 and not 0, so that it becomes a second generation of the shared entry
        // instead of rewriting the first.
        fixture.layer().addArea(area, PolyId(middle, PolyId::InnerContour), 1.0f);
        ASSERT_EQ(fixture.layer().allAreas().size(), 1u);
        EXPECT_EQ(fixture.layer().allAreas().front().generationCount(), 2u);
        EXPECT_EQ(fixture.layer().allAreas().front().parent(), &fixture.layer());
    }
}

TEST(ContourGenerations, AddressingGenerations)
{
    using namespace slicer;
    LayerFixture fixture;
    const PolyId id("Gen-Addressed", PolyId::Contour);
    // An entry without generations answers nullptr to every address type, Value included; once it
    // holds something, a Value that is not stored throws instead.
    ContourGenerations<float> empty(id, Range(0.0f, 0.2f));
    for (auto type : {Address::None, Address::Min, Address::Value, Address::Max})
        EXPECT_EQ(empty[Address(0.0f, type)], nullptr);

    fixture.layer().addContour(squareContour(0, 0, 1, Range(0.0f, 0.2f)), id, 1.0f);
    auto& entry = *fixture.layer().findContours(id);
    // With a single generation, lowest and highest are the same item. Min and Max ignore the
    // address's own value: 0.0 is not stored here, only 1.0.
    EXPECT_EQ(entry[Address(0.0f, Address::Min)], entry[Address(0.0f, Address::Max)]);
    // Stored after 1.0 yet found as Min: generations are ordered by value, not by the order of
    // storing.
    fixture.layer().addContour(squareContour(0, 0, 2, Range(0.0f, 0.2f)), id, 0.0f);
    EXPECT_EQ(entry[Address(0.0f, Address::Min)], entry.find(0.0f));
    EXPECT_EQ(entry[Address(0.0f, Address::Max)], entry.find(1.0f));
    EXPECT_EQ(entry[Address(1.0f, Address::Value)], entry.find(1.0f));
    EXPECT_EQ(entry[Address(0.0f, Address::None)], nullptr);
    // A type outside the enumeration gives nullptr like None; only a Value that finds nothing
    // throws.
    EXPECT_EQ(entry[Address(0.0f, static_cast<Address::AddressType>(9))], nullptr);
    EXPECT_EQ(thrownWhat([&] { entry[Address(0.5f, Address::Value)]; }), "No such addresstype");
    EXPECT_THROW(entry[Address(0.5f, Address::Value)], std::logic_error);
    // NaN throws here because this entry has no None generation.
    EXPECT_THROW(entry[Address(nan, Address::Value)], std::logic_error);
}

TEST(ContourGenerations, TheNoneGenerationHasASlotOfItsOwn)
{
    using namespace slicer;
    LayerFixture fixture;
    const PolyId id("Gen-None", PolyId::Contour);
    const ContourF unnumbered = squareContour(0, 0, 1, Range(0.0f, 0.2f));
    fixture.layer().addContour(unnumbered, id, nan);
    auto& entry = *fixture.layer().findContours(id);
    EXPECT_EQ(entry.generationCount(), 1u);
    // The container holds the numbered generations only, so it is empty while generationCount,
    // which includes the None generation, is 1.
    EXPECT_TRUE(entry.container().empty());
    // Alone, it is the lowest and the highest generation.
    EXPECT_EQ(entry[Address(0.0f, Address::Min)], entry.noneGeneration());
    EXPECT_EQ(entry[Address(0.0f, Address::Max)], entry.noneGeneration());
    EXPECT_EQ(entry.find(nan)->polygon, unnumbered.polygon);

    // Storing under NaN again follows the rewrite rules like any value.
    LogCapture log;
    fixture.layer().addContour(unnumbered, id, nan);
    EXPECT_EQ(log.size(), 0u);
    fixture.layer().addContour(squareContour(0, 0, 3, Range(0.0f, 0.2f)), id, nan);
    EXPECT_TRUE(log.contains("ReWriting generation nan: Gen-S Gen-None"));
    EXPECT_EQ(entry.generationCount(), 1u);

    // Numbered generations come first; the None generation is visited last.
    fixture.layer().addContour(squareContour(0, 0, 2, Range(0.0f, 0.2f)), id, 5.0f);
    // Stored after 5.0 to show the sorting again. With numbers present, Min and Max no longer give
    // the None generation: they are now -1 and 5.
    fixture.layer().addContour(squareContour(0, 0, 2, Range(0.0f, 0.2f)), id, -1.0f);
    EXPECT_EQ(entry[Address(0.0f, Address::Min)], entry.find(-1.0f));
    EXPECT_EQ(entry[Address(0.0f, Address::Max)], entry.find(5.0f));
    std::vector<float> visited;
    entry.forEachGeneration([&](float value, ContourF&) { visited.push_back(value); });
    ASSERT_EQ(visited.size(), 3u);
    EXPECT_EQ(visited[0], -1.0f);
    EXPECT_EQ(visited[1], 5.0f);
    EXPECT_TRUE(std::isnan(visited[2]));
}

TEST(AreaGenerations, AreasKnowTheirGenerationAndOwnTheirPaths)
{
    using namespace slicer;
    LayerFixture fixture;
    const PolyId id("Gen-Area", PolyId::Contour);
    AreaF area;
    area.polygon = squareTree(0, 0, 1);
    area.thickness = Range(0.0f, 0.2f);
    const Poly* filled = area.polygon->children.front();
    area.addFillPath(filled, new Path(squarePath(0.2f, 0.2f, 0.5f)));
    // Paths are looked up by the exact node they were added under: the root has none, although its
    // child does.
    EXPECT_TRUE(area.fillPathsForPoly(area.polygon.get()).empty());
    fixture.layer().addArea(area, id, 2.0f);

    AreaGenerations<float>& entry = *fixture.layer().findAreas(id);
    // Also held over the rewrite further down, which changes this very object instead of putting
    // another in its place.
    AreaF& stored = *entry.find(2.0f);
    EXPECT_EQ(stored.generationValue(), 2.0f);
    EXPECT_EQ(stored.parent(), &entry);
    // The stored area has its own copies of the paths, under the same (shared) polygon.
    ASSERT_EQ(stored.fillPathsForPoly(filled).size(), 1u);
    // An area passed as an lvalue is copied path by path, so that each area can own and free its
    // paths.
    EXPECT_NE(stored.fillPathsForPoly(filled)[0], area.fillPathsForPoly(filled)[0]);
    EXPECT_EQ(stored.fillPathsForPoly(filled)[0]->size(), 4u);

    // A bare copy belongs to no entry: its value falls back to 0 and its parent to null. The
    // polygon is shared, the paths are duplicated.
    const AreaF copy(stored);
    EXPECT_EQ(copy.generationValue(), 0.0f);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.polygon, stored.polygon);
    EXPECT_NE(copy.fillPathsForPoly(filled)[0], stored.fillPathsForPoly(filled)[0]);
    // A copied layer keeps the values its areas are stored under.
    const LayerF layerCopy(fixture.layer());
    // Copying a layer has to do more than copy the areas: it restores the value 2 and points the
    // parents at the copied entry and layer, not at the source's.
    const auto& copiedEntry = layerCopy.allAreas().front();
    EXPECT_EQ(copiedEntry.parent(), &layerCopy);
    EXPECT_EQ(copiedEntry.find(2.0f)->generationValue(), 2.0f);
    EXPECT_EQ(copiedEntry.find(2.0f)->parent(), &copiedEntry);

    // A rewrite takes the new area's polygon and paths.
    AreaF replacement;
    replacement.polygon = squareTree(5, 5, 1);
    replacement.thickness = Range(0.0f, 0.2f);
    replacement.addFillPath(replacement.polygon.get(), new Path(squarePath(5, 5, 1)));
    LogCapture log;
    fixture.layer().addArea(replacement, id, 2.0f);
    EXPECT_TRUE(log.contains("ReWriting generation 2: Gen-S Gen-Area"));
    EXPECT_EQ(stored.polygon, replacement.polygon);
    // Asking with the old node is still valid, since area keeps the old tree alive; the paths
    // filed under it are gone from the stored area.
    EXPECT_TRUE(stored.fillPathsForPoly(filled).empty());
    EXPECT_EQ(stored.fillPathsForPoly(replacement.polygon.get()).size(), 1u);
    EXPECT_EQ(stored.generationValue(), 2.0f);
}

TEST(AreaGenerations, AStoredAreaTakenOverKeepsItsPaths)
{
    using namespace slicer;
    LayerFixture fixture;
    const PolyId id("Gen-Area", PolyId::Contour);
    const auto areaWithPath = [](float at) {
        AreaF area;
        area.polygon = squareTree(at, at, 1);
        area.thickness = Range(0.0f, 0.2f);
        area.addFillPath(area.polygon.get(), new Path(squarePath(at, at, 1)));
        return area;
    };
    // New values, the None generation among them: the layer holds the very paths, the source none.
    for (const float value : {2.0f, nan}) {
        AreaF area = areaWithPath(0);
        // Path and polygon are noted before the move, because the source has given up its paths
        // afterwards.
        const Path* path = area.fillPathsForPoly(area.polygon.get())[0];
        const auto polygon = area.polygon;
        fixture.layer().addArea(std::move(area), id, value);
        EXPECT_TRUE(area.fillPaths().empty());
        AreaGenerations<float>& entry = *fixture.layer().findAreas(id);
        const AreaF& stored = *entry.find(value);
        EXPECT_EQ(stored.parent(), &entry);
        EXPECT_EQ(stored.polygon, polygon);
        EXPECT_EQ(stored.thickness, Range(0.0f, 0.2f));
        ASSERT_EQ(stored.fillPathsForPoly(polygon.get()).size(), 1u);
        EXPECT_EQ(stored.fillPathsForPoly(polygon.get())[0], path);
        // NaN equals nothing, itself included, so an equality check could not pass for the None
        // generation.
        if (!std::isnan(value)) {
            EXPECT_EQ(stored.generationValue(), value);
        }
    }
    EXPECT_EQ(fixture.layer().allAreas().size(), 1u);

    // A rewrite of a stored value copies, as from a kept area: the source still owns its path.
    AreaF replacement = areaWithPath(5);
    LogCapture log;
    // The value 2 is already taken, so despite std::move the paths are copied. That is why
    // replacement may still be read below.
    fixture.layer().addArea(std::move(replacement), id, 2.0f);
    EXPECT_TRUE(log.contains("ReWriting generation 2: Gen-S Gen-Area"));
    const AreaF& stored = *fixture.layer().findAreas(id)->find(2.0f);
    EXPECT_EQ(stored.polygon, replacement.polygon);
    ASSERT_EQ(replacement.fillPathsForPoly(replacement.polygon.get()).size(), 1u);
    ASSERT_EQ(stored.fillPathsForPoly(replacement.polygon.get()).size(), 1u);
    EXPECT_NE(stored.fillPathsForPoly(replacement.polygon.get())[0],
              replacement.fillPathsForPoly(replacement.polygon.get())[0]);
}

TEST(AreaGenerations, AreasFromContours)
{
    const ContourF outer = squareContour(0, 0, 4, Range(0.0f, 0.2f));
    ContourF noPolygon;
    noPolygon.thickness = Range(0.1f, 0.3f);
    // Two points enclose no area, so this inner contour has nothing to cut out, like the null
    // pointer and the missing polygon.
    ContourF twoPoints(std::make_shared<Poly>(), Range(0.1f, 0.3f));
    twoPoints.polygon->contour.push_back(0.0f, 0.0f);
    twoPoints.polygon->contour.push_back(1.0f, 0.0f);
    for (const ContourF* inner : std::vector<const ContourF*>{nullptr, &noPolygon, &twoPoints}) {
        const AreaF area = AreaF::createFromContours(&outer, inner);
        // Without a usable inner contour the area shares the outer polygon itself, and the inner's
        // range 0.1 to 0.3 does not narrow the thickness.
        EXPECT_EQ(area.polygon, outer.polygon);
        EXPECT_EQ(area.thickness, outer.thickness);
        EXPECT_EQ(area.generationValue(), 0.0f);
        EXPECT_TRUE(area.fillPaths().empty());
    }
    const ContourF inner = squareContour(1, 1, 2, Range(0.1f, 0.3f));
    const AreaF ring = AreaF::createFromContours(&outer, &inner);
    ASSERT_NE(ring.polygon, nullptr);
    EXPECT_NE(ring.polygon, outer.polygon);
    // The overlap of both ranges: from the higher minimum, 0.1, to the lower maximum, 0.2.
    EXPECT_EQ(ring.thickness, Range(0.1f, 0.2f));
    // The outer square of side 4 less the inner of side 2: 16 - 4 = 12. The absolute value makes
    // the check independent of the winding.
    EXPECT_NEAR(std::abs(treeArea(*ring.polygon)), 12.0, 1e-4);
}

} // namespace
} // namespace tarn::test
