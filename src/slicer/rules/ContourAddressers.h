#pragma once

#include "core/DynamicArray.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/contours/AddresserId.h"
#include "slicer/contours/ContourAddresser.h"
#include "slicer/contours/ContourEnums.h"
#include "slicer/contours/GenerationAddress.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/paths/PolyId.h"

// The addressers of contour rules: the operators through which a rule's program reads contours
// already stored in the layer tree, by polygon id, generation and height, from the layers of their
// scope that their id accepts. They keep no state between calls: every operation is const and
// lock-free, so one addresser serves any number of slice tasks at once.
//
// Stored under the type names "ContourAddresser" (LayerContourAddresser, the concrete base of the
// family), "SingleValueContourAddresser", "RangeValueContourAddresser", "PrevLayerContourAddresser"
// and "NextLayerContourAddresser".
namespace tarn::slicer {

// The contour of the polygon id and generation at the current layer's height, from every layer of
// the scope whose top equals the current layer's top.
template <typename T>
class LayerContourAddresser : public ContourAddresser<T> {
public:
    using Containment = typename HeightRange<T>::ContainmentType;

    LayerContourAddresser() = default;
    LayerContourAddresser(const std::string& typeName, const AddresserId& addresserId,
                          const GenerationAddress<T>& address)
        : id(addresserId), polyId(typeName, PolyId::Contour), generation(address)
    {
    }
    LayerContourAddresser(const PolyId& kind, const AddresserId& addresserId, const GenerationAddress<T>& address,
                          AddressScope addressScope)
        : id(addresserId), polyId(kind), generation(address), scope(addressScope)
    {
    }

    DynamicArray<Contour<T>> getContours(const Layer<T>& layer) const override;
    // The current layer's sequence with its range; with the scopes Object, Group and All also the
    // sequence of every other layer read, so that the evaluator's links cover those reads.
    ContourThicknesses<T> getContourThicknesses(const Layer<T>& layer) const override;
    LayerContourAddresser* clone() const override { return new LayerContourAddresser(*this); }

    // The sequence of the layer with this addresser's polygon id.
    SeqPolyId actId(const Layer<T>& layer) const { return SeqPolyId{layer.id(), polyId}; }
    // offset plus the reference point of the range (Layer: the top when upper, else the bottom;
    // Absolute: nothing); NaN for a Middle of an inverted range and for an unknown reference.
    T getHeight(const HeightRange<T>& range, T offset, bool upper) const;

    AddresserId id;
    PolyId polyId;
    GenerationAddress<T> generation;
    AddressReference addressReference = AddressReference::Top;
    AddressScope scope = AddressScope::Layer;
    bool interLayer = false;

    TARN_PROPERTIES_WITH_BASE(LayerContourAddresser, ContourAddresser<T>,
        TARN_PROP(id),
        TARN_PROP(polyId),
        TARN_PROP(addressReference),
        TARN_PROP(generation),
        TARN_PROP(scope),
        TARN_PROP(interLayer))
};

// The contours at one height: `address` from the reference point of the current layer (or the
// absolute height), tested against each visited layer's range (with interLayer: the selected
// contour's own range) under `containment`. When nothing qualifies, one placeholder contour (no
// polygon) at the height clamped to the current sequence.
template <typename T>
class SingleValueContourAddresser : public LayerContourAddresser<T> {
public:
    using Containment = typename LayerContourAddresser<T>::Containment;

    SingleValueContourAddresser() = default;
    SingleValueContourAddresser(const std::string& typeName, const AddresserId& addresserId,
                                const GenerationAddress<T>& address)
        : LayerContourAddresser<T>(typeName, addresserId, address)
    {
        this->scope = AddressScope::Sequence;
    }
    SingleValueContourAddresser(const PolyId& kind, const AddresserId& addresserId,
                                const GenerationAddress<T>& address, AddressScope addressScope = AddressScope::Sequence)
        : LayerContourAddresser<T>(kind, addresserId, address, addressScope)
    {
    }

    DynamicArray<Contour<T>> getContours(const Layer<T>& layer) const override;
    ContourThicknesses<T> getContourThicknesses(const Layer<T>& layer) const override;
    SingleValueContourAddresser* clone() const override { return new SingleValueContourAddresser(*this); }

    T address = T(0);
    Containment containment = HeightRange<T>::TopIncluded;

    TARN_PROPERTIES_WITH_BASE(SingleValueContourAddresser, LayerContourAddresser<T>,
        TARN_PROP(address),
        TARN_PROP(containment))
};

// The contours of every visited layer (or stored contour) that the requested range holds: the
// range is (bottomAddress, topAddress) from the reference point. With the scope Sequence,
// placeholders stand for the parts of the range beyond the sequence.
//
// With preferInnerRole, a visited layer whose outline keeps parts of its section apart (at a flat top
// in its middle plane) and that also holds the addressed generation of the type under the inner
// role gives that one instead: it holds there what its whole section has, where the parts' walls
// meet inside it, so that the layers around it meet the section as one.
template <typename T>
class RangeValueContourAddresser : public LayerContourAddresser<T> {
public:
    using Containment = typename LayerContourAddresser<T>::Containment;

    RangeValueContourAddresser() = default;
    RangeValueContourAddresser(const std::string& typeName, const AddresserId& addresserId,
                               const GenerationAddress<T>& address)
        : LayerContourAddresser<T>(typeName, addresserId, address)
    {
        this->scope = AddressScope::Sequence;
    }
    RangeValueContourAddresser(const PolyId& kind, const AddresserId& addresserId, const GenerationAddress<T>& address)
        : LayerContourAddresser<T>(kind, addresserId, address, AddressScope::Sequence)
    {
    }

    DynamicArray<Contour<T>> getContours(const Layer<T>& layer) const override;
    ContourThicknesses<T> getContourThicknesses(const Layer<T>& layer) const override;
    RangeValueContourAddresser* clone() const override { return new RangeValueContourAddresser(*this); }

    // The requested range from the layer's range; false for an unknown reference.
    bool requestedRange(const HeightRange<T>& range, T& lo, T& hi) const;

    Containment containment = HeightRange<T>::TopIncluded;
    T bottomAddress = T(0);
    T topAddress = T(0);
    bool preferInnerRole = false;

    TARN_PROPERTIES_WITH_BASE(RangeValueContourAddresser, LayerContourAddresser<T>,
        TARN_PROP(bottomAddress),
        TARN_PROP(topAddress),
        TARN_PROP(containment),
        TARN_PROP(preferInnerRole))

private:
    PolyId innerId() const { return PolyId(this->polyId, PolyId::InnerContour); }
};

// The contours of the layer just below a height (by default the current layer's bottom: the
// previous layer of the sequence).
template <typename T>
class PrevLayerContourAddresser : public SingleValueContourAddresser<T> {
public:
    PrevLayerContourAddresser() = default;
    PrevLayerContourAddresser(const std::string& typeName, const AddresserId& addresserId,
                              const GenerationAddress<T>& address)
        : SingleValueContourAddresser<T>(typeName, addresserId, address)
    {
        setDefaults();
    }
    PrevLayerContourAddresser(const PolyId& kind, const AddresserId& addresserId, const GenerationAddress<T>& address)
        : SingleValueContourAddresser<T>(kind, addresserId, address)
    {
        setDefaults();
    }

    DynamicArray<Contour<T>> getContours(const Layer<T>& layer) const override;
    ContourThicknesses<T> getContourThicknesses(const Layer<T>& layer) const override;
    PrevLayerContourAddresser* clone() const override { return new PrevLayerContourAddresser(*this); }

    bool prevInterLayer = false;

    TARN_PROPERTIES_WITH_BASE(PrevLayerContourAddresser, SingleValueContourAddresser<T>,
        TARN_PROP(prevInterLayer))

private:
    void setDefaults()
    {
        this->addressReference = AddressReference::Bottom;
        this->containment = HeightRange<T>::BottomIncluded;
    }
};

// The contours of the layer just above a height (by default the current layer's top: the next
// layer of the sequence).
template <typename T>
class NextLayerContourAddresser : public SingleValueContourAddresser<T> {
public:
    NextLayerContourAddresser() = default;
    NextLayerContourAddresser(const std::string& typeName, const AddresserId& addresserId,
                              const GenerationAddress<T>& address)
        : SingleValueContourAddresser<T>(typeName, addresserId, address)
    {
    }
    NextLayerContourAddresser(const PolyId& kind, const AddresserId& addresserId, const GenerationAddress<T>& address)
        : SingleValueContourAddresser<T>(kind, addresserId, address)
    {
    }

    DynamicArray<Contour<T>> getContours(const Layer<T>& layer) const override;
    ContourThicknesses<T> getContourThicknesses(const Layer<T>& layer) const override;
    NextLayerContourAddresser* clone() const override { return new NextLayerContourAddresser(*this); }

    bool nextInterLayer = false;

    TARN_PROPERTIES_WITH_BASE(NextLayerContourAddresser, SingleValueContourAddresser<T>,
        TARN_PROP(nextInterLayer))
};

extern template class LayerContourAddresser<float>;
extern template class SingleValueContourAddresser<float>;
extern template class RangeValueContourAddresser<float>;
extern template class PrevLayerContourAddresser<float>;
extern template class NextLayerContourAddresser<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::LayerContourAddresser<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::SingleValueContourAddresser<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::RangeValueContourAddresser<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::PrevLayerContourAddresser<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::NextLayerContourAddresser<float>)
