/*
 * Turns addresses, relative to the asking layer or absolute, into the contours they name and the
 * height ranges the addressed layers contribute. The value-based addressers convert their address
 * into a height or a range, walk the layers of their scope and keep those whose layer or contour
 * range passes the containment test. Contour and thickness queries repeat the height calculation
 * separately, so a change to one has to be carried over to the other. Heights outside the sequence
 * can come back as placeholder contours, which thickness queries do not produce.
 */
#include "slicer/rules/ContourAddressers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "slicer/driver/LayerTree.h"
#include "slicer/rules/LayerWalk.h"

namespace tarn::slicer {

namespace {

// The bottom of the first and the top of the last layer of the layer's sequence (the layer's own
// range when it has no sequence).
template <typename T>
HeightRange<T> sequenceBounds(const Layer<T>& layer)
{
    // Only the two end layers are read, so the result is right only while the children are ordered
    // from bottom to top.
    const LayerSequence<T>* sequence = layer.parent();
    if (sequence == nullptr || sequence->children().empty())
        return layer.thickness();
    return HeightRange<T>(sequence->children().front()->thickness().bottom,
                          sequence->children().back()->thickness().top);
}

// A contour without polygon standing for a height outside the sequence.
template <typename T>
Contour<T> placeholder(const HeightRange<T>& range)
{
    return Contour<T>(nullptr, range);
}

// The placeholder at the height clamped to the bounds; the empty range for a NaN height.
template <typename T>
Contour<T> clampedPlaceholder(T height, const HeightRange<T>& bounds)
{
    // std::max(bounds.bottom, NaN) returns its first argument, so without this test an unresolved
    // height would pass for the sequence bottom.
    if (std::isnan(height))
        return placeholder(HeightRange<T>());
    const T clamped = std::min(std::max(bounds.bottom, height), bounds.top);
    return placeholder(HeightRange<T>(clamped, clamped));
}

template <typename T>
T clampTo(T height, const HeightRange<T>& bounds)
{
    return std::min(std::max(bounds.bottom, height), bounds.top);
}

// A placeholder spanning the two heights, the lower one as its bottom.
template <typename T>
Contour<T> spanning(T a, T b)
{
    return placeholder(HeightRange<T>(std::min(a, b), std::max(a, b)));
}

// An existing entry is kept and widened, so calls for one key accumulate: 0.2..0.4 followed by
// 0.4..0.6 gives 0.2..0.6. A new key starts from a default range.
template <typename T>
void widenEntry(ContourThicknesses<T>& map, const SeqPolyId& key, const HeightRange<T>& range)
{
    widen(map.try_emplace(key).first->second, range);
}

// Two calls with different heights build the range between them; the interLayer branches use this
// to reach from an address up to the sequence top.
template <typename T>
void widenEntry(ContourThicknesses<T>& map, const SeqPolyId& key, T height)
{
    widen(map.try_emplace(key).first->second, height);
}

} // namespace

// ---- LayerContourAddresser ------------------------------------------------------------------------

template <typename T>
T LayerContourAddresser<T>::getHeight(const HeightRange<T>& range, T offset, bool upper) const
{
    // The reference picks the edge the offset is added to: on a layer 0.4..0.6 an offset of 0.1
    // gives 0.7 for Top, 0.5 for Bottom and 0.1 for Absolute. Only Layer reads upper, so there the
    // caller decides which edge a zero offset means. Any other reference gives NaN.
    switch (addressReference) {
    case AddressReference::Top:
        return offset + range.top;
    case AddressReference::Middle:
        return offset + range.middle();
    case AddressReference::Bottom:
        return offset + range.bottom;
    case AddressReference::Layer:
        return offset + (upper ? range.top : range.bottom);
    case AddressReference::Absolute:
        return offset;
    default:
        return std::numeric_limits<T>::quiet_NaN();
    }
}

// Collects the contours at the asking layer's level across the scope. Tops are compared exactly,
// without a tolerance, so layers of different sequences match only when their tops are the same
// number. A layer lacking the contour adds nothing, and the result may be empty.
template <typename T>
DynamicArray<Contour<T>> LayerContourAddresser<T>::getContours(const Layer<T>& layer) const
{
    DynamicArray<Contour<T>> found;
    const T top = layer.thickness().top;
    forEachAddressedLayer(scope, id, layer, [&](const Layer<T>& visited) {
        if (visited.thickness().top != top)
            return;
        if (const Contour<T>* contour = selectContour(visited, polyId, generation))
            found.push_back(*contour);
    });
    return found;
}

// The asking layer's entry is made before any walk, so the map is never empty. The wider scopes
// then add the layers with the same top, each under its own key.
template <typename T>
ContourThicknesses<T> LayerContourAddresser<T>::getContourThicknesses(const Layer<T>& layer) const
{
    ContourThicknesses<T> thicknesses;
    thicknesses.emplace(actId(layer), layer.thickness());
    if (scope == AddressScope::Object || scope == AddressScope::Group || scope == AddressScope::All) {
        const T top = layer.thickness().top;
        forEachAddressedLayer(scope, id, layer, [&](const Layer<T>& visited) {
            if (visited.thickness().top == top)
                widenEntry(thicknesses, actId(visited), visited.thickness());
        });
    }
    return thicknesses;
}

// ---- SingleValueContourAddresser ------------------------------------------------------------------

template <typename T>
DynamicArray<Contour<T>> SingleValueContourAddresser<T>::getContours(const Layer<T>& layer) const
{
    // An address of zero counts as upper, so with the Layer reference it means the layer's top: on
    // 0.4..0.6, 0 gives 0.6, 0.1 gives 0.7 and -0.1 gives 0.3.
    const T h = this->getHeight(layer.thickness(), address, address >= T(0));
    DynamicArray<Contour<T>> found;
    forEachAddressedLayer(this->scope, this->id, layer, [&](const Layer<T>& visited) {
        // With interLayer the layer's range is not consulted; the contour's own range is tested
        // below instead, because it may differ from that of the layer holding it.
        if (!this->interLayer && !holdsHeight(visited.thickness(), h, containment))
            return;
        const Contour<T>* contour = selectContour(visited, this->polyId, this->generation);
        if (contour == nullptr || (this->interLayer && !holdsHeight(contour->thickness, h, containment)))
            return;
        found.push_back(*contour);
    });
    // The result holds at least one contour. In a sequence 0..10 a height of 10.2 gives a
    // placeholder at 10, while an unmatched height of 5 gives one at 5.
    if (found.empty())
        found.push_back(clampedPlaceholder(h, sequenceBounds(layer)));
    return found;
}

template <typename T>
ContourThicknesses<T> SingleValueContourAddresser<T>::getContourThicknesses(const Layer<T>& layer) const
{
    const T h = this->getHeight(layer.thickness(), address, address >= T(0));
    const T sequenceTop = sequenceBounds(layer).top;
    ContourThicknesses<T> thicknesses;
    forEachAddressedLayer(this->scope, this->id, layer, [&](const Layer<T>& visited) {
        // With interLayer any addressed layer may hold a matching contour, so each one gets the
        // range from h to the top of the asking layer's sequence, whatever its own position.
        if (this->interLayer) {
            widenEntry(thicknesses, this->actId(visited), h);
            widenEntry(thicknesses, this->actId(visited), sequenceTop);
        } else if (holdsHeight(visited.thickness(), h, containment)) {
            widenEntry(thicknesses, this->actId(visited), visited.thickness());
        }
    });
    return thicknesses;
}

// ---- RangeValueContourAddresser -------------------------------------------------------------------

template <typename T>
bool RangeValueContourAddresser<T>::requestedRange(const HeightRange<T>& range, T& lo, T& hi) const
{
    // Both addresses use the same edge except with the Layer reference, where the lower one starts
    // at the bottom and the upper one at the top: -0.2 and 0.2 on a layer 0.4..0.6 request
    // 0.2..0.8. On false, lo and hi are left untouched.
    switch (this->addressReference) {
    case AddressReference::Top:
        lo = bottomAddress + range.top;
        hi = topAddress + range.top;
        return true;
    case AddressReference::Middle:
        lo = bottomAddress + range.middle();
        hi = topAddress + range.middle();
        return true;
    case AddressReference::Bottom:
        lo = bottomAddress + range.bottom;
        hi = topAddress + range.bottom;
        return true;
    case AddressReference::Layer:
        lo = bottomAddress + range.bottom;
        hi = topAddress + range.top;
        return true;
    case AddressReference::Absolute:
        lo = bottomAddress;
        hi = topAddress;
        return true;
    default:
        return false;
    }
}

template <typename T>
DynamicArray<Contour<T>> RangeValueContourAddresser<T>::getContours(const Layer<T>& layer) const
{
    DynamicArray<Contour<T>> found;
    T lo = T(0);
    T hi = T(0);
    // Written as a negated comparison so that a NaN bound is rejected along with a reversed range.
    if (!requestedRange(layer.thickness(), lo, hi) || !(lo <= hi))
        return found;
    const HeightRange<T> requested(lo, hi);
    const HeightRange<T> bounds = sequenceBounds(layer);
    const T t = layer.thickness().thickness();
    const bool sequenceScope = this->scope == AddressScope::Sequence;
    // The placeholder reaches one layer thickness beyond the request: with a sequence starting at
    // 0, layers of 0.2 and lo at -0.4 it spans -0.6..0. It goes in before the walk and its
    // counterpart at the top after it, so the list runs placeholder, contours, placeholder.
    if (sequenceScope && lo < bounds.bottom)
        found.push_back(spanning(lo - t, bounds.bottom));
    forEachAddressedLayer(this->scope, this->id, layer, [&](const Layer<T>& visited) {
        if (!this->interLayer && !requested.contains(visited.thickness(), containment))
            return;
        const Contour<T>* contour = selectContour(visited, this->polyId, this->generation);
        if (contour == nullptr || (this->interLayer && !requested.contains(contour->thickness, containment)))
            return;
        // The inner contour replaces the selected one only when it has a usable polygon; otherwise
        // the first choice stays. The tests above have already run on the polyId contour, so a
        // layer without that contour contributes nothing, even if it has an inner one.
        if (preferInnerRole && visited.partsKeptApart()) {
            const Contour<T>* inner = selectContour(visited, innerId(), this->generation);
            if (inner != nullptr && inner->hasUsablePolygon())
                contour = inner;
        }
        found.push_back(*contour);
    });
    if (sequenceScope && hi > bounds.top)
        found.push_back(spanning(bounds.top, hi + t));
    return found;
}

template <typename T>
ContourThicknesses<T> RangeValueContourAddresser<T>::getContourThicknesses(const Layer<T>& layer) const
{
    ContourThicknesses<T> thicknesses;
    T lo = T(0);
    T hi = T(0);
    if (!requestedRange(layer.thickness(), lo, hi) || !(lo <= hi))
        return thicknesses;
    const HeightRange<T> bounds = sequenceBounds(layer);
    // A request that only touches the sequence, such as hi equal to the bottom, goes on to the
    // walk. The bounds are those of the asking layer's sequence, also when the scope covers
    // others.
    if (hi < bounds.bottom || lo > bounds.top)
        return thicknesses;
    const HeightRange<T> requested(lo, hi);
    forEachAddressedLayer(this->scope, this->id, layer, [&](const Layer<T>& visited) {
        if (!this->interLayer && !requested.contains(visited.thickness(), containment))
            return;
        const auto widen = [&](const SeqPolyId& id) {
            if (this->interLayer) {
                widenEntry(thicknesses, id, lo);
                widenEntry(thicknesses, id, sequenceBounds(visited).top);
            } else {
                widenEntry(thicknesses, id, visited.thickness());
            }
        };
        widen(this->actId(visited));
        // getContours() may return either the polyId or the inner contour of such a layer,
        // depending on their polygons, so both keys receive the range.
        if (preferInnerRole && visited.partsKeptApart())
            widen(SeqPolyId{visited.id(), innerId()});
    });
    return thicknesses;
}

// ---- Previous and next layer ----------------------------------------------------------------------

namespace {

// The shared steps of the previous- (Below) and next-layer addressers.
template <typename T, bool Below>
DynamicArray<Contour<T>> neighbourContours(const SingleValueContourAddresser<T>& addresser, bool ownSwitch,
                                           const Layer<T>& layer)
{
    DynamicArray<Contour<T>> found;
    const auto select = [&](const Layer<T>& visited) {
        return selectContour(visited, addresser.polyId, addresser.generation);
    };
    // The plain case follows the layer links and needs no height comparison. At the end of the
    // sequence, or when the neighbour lacks the contour, the result is empty, without a
    // placeholder.
    if (addresser.address == T(0) && !addresser.interLayer && !ownSwitch && addresser.scope == AddressScope::Sequence) {
        const Layer<T>* neighbour = Below ? layer.prevLayer() : layer.nextLayer();
        if (neighbour != nullptr) {
            if (const Contour<T>* contour = select(*neighbour))
                found.push_back(*contour);
        }
        return found;
    }
    // A zero address has to mean the edge facing the neighbour: with the Layer reference that is
    // the bottom for the previous layer and the top for the next, hence > in one case and >= in
    // the other.
    const bool upper = Below ? addresser.address > T(0) : addresser.address >= T(0);
    T h = addresser.getHeight(layer.thickness(), addresser.address, upper);
    const HeightRange<T> bounds = sequenceBounds(layer);
    const auto containment = addresser.containment;
    if (!holdsHeight(bounds, h, containment)) {
        found.push_back(clampedPlaceholder(h, bounds));
        return found;
    }
    // The first walk moves h from inside a layer or contour to its edge on the neighbour's side:
    // looking down, 0.5 within 0.4..0.6 becomes 0.4.
    bool located = false;
    forEachAddressedLayer(addresser.scope, addresser.id, layer, [&](const Layer<T>& visited) {
        if (!addresser.interLayer && !holdsHeight(visited.thickness(), h, containment))
            return;
        const Contour<T>* contour = select(visited);
        if (contour == nullptr || (addresser.interLayer && !holdsHeight(contour->thickness, h, containment)))
            return;
        const HeightRange<T>& range = addresser.interLayer ? contour->thickness : visited.thickness();
        h = Below ? range.bottom : range.top;
        located = true;
    });
    // No contour was found at the height, so the layer ranges alone decide here, even with
    // interLayer set.
    if (!located) {
        forEachAddressedLayer(addresser.scope, addresser.id, layer, [&](const Layer<T>& visited) {
            if (holdsHeight(visited.thickness(), h, containment))
                h = visited.thickness().top;
        });
    }
    // h may now come from a contour's range, which need not end within the sequence.
    h = clampTo(h, bounds);
    forEachAddressedLayer(addresser.scope, addresser.id, layer, [&](const Layer<T>& visited) {
        // The neighbour is the layer whose facing edge equals h exactly: looking down from 0.4,
        // the one with its top at 0.4. Adjacent layers must therefore share the same boundary
        // value.
        if (!ownSwitch && (Below ? visited.thickness().top : visited.thickness().bottom) != h)
            return;
        const Contour<T>* contour = select(visited);
        if (contour == nullptr)
            return;
        // With the switch set, the contour's range decides instead of the layer's. Looking down
        // with h at 0.4, contours 0.2..0.4 and 0.3..0.5 are taken, but 0.4..0.6 is not, as it only
        // begins there.
        if (ownSwitch) {
            const HeightRange<T>& range = contour->thickness;
            const bool inside = range.bottom < h && h < range.top;
            if (!inside && h != (Below ? range.top : range.bottom))
                return;
        }
        found.push_back(*contour);
    });
    return found;
}

// Each entry pairs the key of the layer that holds the height with the range of that layer's
// neighbour. A layer at the end of its sequence has no neighbour and adds no entry, so the map can
// be empty. interLayer and ownSwitch only rule out the shortcut; the walk tests layer ranges in
// any case.
template <typename T, bool Below>
ContourThicknesses<T> neighbourThicknesses(const SingleValueContourAddresser<T>& addresser, bool ownSwitch,
                                           const Layer<T>& layer)
{
    ContourThicknesses<T> thicknesses;
    const auto neighbourOf = [](const Layer<T>& of) { return Below ? of.prevLayer() : of.nextLayer(); };
    if (addresser.address == T(0) && !addresser.interLayer && !ownSwitch && addresser.scope == AddressScope::Sequence) {
        if (const Layer<T>* neighbour = neighbourOf(layer))
            widenEntry(thicknesses, addresser.actId(layer), neighbour->thickness());
        return thicknesses;
    }
    const bool upper = Below ? addresser.address > T(0) : addresser.address >= T(0);
    const T h = addresser.getHeight(layer.thickness(), addresser.address, upper);
    forEachAddressedLayer(addresser.scope, addresser.id, layer, [&](const Layer<T>& visited) {
        if (!holdsHeight(visited.thickness(), h, addresser.containment))
            return;
        if (const Layer<T>* neighbour = neighbourOf(visited))
            widenEntry(thicknesses, addresser.actId(visited), neighbour->thickness());
    });
    return thicknesses;
}

} // namespace

// The two directions differ only in the template flag and in the switch passed as ownSwitch, so a
// change to the shared steps affects both.
template <typename T>
DynamicArray<Contour<T>> PrevLayerContourAddresser<T>::getContours(const Layer<T>& layer) const
{
    return neighbourContours<T, true>(*this, prevInterLayer, layer);
}

template <typename T>
ContourThicknesses<T> PrevLayerContourAddresser<T>::getContourThicknesses(const Layer<T>& layer) const
{
    return neighbourThicknesses<T, true>(*this, prevInterLayer, layer);
}

template <typename T>
DynamicArray<Contour<T>> NextLayerContourAddresser<T>::getContours(const Layer<T>& layer) const
{
    return neighbourContours<T, false>(*this, nextInterLayer, layer);
}

template <typename T>
ContourThicknesses<T> NextLayerContourAddresser<T>::getContourThicknesses(const Layer<T>& layer) const
{
    return neighbourThicknesses<T, false>(*this, nextInterLayer, layer);
}

// The member templates are defined in this source file, so other sources can link only against the
// types instantiated here; another scalar type needs its own lines.
template class LayerContourAddresser<float>;
template class SingleValueContourAddresser<float>;
template class RangeValueContourAddresser<float>;
template class PrevLayerContourAddresser<float>;
template class NextLayerContourAddresser<float>;

} // namespace tarn::slicer
