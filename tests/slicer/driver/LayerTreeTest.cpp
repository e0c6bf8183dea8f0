#include "DriverTestSupport.h"

#include <stdexcept>
#include <unordered_set>

#include "slicer/driver/StageMemoryRelease.h"
#include "slicer/paths/OptimizationLayer.h"

namespace tarn::test {
namespace {

std::vector<Range> ranges(const SequenceF& sequence)
{
    std::vector<Range> result;
    for (const LayerF* layer : sequence)
        result.push_back(layer->thickness());
    return result;
}

std::vector<int> indices(const SequenceF& sequence)
{
    std::vector<int> result;
    for (const LayerF* layer : sequence)
        result.push_back(layer->index());
    return result;
}

TEST(LayerSequence, AddLayerKeepsTheSequenceContiguous)
{
    LayersF layers;
    SequenceF& sequence = singleSequence(layers);
    sequence.addLayer(LayerF(Range(0.0f, 0.2f)));
    EXPECT_EQ(indices(sequence), (std::vector<int>{0}));
    sequence.addLayer(LayerF(Range(0.2f, 0.4f)));
    EXPECT_EQ(indices(sequence), (std::vector<int>{0, 1}));
    sequence.push_back(LayerF(Range(-0.2f, 0.0f))); // push_back is addLayer: in front
    EXPECT_EQ(ranges(sequence), (std::vector<Range>{{-0.2f, 0.0f}, {0.0f, 0.2f}, {0.2f, 0.4f}}));
    EXPECT_EQ(indices(sequence), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(thrownWhat([&] { sequence.addLayer(LayerF(Range(0.5f, 0.6f))); }), "Not continous layerSequence thickness");
    EXPECT_THROW(sequence.addLayer(LayerF(Range(0.5f, 0.6f))), std::range_error);
    EXPECT_EQ(sequence.children().size(), 3u);

    // Every added layer is linked and carries the sequence's id.
    for (const LayerF* layer : sequence) {
        EXPECT_EQ(layer->parent(), &sequence);
        EXPECT_EQ(layer->id(), SequenceId("Tree-A", 1, "Contour"));
        EXPECT_EQ(layer->id().strategyString(), "Tree-A");
    }

    LogCapture log;
    sequence.push_front(LayerF(Range(-0.4f, -0.2f)));
    EXPECT_TRUE(log.contains("Assertion failed [false] : Use push_back to append Layer"));
    EXPECT_EQ(sequence.children().size(), 3u);
}

TEST(LayerSequence, LookupsByRange)
{
    LayersF layers;
    SequenceF& sequence = singleSequence(layers);
    for (float bottom : {0.0f, 0.2f, 0.4f})
        sequence.addLayer(LayerF(Range(bottom, bottom + 0.2f)));
    const auto& children = sequence.children();

    // find is a lower bound by top, then bottom: a range between two layers gives the higher one.
    EXPECT_EQ(sequence.find(Range(0.2f, 0.4f)), children.begin() + 1);
    EXPECT_EQ(sequence.find(Range(0.25f, 0.3f)), children.begin() + 1);
    EXPECT_EQ(sequence.find(Range(0.5f, 0.7f)), children.end());

    // operator[] returns an existing layer for any lower range and appends above all of them.
    EXPECT_EQ(&sequence[Range(0.1f, 0.15f)], children[0]);
    LayerF& appended = sequence[Range(0.7f, 0.9f)];
    EXPECT_EQ(&appended, children.back());
    EXPECT_EQ(appended.index(), -1);
    EXPECT_EQ(appended.id(), SequenceId("Tree-A", 1, "Contour"));
    EXPECT_EQ(appended.parent(), &sequence);

    // insertInOrder keeps the list sorted for the bisection.
    LayerF& inserted = sequence.insertInOrder(Range(0.6f, 0.7f));
    EXPECT_EQ(ranges(sequence), (std::vector<Range>{{0.0f, 0.2f}, {0.2f, 0.4f}, {0.4f, 0.6f}, {0.6f, 0.7f}, {0.7f, 0.9f}}));
    EXPECT_EQ(sequence.find(Range(0.6f, 0.7f)), children.begin() + 3);
    EXPECT_EQ(inserted.index(), -1);

    EXPECT_EQ(children.front()->prevLayer(), nullptr);
    EXPECT_EQ(children.front()->nextLayer(), children[1]);
    EXPECT_EQ(children[1]->prevLayer(), children[0]);
    EXPECT_EQ(children.back()->nextLayer(), nullptr);
    EXPECT_EQ(children.back()->prevLayer(), children[3]);

    // A layer its sequence does not hold (its range lies above all of them) is reported.
    LayerF stranger(Range(5.0f, 6.0f));
    stranger.setParent(&sequence);
    LogCapture log;
    EXPECT_EQ(stranger.prevLayer(), children.back());
    EXPECT_EQ(stranger.nextLayer(), nullptr);
    EXPECT_EQ(log.count("Assertion failed [it != this->parent()->end()] : The LayerSequence does not contain the this "
                        "child Layer"),
              2);
    LayerF loose(Range(0.0f, 0.2f));
    EXPECT_EQ(loose.prevLayer(), nullptr);
}

TEST(LayerTree, InsertionsCopyDeeply)
{
    using namespace slicer;
    LayersF layers;
    SequenceF& sequence = singleSequence(layers);
    LayerF source(Range(0.0f, 0.2f));
    source.addContour(squareContour(0, 0, 1, Range(0.0f, 0.2f)), PolyId("Tree-Middle", PolyId::Contour), 0.0f);
    sequence.push_back(std::move(source));
    // The rvalue overload copies: the source keeps its contours.
    ASSERT_EQ(source.allContours().size(), 1u);
    const LayerF& stored = *sequence.children().front();
    ASSERT_EQ(stored.allContours().size(), 1u);
    EXPECT_EQ(stored.allContours().front().parent(), &stored);
    EXPECT_NE(&stored.allContours().front(), &source.allContours().front());
    // Contours share their polygon.
    EXPECT_EQ(stored.allContours().front().find(0.0f)->polygon, source.allContours().front().find(0.0f)->polygon);
    EXPECT_EQ(stored.allContours().front().find(0.0f)->parent(), &stored.allContours().front());

    // A copied object hangs its copied sequences and layers below the copy; once the copy is
    // inserted under another strategy, its layers carry that strategy's id.
    ObjectSequences<float> objectCopy(*layers.children().front()->children().front());
    objectCopy.setObjectIndex(7);
    layers.findOrAppend("Tree-B").push_back(objectCopy);
    const auto* copiedSequence = layers.children()[1]->children().front()->children().front();
    EXPECT_EQ(copiedSequence->parent(), layers.children()[1]->children().front());
    EXPECT_EQ(copiedSequence->children().front()->parent(), copiedSequence);
    EXPECT_EQ(copiedSequence->children().front()->id(), SequenceId("Tree-B", 7, "Contour"));
    EXPECT_EQ(copiedSequence->children().front()->index(), 0);
    EXPECT_EQ(layers.findSequence("Tree-B", 7, "Contour"), copiedSequence);
    EXPECT_EQ(layers.findSequence(SequenceId("Tree-B", 8, "Contour")), nullptr);
    EXPECT_EQ(layers.findSequence("Tree-C", 7, "Contour"), nullptr);

    // A rename refreshes nothing until the tree is re-linked.
    layers.children()[1]->setStrategy("Tree-B2");
    EXPECT_EQ(copiedSequence->children().front()->id().strategyString(), "Tree-B");
    layers.updateChildrenParent();
    EXPECT_EQ(copiedSequence->children().front()->id().strategyString(), "Tree-B2");
    EXPECT_EQ(layers.children()[1]->parent(), &layers);

    LayersF empty;
    empty.updateChildrenParent();
    EXPECT_TRUE(empty.allLayers().empty());
}

TEST(LayerTree, AllLayersAndFlatten)
{
    using namespace slicer;
    LayersF layers;
    const PolyId wall("Tree-Wall", PolyId::Contour);
    const PolyId island("Tree-Island", PolyId::Contour);
    SequenceF& first = singleSequence(layers, "Tree-A", 1, "Contour");
    SequenceF& second = singleSequence(layers, "Tree-B", 2, "Contour");
    SequenceF& third = singleSequence(layers, "Tree-B", 3, "Support");
    first.addLayer(LayerF(Range(0.0f, 0.2f)));
    first.addLayer(LayerF(Range(0.2f, 0.4f)));
    second.addLayer(LayerF(Range(0.0f, 0.2f)));
    third.addLayer(LayerF(Range(0.1f, 0.2f)));

    const LayerMap<float> all = layers.allLayers();
    ASSERT_EQ(all.size(), 4u);
    // By top, then bottom; equal ranges in tree order.
    std::vector<const LayerF*> order;
    for (const auto& [range, layer] : all)
        order.push_back(layer);
    EXPECT_EQ(order, (std::vector<const LayerF*>{first.children()[0], second.children()[0], third.children()[0],
                                                 first.children()[1]}));

    AreaF area;
    area.polygon = squareTree(0, 0, 1);
    area.thickness = Range(0.0f, 0.2f);
    first.children()[0]->addArea(area, wall, 1.0f);
    first.children()[0]->addArea(area, wall, 0.0f);
    second.children()[0]->addArea(area, wall, 0.0f);
    first.children()[0]->addContour(squareContour(0, 0, 2, Range(0.0f, 0.2f)), island, 2.0f);
    first.children()[0]->addContour(squareContour(0, 0, 3, Range(0.0f, 0.2f)), island, 1.0f);
    first.children()[0]->addContour(squareContour(0, 0, 4, Range(0.0f, 0.2f)), wall, 0.0f);

    const auto flat = layers.flatten({"Tree-Island", "Tree-Island"});
    ASSERT_EQ(flat.size(), 2u);
    const OptimizationLayer& low = flat.at(0.2f);
    EXPECT_EQ(low.thickness, Range(0.0f, 0.2f));
    ASSERT_EQ(low.areas.size(), 3u);
    // The first layer's areas in ascending generation value, then the second sequence's.
    EXPECT_EQ(low.areas[0], first.children()[0]->findAreas(wall)->find(0.0f));
    EXPECT_EQ(low.areas[1], first.children()[0]->findAreas(wall)->find(1.0f));
    EXPECT_EQ(low.areas[2], second.children()[0]->findAreas(wall)->find(0.0f));
    // One island contour, the lowest generation, however many names match.
    ASSERT_EQ(low.islandContours.size(), 1u);
    EXPECT_EQ(low.islandContours[0], first.children()[0]->findContours(island)->find(1.0f));
    EXPECT_EQ(flat.at(0.4f).thickness, Range(0.2f, 0.4f));

    EXPECT_TRUE(layers.flatten({}).at(0.2f).islandContours.empty());

    // The island contours of all layers at once are those the optimisation layers get.
    second.children()[0]->addContour(squareContour(0, 0, 2, Range(0.0f, 0.2f)), island, 3.0f);
    first.children()[1]->addContour(squareContour(0, 0, 2, Range(0.2f, 0.4f)), wall, 0.0f);
    std::unordered_set<const ContourF*> flattened;
    for (const auto& [top, layer] : layers.flatten({"Tree-Island"}))
        flattened.insert(layer.islandContours.begin(), layer.islandContours.end());
    EXPECT_EQ(flattened.size(), 2u);
    EXPECT_EQ(layers.islandContours({"Tree-Island"}), flattened);
    EXPECT_TRUE(layers.islandContours({}).empty());
}

// A square of side 4 at the origin with a square hole of side 2 at (1, 1).
std::shared_ptr<Poly> holedSquare()
{
    std::shared_ptr<Poly> tree = squareTree(0, 0, 4);
    Path hole = squarePath(1, 1, 2);
    hole.reverse();
    tree->children[0]->attach(new Poly(hole));
    return tree;
}

// Whether a polygon of the tree keeps an outline graph (from a containment test).
bool built(const std::shared_ptr<Poly>& tree)
{
    bool any = false;
    tree->forAllPoly([&](Poly& polygon) { any = any || polygon.hasOutlineGraph(); });
    return any;
}

// Inside the ring, in the hole, outside: the deepest polygon of the tree holding each point.
std::vector<const Poly*> queries(const Poly& tree)
{
    return std::vector<const Poly*>{tree.findContainingPolygon({0.5f, 0.5f}, false),
                                    tree.findContainingPolygon({2.0f, 2.0f}, false),
                                    tree.findContainingPolygon({5.0f, 5.0f}, false)};
}

TEST(LayerTree, StageMemoryReleaseSplitsTheLayersAndKeepsWhatIsRead)
{
    using namespace slicer;
    LayersF layers;
    const PolyId wall("Tree-Wall", PolyId::Contour);
    SequenceF& sequence = singleSequence(layers);
    for (int i = 0; i < 3; ++i)
        sequence.addLayer(LayerF(Range(0.2f * float(i), 0.2f * float(i + 1))));
    // Every layer: a square with a square hole as a contour, and an area sharing that polygon tree
    // (as an area made from a contour without an inner one does).
    std::vector<std::shared_ptr<Poly>> trees;
    for (LayerF* layer : sequence) {
        std::shared_ptr<Poly> tree = holedSquare();
        layer->addContour(ContourF(tree, layer->thickness()), wall, 0.0f);
        AreaF area;
        area.polygon = tree;
        area.thickness = layer->thickness();
        layer->addArea(area, wall, 0.0f);
        trees.push_back(tree);
    }
    std::vector<std::vector<const Poly*>> before;
    for (const auto& tree : trees) {
        before.push_back(queries(*tree));
        ASSERT_TRUE(built(tree));
    }

    // Two shares: the first takes the first and third layer, the second the rest.
    const LayerMap<float> all = layers.allLayers();
    releaseOutlineGraphs(all, 0, 2);
    EXPECT_FALSE(built(trees[0]));
    EXPECT_TRUE(built(trees[1]));
    EXPECT_FALSE(built(trees[2]));
    releaseOutlineGraphs(all, 1, 2);
    EXPECT_FALSE(built(trees[1]));

    // The next queries rebuild what they need and answer as before.
    for (std::size_t i = 0; i < trees.size(); ++i) {
        EXPECT_EQ(queries(*trees[i]), before[i]) << "layer " << i;
        EXPECT_NE(before[i][0], before[i][1]);
    }
    // No share at all releases nothing.
    releaseOutlineGraphs(all, 0, 0);
    EXPECT_TRUE(built(trees[0]));

    // Contour polygons go but for the kept contours; the areas keep the trees they share.
    std::vector<ContourF*> contours;
    std::vector<AreaF*> areas;
    for (LayerF* layer : sequence) {
        contours.push_back(layer->findContours(wall)->find(0.0f));
        areas.push_back(layer->findAreas(wall)->find(0.0f));
    }
    const std::unordered_set<const ContourF*> kept{contours[1]};
    releaseContourPolygons(all, kept, 0, 1);
    for (std::size_t i = 0; i < trees.size(); ++i) {
        EXPECT_EQ(contours[i]->polygon != nullptr, i == 1) << "layer " << i;
        EXPECT_EQ(areas[i]->polygon, trees[i]) << "layer " << i;
    }
}

// The path order of one print height lets go of the graphs its queries built on that height's
// area and island polygons only; a later query rebuilds them with the same answers.
TEST(LayerTree, OptimisationLayerReleaseEmptiesOnlyItsOwnGraphs)
{
    using namespace slicer;
    LayersF layers;
    const PolyId island("Tree-Island", PolyId::Contour);
    const PolyId fill("Tree-Fill", PolyId::Contour);
    SequenceF& sequence = singleSequence(layers);
    for (int i = 0; i < 2; ++i)
        sequence.addLayer(LayerF(Range(0.2f * float(i), 0.2f * float(i + 1))));
    // Every layer: an island contour with a hole, and a smaller area of its own beside it.
    std::vector<std::shared_ptr<Poly>> islands;
    std::vector<std::shared_ptr<Poly>> areas;
    for (LayerF* layer : sequence) {
        std::shared_ptr<Poly> outline = holedSquare();
        layer->addContour(ContourF(outline, layer->thickness()), island, 0.0f);
        AreaF area;
        area.polygon = squareTree(0.25f, 0.25f, 0.5f);
        area.thickness = layer->thickness();
        layer->addArea(area, fill, 0.0f);
        islands.push_back(outline);
        areas.push_back(area.polygon);
    }
    std::map<float, OptimizationLayer> flat = layers.flatten({"Tree-Island"});
    ASSERT_EQ(flat.size(), 2u);
    std::vector<std::vector<const Poly*>> before;
    for (std::size_t i = 0; i < islands.size(); ++i) {
        before.push_back(queries(*islands[i]));
        before.push_back(queries(*areas[i]));
        ASSERT_TRUE(built(islands[i]) && built(areas[i])) << "layer " << i;
    }

    releaseOutlineGraphs(flat.begin()->second);
    EXPECT_FALSE(built(islands[0]));
    EXPECT_FALSE(built(areas[0]));
    EXPECT_TRUE(built(islands[1]));
    EXPECT_TRUE(built(areas[1]));
    for (std::size_t i = 0; i < islands.size(); ++i) {
        EXPECT_EQ(queries(*islands[i]), before[2 * i]) << "layer " << i;
        EXPECT_EQ(queries(*areas[i]), before[2 * i + 1]) << "layer " << i;
    }
    EXPECT_NE(before[0][0], before[0][1]);
    // A layer without areas or islands, and null entries, release nothing.
    OptimizationLayer empty;
    empty.areas.push_back(nullptr);
    empty.islandContours.push_back(nullptr);
    releaseOutlineGraphs(empty);
    EXPECT_TRUE(built(islands[1]));
}

// Once a print height has its printer commands, its areas let go of their paths and polygons and
// its island contours of their polygons; a polygon that another holder shares stays alive for it,
// and the other heights keep everything.
TEST(LayerTree, CommandedLayerReleaseDropsOnlyItsOwnPolygonsAndPaths)
{
    using namespace slicer;
    LayersF layers;
    const PolyId island("Tree-Island", PolyId::Contour);
    const PolyId fill("Tree-Fill", PolyId::Contour);
    SequenceF& sequence = singleSequence(layers);
    for (int i = 0; i < 2; ++i)
        sequence.addLayer(LayerF(Range(0.2f * float(i), 0.2f * float(i + 1))));
    std::vector<std::shared_ptr<Poly>> islands;
    for (LayerF* layer : sequence) {
        std::shared_ptr<Poly> outline = holedSquare();
        layer->addContour(ContourF(outline, layer->thickness()), island, 0.0f);
        // The area takes the island contour's polygon (as an area made from a contour without an
        // inner one does) and fills it with one path.
        AreaF area;
        area.polygon = outline;
        area.thickness = layer->thickness();
        area.addFillPath(area.polygon.get(), new Path(squarePath(0.2f, 0.2f, 0.5f)));
        layer->addArea(area, fill, 0.0f);
        islands.push_back(outline);
    }
    std::map<float, OptimizationLayer> flat = layers.flatten({"Tree-Island"});
    ASSERT_EQ(flat.size(), 2u);
    OptimizationLayer& first = flat.begin()->second;
    OptimizationLayer& second = std::next(flat.begin())->second;
    ASSERT_EQ(first.areas.size(), 1u);
    ASSERT_EQ(first.islandContours.size(), 1u);

    // The area goes first: the island contour still holds the shared polygon.
    releaseCommandedArea(*first.areas[0]);
    EXPECT_EQ(first.areas[0]->polygon, nullptr);
    EXPECT_TRUE(first.areas[0]->fillPaths().empty());
    EXPECT_EQ(first.islandContours[0]->polygon, islands[0]);
    const long heldBefore = islands[0].use_count();

    releaseIslandContourPolygons(first);
    EXPECT_EQ(first.islandContours[0]->polygon, nullptr);
    EXPECT_EQ(islands[0].use_count(), heldBefore - 1);
    EXPECT_EQ(islands[0].use_count(), 1) << "only the test's copy is left";

    // The other height is untouched.
    EXPECT_EQ(second.areas[0]->polygon, islands[1]);
    EXPECT_EQ(second.areas[0]->fillPaths().size(), 1u);
    EXPECT_EQ(second.islandContours[0]->polygon, islands[1]);
    // Null island entries are passed over.
    OptimizationLayer empty;
    empty.islandContours.push_back(nullptr);
    releaseIslandContourPolygons(empty);
}

// The points of every outline of a print height's areas that no step after the path order reads.
std::size_t outlinePoints(const std::shared_ptr<Poly>& tree)
{
    std::size_t points = 0;
    tree->forAllPoly([&points](Poly& polygon) { points += polygon.contour.size(); });
    return points;
}

// Once a height's paths are ordered, its areas let go of the points of the outlines no later step
// reads; the polygons stay (they key the fill paths and the islands). The islands the paths lie in
// (with what is nested in them), the avoided areas, areas another height holds and polygons
// shared with a contour keep their outlines, and other heights are untouched.
TEST(LayerTree, OrderedLayerReleaseKeepsOnlyTheOutlinesLaterStepsRead)
{
    using namespace slicer;
    LayersF layers;
    SequenceF& sequence = singleSequence(layers);
    for (int i = 0; i < 2; ++i)
        sequence.addLayer(LayerF(Range(0.2f * float(i), 0.2f * float(i + 1))));
    const char* const types[] = {"Tree-Wall", "Tree-Own", "Tree-Avoid", "Tree-Shared", "Tree-Held"};
    for (LayerF* layer : sequence) {
        std::shared_ptr<Poly> outline = holedSquare();
        layer->addContour(ContourF(outline, layer->thickness()), PolyId("Tree-Island", PolyId::Contour), 0.0f);
        for (const char* type : types) {
            AreaF area;
            // The shared area takes the island contour's polygon, the others have their own.
            area.polygon = std::string(type) == "Tree-Shared" ? outline : holedSquare();
            area.thickness = layer->thickness();
            area.addFillPath(area.polygon->children[0], new Path(squarePath(0.2f, 0.2f, 0.5f)));
            layer->addArea(area, PolyId(type, PolyId::Contour), 0.0f);
        }
    }
    std::map<float, OptimizationLayer> flat = layers.flatten({"Tree-Island"});
    ASSERT_EQ(flat.size(), 2u);
    OptimizationLayer& first = flat.begin()->second;
    OptimizationLayer& second = std::next(flat.begin())->second;
    const auto areaOf = [](const OptimizationLayer& layer, const std::string& type) {
        for (AreaF* area : layer.areas)
            if (area->parent()->polyId.typeString() == type)
                return area;
        throw std::out_of_range(type);
    };
    // The wall lies in the island contour; the own area is its own island, so all of it is read.
    AreaF& wall = *areaOf(first, "Tree-Wall");
    AreaF& own = *areaOf(first, "Tree-Own");
    const Poly* island = first.islandContours.at(0)->polygon->children[0];
    wall.islandMap()[wall.polygon->children[0]] = island;
    own.islandMap()[own.polygon->children[0]] = own.polygon->children[0];
    // The held area is listed by the second height too.
    AreaF& held = *areaOf(first, "Tree-Held");
    second.areas.push_back(&held);
    second.areas.push_back(&held);
    const std::unordered_set<const AreaF*> shared = areasOfSeveralLayers(flat);
    EXPECT_EQ(shared, (std::unordered_set<const AreaF*>{&held}));

    wall.polygon->findContainingPolygon({0.5f, 0.5f}, false);
    ASSERT_TRUE(built(wall.polygon));
    const Poly* wallOutline = wall.polygon->children[0];
    const std::size_t wallChildren = wallOutline->children.size();
    std::map<std::string, std::size_t> before;
    for (const char* type : types)
        before[type] = outlinePoints(areaOf(first, type)->polygon);
    const std::size_t islandPoints = outlinePoints(first.islandContours[0]->polygon);
    const std::size_t secondPoints = outlinePoints(areaOf(second, "Tree-Wall")->polygon);

    releaseOrderedAreaOutlines(first, OrderedOutlineReaders{{"Tree-Avoid"}, shared});
    EXPECT_EQ(outlinePoints(wall.polygon), 0u);
    EXPECT_FALSE(built(wall.polygon)) << "a graph pointing into a freed outline";
    EXPECT_EQ(wall.polygon->children[0], wallOutline);
    EXPECT_EQ(wallOutline->children.size(), wallChildren);
    EXPECT_EQ(wall.fillPaths().at(wallOutline).size(), 1u);
    EXPECT_EQ(wall.fillPaths().at(wallOutline)[0]->size(), 4u);
    EXPECT_EQ(wall.islandMap().at(wallOutline), island);
    for (const char* type : {"Tree-Own", "Tree-Avoid", "Tree-Shared", "Tree-Held"})
        EXPECT_EQ(outlinePoints(areaOf(first, type)->polygon), before[type]) << type;
    EXPECT_EQ(outlinePoints(first.islandContours[0]->polygon), islandPoints);
    EXPECT_EQ(outlinePoints(areaOf(second, "Tree-Wall")->polygon), secondPoints);
    // A second release and null entries change nothing.
    releaseOrderedAreaOutlines(first, OrderedOutlineReaders{{"Tree-Avoid"}, shared});
    EXPECT_EQ(outlinePoints(own.polygon), before["Tree-Own"]);
    OptimizationLayer empty;
    empty.areas.push_back(nullptr);
    releaseOrderedAreaOutlines(empty, OrderedOutlineReaders{});
    EXPECT_TRUE(areasOfSeveralLayers({}).empty());
}

TEST(LayerTree, FlattenWidensToEveryLayerEndingAtAHeight)
{
    LayersF layers;
    singleSequence(layers, "Tree-A", 1).addLayer(LayerF(Range(0.1f, 0.2f)));
    singleSequence(layers, "Tree-A", 2).addLayer(LayerF(Range(0.0f, 0.2f)));
    const auto flat = layers.flatten({});
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat.at(0.2f).thickness, Range(0.0f, 0.2f));
    EXPECT_TRUE(flat.at(0.2f).areas.empty());
}

TEST(SlicerFacade, AnnouncingALayer)
{
    using namespace slicer;
    LayersF layers;
    SequenceF& sequence = singleSequence(layers, "Tree-Announce", 3);
    sequence.addLayer(LayerF(Range(0.0f, 0.2f)));
    sequence.addLayer(LayerF(Range(0.2f, 0.4f)));
    FdmSlicer slicer;
    int fired = 0;
    slicer.layerChanged().connect([&](const SlicerEventArgBase&) { ++fired; });
    const LayerF& second = *sequence.children()[1];
    EXPECT_TRUE(slicer.emitChangeLayer(second));
    EXPECT_EQ(slicer.state().layerIndex, 1);
    EXPECT_EQ(slicer.state().layerThickness, Range(0.2f, 0.4f));
    EXPECT_EQ(slicer.state().seqId, SequenceId("Tree-Announce", 3, "Contour"));
    EXPECT_FALSE(slicer.emitChangeLayer(second));
    EXPECT_EQ(fired, 1);
    // The same index and range in another sequence is a change.
    SequenceF& other = singleSequence(layers, "Tree-Announce", 4);
    other.addLayer(LayerF(Range(0.0f, 0.2f)));
    other.addLayer(LayerF(Range(0.2f, 0.4f)));
    EXPECT_TRUE(slicer.emitChangeLayer(*other.children()[1]));
    EXPECT_EQ(slicer.state().seqId.objectIndex(), 4);
    EXPECT_EQ(fired, 2);
}

} // namespace
} // namespace tarn::test
