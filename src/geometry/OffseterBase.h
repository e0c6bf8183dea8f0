#pragma once

namespace tarn::slicer {

// The parameters every offsetter shares; a plain value copied into each offsetter.
template <typename T>
struct OffseterBase {
    // How an outer corner is joined when its turn exceeds miterLimitAngle: 0 and 2 bevel, 1 bevel
    // with apex, 3 square (default), 4 miter; other values add no point.
    int joinType = 3;
    // A mitered corner whose angle is at most this (pi/2) gets three lane records instead of one.
    T sharpCornerAngle = T(1.5707964);
    // The largest turn (pi/5, 36 degrees) still joined by a miter.
    T miterLimitAngle = T(0.62831855);
    // The signed distance: positive to the right of the direction of travel (shrinks clockwise
    // outlines, grows holes).
    T offset = 0;
};

} // namespace tarn::slicer
