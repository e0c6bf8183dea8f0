#pragma once

#include <cstddef>
#include <string>

#include "core/DynamicArray.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/Head.h"
#include "slicer/printer/HeadState.h"

namespace tarn::slicer {

// The simulated printer: one head state per head, the active head, the bed and chamber
// temperatures, the height all heads share, the thickness and type of the area being printed and
// the relative or absolute modes of positions and E. Commands change it when applied; derived
// classes (the statistics) extend it through the virtual extrude() and reset().
//
// The printer is not owned and must outlive the state. The active head (actHead) is the printer's
// own head object: writing below "actHead" by property path changes the printer, so a state must
// be built for a printer that may change (not for a const object). Head states are owned.
//
// A NaN coordinate, E or feed rate means "not given": the current value stays. Values that are
// not finite (an overflowing relative move, an infinite value read from a file) never enter the
// state: they are logged and the current value stays.
template <typename T>
class FdmPrinterState {
public:
    using Vec2 = glm::vec<2, T>;
    using Vec3 = glm::vec<3, T>;

    // One head state per counted head of the printer (FdmPrinter::headCount()), then reset(). A
    // printer without heads, or no printer, still gives one head state.
    explicit FdmPrinterState(const FdmPrinter<T>* printer);
    explicit FdmPrinterState(const FdmPrinter<T>& printer) : FdmPrinterState(&printer) {}
    // Copies clone every head state through its clone(), so derived head states keep their class.
    FdmPrinterState(const FdmPrinterState& other);
    FdmPrinterState(FdmPrinterState&& other) noexcept;
    FdmPrinterState& operator=(const FdmPrinterState& other);
    FdmPrinterState& operator=(FdmPrinterState&& other) noexcept;
    virtual ~FdmPrinterState();

    // The printer move: positions and E resolved in the relative modes, the active head updated; a
    // given height moves every head and the bed height.
    virtual void extrude(const Vec3& position, T e, T f);
    // Back to the start: head 0 active, temperatures and heights 0, area "Unknown", absolute
    // modes; every head state reset (the list keeps its length).
    virtual void reset();

    // The E-only update of the active head at its position; nothing for a NaN e.
    void extrude(T e, T f);
    void extrude(const Vec3& xyz, T e);
    void extrude(const Vec2& xy, T e, T f) { extrude(Vec3(xy.x, xy.y, nan()), e, f); }
    void move(const Vec3& xyz);
    void move(const Vec3& xyz, T f) { extrude(xyz, nan(), f); }
    void move(const Vec2& xy, T f) { extrude(Vec3(xy.x, xy.y, nan()), nan(), f); }

    // Homing: the active head to its park position in x and/or y, every head to height 0.
    void home(bool x, bool y, bool z);
    // Moves every head to the height (relative under relativeMovement, the current one for NaN).
    void setBedHeight(T height);
    // Activates the head, adding reset clones of the last head state while the list is too short.
    // Indices below 0 or above maxHeadIndex change nothing (logged).
    void changeHead(int index);

    // The active head's values.
    void setHeadTemperature(T temperature);
    T getHeadTemperature() const;
    void setObjectFan(T value);
    T getObjectFan() const;
    void setExtruderFan(T value);
    T getExtruderFan() const;
    // A head's values by index; an index outside the head states is logged, ignored by the setters
    // and read as 0.
    void setHeadTemperature(int index, T temperature);
    T getHeadTemperature(int index) const;
    void setObjectFan(int index, T value);
    T getObjectFan(int index) const;
    void setExtruderFan(int index, T value);
    T getExtruderFan(int index) const;

    void setBedTemperature(T temperature) { mBedTemperature = temperature; }
    T getBedTemperature() const { return mBedTemperature; }
    void setChamberTemperature(T temperature) { mChamberTemperature = temperature; }
    T getChamberTemperature() const { return mChamberTemperature; }
    // Announces the height without moving any head (the node commands).
    void setStateBedHeight(T height) { mBedHeight = height; }
    T getBedHeight() const { return mBedHeight; }
    void setAreaThickness(T thickness) { mAreaThickness = thickness; }
    T getAreaThickness() const { return mAreaThickness; }
    void setAreaType(const std::string& name) { mAreaType = name; }
    std::string getAreaType() const { return mAreaType; }
    const std::string& areaType() const { return mAreaType; }
    void setRelativeMovement(bool relative) { mRelativeMovement = relative; }
    bool relativeMovement() const { return mRelativeMovement; }
    void setRelativeExtrusion(bool relative) { mRelativeExtrusion = relative; }
    bool relativeExtrusion() const { return mRelativeExtrusion; }

    // The active head state; logged when the active index lies outside the list.
    HeadState<T>* actHeadState();
    const HeadState<T>* actHeadState() const;
    // The printer's description of the active head; null for a printer without heads.
    const Head<T>* actHead() const { return mActHead; }
    int getActHeadIndex() const { return mActHeadIndex; }
    // The head state at the index, or null (logged) outside the list.
    HeadState<T>* headState(int index);
    const HeadState<T>* headState(int index) const;
    // The number of head states; it can exceed the printer's heads after changeHead().
    std::size_t headCount() const { return mHeads.size(); }
    const FdmPrinter<T>* printer() const { return mPrinter; }

    // Copies the simulated values of other into this state. Head states are overwritten in place
    // when both lists hold plain head states of the same count (no allocation); otherwise this is
    // a copy assignment.
    void assignValues(const FdmPrinterState& other);

    // The highest head index a state takes: tool numbers are one byte wide.
    static constexpr int maxHeadIndex = 255;

protected:
    // A state without head states, for derived classes that make their own heads and then reset.
    struct NoHeads {};
    FdmPrinterState(const FdmPrinter<T>* printer, NoHeads);

    static constexpr T nan() { return std::numeric_limits<T>::quiet_NaN(); }

    // Appends a head state the state then owns.
    void addHeadState(HeadState<T>* head);
    DynamicArray<HeadState<T>*>& heads() { return mHeads; }
    const DynamicArray<HeadState<T>*>& heads() const { return mHeads; }

private:
    void deleteHeads() noexcept;
    void refreshActHead();

    const FdmPrinter<T>* mPrinter = nullptr;
    Head<T>* mActHead = nullptr;
    DynamicArray<HeadState<T>*> mHeads;
    HeadState<T>* mActHeadState = nullptr;
    int mActHeadIndex = 0;
    T mBedTemperature = T(0);
    T mChamberTemperature = T(0);
    T mBedHeight = T(0);
    T mAreaThickness = T(0);
    std::string mAreaType = "Unknown";
    bool mRelativeMovement = false;
    bool mRelativeExtrusion = false;

public:
    TARN_PROPERTIES(FdmPrinterState,
        TARN_PROP_NAMED("actHeadState", mActHeadState),
        TARN_PROP_NAMED("actHead", mActHead),
        TARN_PROP_NAMED("actHeadIndex", mActHeadIndex),
        TARN_PROP_NAMED("bedTemperature", mBedTemperature),
        TARN_PROP_NAMED("chamberTemperature", mChamberTemperature),
        TARN_PROP_NAMED("bedHeight", mBedHeight),
        TARN_PROP_NAMED("areaThickness", mAreaThickness),
        TARN_PROP_NAMED("areaType", mAreaType),
        TARN_PROP_NAMED("relativeMovement", mRelativeMovement),
        TARN_PROP_NAMED("relativeExtrusion", mRelativeExtrusion))
};

// Equal when the head counts match (logged otherwise), every head state's values match and the
// printer-wide values match; floats compare as floats, so a NaN is never equal. The printer, the
// active head pointers and whatever derived classes add are not compared.
template <typename T>
bool operator==(const FdmPrinterState<T>& a, const FdmPrinterState<T>& b);

extern template class FdmPrinterState<float>;
extern template bool operator==(const FdmPrinterState<float>&, const FdmPrinterState<float>&);

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::FdmPrinterState<float>)
