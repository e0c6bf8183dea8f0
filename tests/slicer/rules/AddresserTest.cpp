#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "RulesTestSupport.h"

namespace tarn::test {
namespace {

using Single = slicer::SingleValueContourAddresser<float>;
using RangeAddresser = slicer::RangeValueContourAddresser<float>;
using Prev = slicer::PrevLayerContourAddresser<float>;
using Next = slicer::NextLayerContourAddresser<float>;
using Base = slicer::LayerContourAddresser<float>;
using Pairs = std::vector<std::pair<float, float>>;

double side(int layer)
{
    return (10.0 + layer) * (10.0 + layer);
}

TEST(ContourAddresser, PreviousAndNextLayersOfTheSequence)
{
    LayersF layers;
    SequenceF& sequence = outlineSequence(layers, 4);
    const Prev prev("Outline", AddresserId(), Address());
    const Next next("Outline", AddresserId(), Address());

    // Defaults: the neighbouring layers, nothing beyond the ends.
    EXPECT_EQ(areas(prev.getContours(layerAt(sequence, 2))), std::vector<double>{side(1)});
    EXPECT_EQ(areas(next.getContours(layerAt(sequence, 2))), std::vector<double>{side(3)});
    EXPECT_TRUE(prev.getContours(layerAt(sequence, 0)).empty());
    EXPECT_TRUE(next.getContours(layerAt(sequence, 3)).empty());
    EXPECT_TRUE(prev.getContourThicknesses(layerAt(sequence, 0)).empty());
    const auto reported = prev.getContourThicknesses(layerAt(sequence, 2));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.begin()->second, Range(0.25f, 0.5f));
    EXPECT_EQ(reported.begin()->first.sequenceId, layerAt(sequence, 2).id());

    // The direct case ignores the id; with an offset the walk applies it.
    Prev rejecting("Outline", AddresserId(), Address());
    rejecting.id.roleOp = AddresserId::Not;
    EXPECT_EQ(areas(rejecting.getContours(layerAt(sequence, 2))), std::vector<double>{side(1)});
    rejecting.address = 0.0001f;
    EXPECT_TRUE(rejecting.getContours(layerAt(sequence, 2)).empty());

    // An offset of -0.375 from the bottom: on the third layer h = 0.125 moves to 0 and nothing
    // ends there; on the fourth h = 0.375 moves to 0.25 and the first layer ends there.
    Prev offset("Outline", AddresserId(), Address());
    offset.address = -0.375f;
    EXPECT_TRUE(offset.getContours(layerAt(sequence, 2)).empty());
    EXPECT_EQ(areas(offset.getContours(layerAt(sequence, 3))), std::vector<double>{side(0)});
    // Below the sequence: one placeholder at its bottom.
    offset.address = -5.0f;
    EXPECT_EQ(ranges(offset.getContours(layerAt(sequence, 1))), (Pairs{{0.0f, 0.0f}}));
}

TEST(ContourAddresser, InterLayerSwitchesOfThePreviousAndNextLayers)
{
    // Layers of 0.25; below, the first layer's outline reaches up to 0.5, above, the last layer's
    // down to 0.25, as contours spanning two layers do.
    const PolyId outline("Outline", PolyId::Contour);
    LayersF lowLayers;
    SequenceF& low = outlineSequence(lowLayers, 4);
    layerAt(low, 0).findContours(outline)->find(0.0f)->thickness = Range(0.0f, 0.5f);
    LayersF highLayers;
    SequenceF& high = outlineSequence(highLayers, 4);
    layerAt(high, 3).findContours(outline)->find(0.0f)->thickness = Range(0.25f, 1.0f);

    // The own switch takes every contour whose own range reaches the height (the current layer's
    // bottom or top), not only the neighbouring layer's, and never the current layer's.
    Prev prev("Outline", AddresserId(), Address());
    prev.prevInterLayer = true;
    EXPECT_EQ(areas(prev.getContours(layerAt(low, 2))), (std::vector<double>{side(0), side(1)}));
    Next next("Outline", AddresserId(), Address());
    next.nextInterLayer = true;
    EXPECT_EQ(areas(next.getContours(layerAt(high, 1))), (std::vector<double>{side(2), side(3)}));
    // Without it the direct case reads the neighbour alone.
    prev.prevInterLayer = false;
    next.nextInterLayer = false;
    EXPECT_EQ(areas(prev.getContours(layerAt(low, 2))), std::vector<double>{side(1)});
    EXPECT_EQ(areas(next.getContours(layerAt(high, 1))), std::vector<double>{side(2)});

    // Reference Layer with address 0 and interLayer: the previous layer measures from the current
    // layer's bottom, the next from its top.
    LayersF plainLayers;
    SequenceF& plain = outlineSequence(plainLayers, 4);
    for (Single* addresser : {static_cast<Single*>(&prev), static_cast<Single*>(&next)}) {
        addresser->addressReference = slicer::AddressReference::Layer;
        addresser->interLayer = true;
    }
    EXPECT_EQ(areas(prev.getContours(layerAt(plain, 2))), std::vector<double>{side(1)});
    EXPECT_EQ(areas(next.getContours(layerAt(plain, 1))), std::vector<double>{side(2)});
    const auto below = prev.getContourThicknesses(layerAt(plain, 2));
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(below.begin()->second, Range(0.25f, 0.5f));
    const auto above = next.getContourThicknesses(layerAt(plain, 1));
    ASSERT_EQ(above.size(), 1u);
    EXPECT_EQ(above.begin()->second, Range(0.5f, 0.75f));
}

TEST(ContourAddresser, SingleValueHeightsAndPlaceholders)
{
    LayersF layers;
    SequenceF& sequence = outlineSequence(layers, 4);
    Single single("Outline", AddresserId(), Address());
    // Top + 0 with TopIncluded: the boundary 0.5 belongs to the lower layer only; Full takes both.
    EXPECT_EQ(areas(single.getContours(layerAt(sequence, 1))), std::vector<double>{side(1)});
    single.containment = Range::Full;
    EXPECT_EQ(areas(single.getContours(layerAt(sequence, 1))), (std::vector<double>{side(1), side(2)}));
    // Beyond the ends: one placeholder clamped to the sequence; a NaN height: the empty range.
    single.address = 10.0f;
    EXPECT_EQ(ranges(single.getContours(layerAt(sequence, 1))), (Pairs{{1.0f, 1.0f}}));
    single.address = -10.0f;
    EXPECT_EQ(ranges(single.getContours(layerAt(sequence, 1))), (Pairs{{0.0f, 0.0f}}));
    single.addressReference = static_cast<slicer::AddressReference>(9);
    const auto nan = single.getContours(layerAt(sequence, 1));
    ASSERT_EQ(nan.size(), 1u);
    EXPECT_FALSE(nan.front().thickness.isValid());
    EXPECT_TRUE(single.getContourThicknesses(layerAt(sequence, 1)).empty());
}

TEST(ContourAddresser, RangeValueWithPlaceholdersAndPartialContainment)
{
    LayersF layers;
    SequenceF& sequence = outlineSequence(layers, 4);
    RangeAddresser range("Outline", AddresserId(), Address());
    range.addressReference = slicer::AddressReference::Absolute;
    range.bottomAddress = -1.0f;
    range.topAddress = 0.5f;
    // A placeholder from lo - t to the sequence's bottom, then the layers inside the range.
    EXPECT_EQ(ranges(range.getContours(layerAt(sequence, 0))),
              (Pairs{{-1.25f, 0.0f}, {0.0f, 0.25f}, {0.25f, 0.5f}}));
    // Scope Object: no placeholders.
    range.scope = AddressScope::Object;
    EXPECT_EQ(ranges(range.getContours(layerAt(sequence, 0))), (Pairs{{0.0f, 0.25f}, {0.25f, 0.5f}}));
    // Partial: every overlapping layer, not one that only touches.
    range.scope = AddressScope::Sequence;
    range.bottomAddress = 0.3f;
    range.topAddress = 0.6f;
    range.containment = Range::Partial;
    EXPECT_EQ(ranges(range.getContours(layerAt(sequence, 0))), (Pairs{{0.25f, 0.5f}, {0.5f, 0.75f}}));
    // A reversed range gives nothing at all.
    range.bottomAddress = 0.7f;
    EXPECT_TRUE(range.getContours(layerAt(sequence, 0)).empty());
    EXPECT_TRUE(range.getContourThicknesses(layerAt(sequence, 0)).empty());
}

TEST(ContourAddresser, RangeValueThicknessesWithAndWithoutInterLayer)
{
    LayersF layers;
    SequenceF& sequence = outlineSequence(layers, 4);
    RangeAddresser range("Outline", AddresserId(), Address());
    range.addressReference = slicer::AddressReference::Absolute;
    range.bottomAddress = 0.3f;
    range.topAddress = 0.6f;
    range.containment = Range::Partial;
    // The layers the range overlaps, as one entry of the sequence.
    auto reported = range.getContourThicknesses(layerAt(sequence, 0));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.begin()->second, Range(0.25f, 0.75f));
    // interLayer: from the range's bottom up to the top of the sequence, without a test per layer.
    range.interLayer = true;
    reported = range.getContourThicknesses(layerAt(sequence, 0));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.begin()->second, Range(0.3f, 1.0f));
    // A range wholly below or above the sequence reports nothing, interLayer or not.
    range.bottomAddress = -2.0f;
    range.topAddress = -1.0f;
    EXPECT_TRUE(range.getContourThicknesses(layerAt(sequence, 0)).empty());
    range.bottomAddress = 1.5f;
    range.topAddress = 2.0f;
    EXPECT_TRUE(range.getContourThicknesses(layerAt(sequence, 0)).empty());
}

// A layer whose outline keeps parts of its section apart and that also holds the type under the
// inner role (its whole section's inside): with preferInnerRole the range reads that one on that
// layer, the plain contour on the others (also on one that holds the inner role without keeping
// parts apart), and reports the inner role of that layer among the contours it reads; without it,
// the inner role is neither read nor reported.
TEST(ContourAddresser, RangeValuePrefersTheInnerRoleWhereALayerKeepsPartsApart)
{
    LayersF layers;
    SequenceF& sequence = outlineSequence(layers, 4);
    // On the second and third layer a square of 2 mm under the inner role; the third keeps parts
    // apart.
    for (std::size_t i : {1u, 2u})
        layerAt(sequence, i).addContour(squareContour(0.0f, 0.0f, 2.0f, layerAt(sequence, i).thickness()),
                                        PolyId("Outline", PolyId::InnerContour), 0.0f);
    layerAt(sequence, 2).setPartsKeptApart(true);
    RangeAddresser range("Outline", AddresserId(), Address());
    range.addressReference = slicer::AddressReference::Absolute;
    range.bottomAddress = 0.3f;
    range.topAddress = 0.9f;
    range.containment = Range::Partial;
    const std::vector<double> plain{side(1), side(2), side(3)};
    EXPECT_EQ(areas(range.getContours(layerAt(sequence, 0))), plain);
    EXPECT_EQ(range.getContourThicknesses(layerAt(sequence, 0)).size(), 1u);
    range.preferInnerRole = true;
    EXPECT_EQ(areas(range.getContours(layerAt(sequence, 0))), (std::vector<double>{side(1), 4.0, side(3)}));
    // The layer's own contour is left as it was.
    const PolyId outline("Outline", PolyId::Contour);
    EXPECT_NEAR(treeArea(*layerAt(sequence, 2).findContours(outline)->find(0.0f)->polygon), side(2), 1e-6);
    const auto reported = range.getContourThicknesses(layerAt(sequence, 0));
    ASSERT_EQ(reported.size(), 2u);
    for (const auto& [id, thickness] : reported) {
        if (id.polyId.role() == PolyId::InnerContour)
            EXPECT_EQ(thickness, Range(0.5f, 0.75f)) << "the layer that keeps parts apart";
        else
            EXPECT_EQ(thickness, Range(0.25f, 1.0f));
    }
}

TEST(ContourAddresser, WiderScopesReportEverySequenceTheyRead)
{
    LayersF layers;
    SequenceF& first = outlineSequence(layers, 2, "Rules-A", 0);
    outlineSequence(layers, 2, "Rules-A", 1);
    SequenceF& other = outlineSequence(layers, 2, "Rules-B", 0);
    Base all(PolyId("Outline", PolyId::Contour), AddresserId(), Address(), AddressScope::All);
    // One contour per accepted sequence at the same top, in tree order.
    EXPECT_EQ(all.getContours(layerAt(first, 1)).size(), 3u);
    EXPECT_EQ(all.getContourThicknesses(layerAt(first, 1)).size(), 3u);
    // Layer scope: the own layer only; an id that rejects it gives nothing.
    Base own(PolyId("Outline", PolyId::Contour), AddresserId(), Address(), AddressScope::Layer);
    EXPECT_EQ(own.getContours(layerAt(other, 0)).size(), 1u);
    own.id.roleOp = AddresserId::Not;
    EXPECT_TRUE(own.getContours(layerAt(other, 0)).empty());
    EXPECT_EQ(own.id.id.strategy(), -1); // the walk completes a copy
}

TEST(ContourAddresser, AMissingValueGenerationSelectsNothingOnThatLayer)
{
    LayersF layers;
    SequenceF& sequence = outlineSequence(layers, 2);
    LogCapture log;
    const Prev prev("Outline", AddresserId(), Address(0.5f, Address::Value));
    EXPECT_TRUE(prev.getContours(layerAt(sequence, 1)).empty());
    EXPECT_TRUE(log.contains("No generation 0.5 of Outline"));
    const Prev lowest("Outline", AddresserId(), Address(0.0f, Address::Min));
    EXPECT_EQ(lowest.getContours(layerAt(sequence, 1)).size(), 1u);
}

} // namespace
} // namespace tarn::test
