#include "geometry/Predicates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// Each test first evaluates its determinant directly in double arithmetic. A forward error bound
// (every operation adds at most one rounding unit of relative error) tells whether that value's
// sign can be trusted; almost every call ends there. Otherwise the determinant is evaluated again
// without any rounding, as an exact sum of doubles, and both its sign and its rounded value come
// from that sum. The bounds assume IEEE double arithmetic rounding to nearest without overflow or
// underflow.

namespace tarn {

namespace {

// The relative rounding error of one double operation.
constexpr double predRoundingUnit = 0x1p-53;

// The direct orient2d evaluation rounds three times on each path from the inputs to the result
// (difference, product, final difference), and the magnitude sum it is compared with once more:
// four units of that sum cover the error with room to spare.
constexpr double predOrient2dBound = 4.0 * predRoundingUnit;
// The direct orient3d evaluation rounds six times on each path (difference, product, difference,
// product, two additions), and its magnitude sum a few times more: eight units cover it.
constexpr double predOrient3dBound = 8.0 * predRoundingUnit;

// An exact real number held as a sum of doubles. The parts grow in magnitude and no two overlap in
// their bits, so the last part carries the sign and summing from the smallest part upwards gives
// the value rounded. Capacity fits the largest sum these tests build (three products of a
// two-part difference with a sixteen-part one).
class ExactSum {
public:
    ExactSum() = default;
    explicit ExactSum(double value) { add(value); }
    // Copies only the parts in use: the exact path runs for every degenerate (e.g. coplanar) input,
    // so copying or clearing the whole capacity each time would dominate it.
    ExactSum(const ExactSum& other) : mCount(other.mCount) { std::copy_n(other.mParts.begin(), mCount, mParts.begin()); }
    ExactSum& operator=(const ExactSum& other)
    {
        mCount = other.mCount;
        std::copy_n(other.mParts.begin(), mCount, mParts.begin());
        return *this;
    }

    // a - b without rounding: the rounded difference and what rounding left out.
    static ExactSum difference(double a, double b)
    {
        const double rounded = a - b;
        const double aPart = rounded + b;
        const double bPart = aPart - rounded;
        const double lost = (a - aPart) + (bPart - b);
        ExactSum result;
        result.append(lost);
        result.append(rounded);
        return result;
    }

    // Adds one double, keeping the parts ordered and free of overlap: each part in turn takes
    // the running sum's rounding error, and the rounded running sum moves on to the next part.
    void add(double value)
    {
        std::size_t kept = 0;
        double carry = value;
        for (std::size_t i = 0; i < mCount; ++i) {
            const double sum = carry + mParts[i];
            const double carryPart = sum - mParts[i];
            const double partPart = sum - carryPart;
            const double error = (carry - carryPart) + (mParts[i] - partPart);
            if (error != 0.0)
                mParts[kept++] = error;
            carry = sum;
        }
        mCount = kept;
        append(carry);
    }

    void add(const ExactSum& other)
    {
        for (std::size_t i = 0; i < other.mCount; ++i)
            add(other.mParts[i]);
    }

    void subtract(const ExactSum& other)
    {
        for (std::size_t i = 0; i < other.mCount; ++i)
            add(-other.mParts[i]);
    }

    // Every product of two parts is split into its rounded value and the error a fused
    // multiply-add recovers exactly.
    ExactSum times(const ExactSum& other) const
    {
        ExactSum result;
        for (std::size_t i = 0; i < mCount; ++i) {
            for (std::size_t j = 0; j < other.mCount; ++j) {
                const double product = mParts[i] * other.mParts[j];
                result.add(std::fma(mParts[i], other.mParts[j], -product));
                result.add(product);
            }
        }
        return result;
    }

    double rounded() const
    {
        double value = 0.0;
        for (std::size_t i = 0; i < mCount; ++i)
            value += mParts[i];
        return value;
    }

private:
    static constexpr std::size_t capacity = 200;

    void append(double part)
    {
        if (part != 0.0 && mCount < capacity)
            mParts[mCount++] = part;
    }

    std::array<double, capacity> mParts; // only the first mCount are set
    std::size_t mCount = 0;
};

double exactOrient2d(const double* a, const double* b, const double* c)
{
    const ExactSum acx = ExactSum::difference(a[0], c[0]);
    const ExactSum acy = ExactSum::difference(a[1], c[1]);
    const ExactSum bcx = ExactSum::difference(b[0], c[0]);
    const ExactSum bcy = ExactSum::difference(b[1], c[1]);
    ExactSum det = acx.times(bcy);
    det.subtract(acy.times(bcx));
    return det.rounded();
}

// The 2x2 minor u.x * v.y - v.x * u.y of two coordinate differences.
ExactSum exactMinor(const ExactSum* u, const ExactSum* v)
{
    ExactSum minor = u[0].times(v[1]);
    minor.subtract(v[0].times(u[1]));
    return minor;
}

double exactOrient3d(const double* a, const double* b, const double* c, const double* d)
{
    ExactSum ad[3], bd[3], cd[3];
    for (int axis = 0; axis < 3; ++axis) {
        ad[axis] = ExactSum::difference(a[axis], d[axis]);
        bd[axis] = ExactSum::difference(b[axis], d[axis]);
        cd[axis] = ExactSum::difference(c[axis], d[axis]);
    }
    ExactSum det = ad[2].times(exactMinor(bd, cd));
    det.add(bd[2].times(exactMinor(cd, ad)));
    det.add(cd[2].times(exactMinor(ad, bd)));
    return det.rounded();
}

} // namespace

namespace detail {

double exactOrient2d(double ax, double ay, double bx, double by, double cx, double cy)
{
    const double a[2] = {ax, ay};
    const double b[2] = {bx, by};
    const double c[2] = {cx, cy};
    return tarn::exactOrient2d(a, b, c);
}

} // namespace detail

static_assert(predOrient2dBound == 0x1p-51, "orient2dInline uses the same bound");

double orient2d(const double* a, const double* b, const double* c)
{
    return orient2dInline(a[0], a[1], b[0], b[1], c[0], c[1]);
}

double orient2d(const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c)
{
    return orient2dInline(a.x, a.y, b.x, b.y, c.x, c.y);
}

double orient2d(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c)
{
    return orient2dInline(a.x, a.y, b.x, b.y, c.x, c.y);
}

double orient3d(const double* a, const double* b, const double* c, const double* d)
{
    const double adx = a[0] - d[0], ady = a[1] - d[1], adz = a[2] - d[2];
    const double bdx = b[0] - d[0], bdy = b[1] - d[1], bdz = b[2] - d[2];
    const double cdx = c[0] - d[0], cdy = c[1] - d[1], cdz = c[2] - d[2];

    const double bc1 = bdx * cdy, bc2 = cdx * bdy;
    const double ca1 = cdx * ady, ca2 = adx * cdy;
    const double ab1 = adx * bdy, ab2 = bdx * ady;

    const double det = adz * (bc1 - bc2) + bdz * (ca1 - ca2) + cdz * (ab1 - ab2);
    const double magnitude = (std::fabs(bc1) + std::fabs(bc2)) * std::fabs(adz)
        + (std::fabs(ca1) + std::fabs(ca2)) * std::fabs(bdz) + (std::fabs(ab1) + std::fabs(ab2)) * std::fabs(cdz);
    if (std::fabs(det) > predOrient3dBound * magnitude)
        return det;
    return exactOrient3d(a, b, c, d);
}

double orient3d(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c, const glm::dvec3& d)
{
    const double pa[3] = {a.x, a.y, a.z};
    const double pb[3] = {b.x, b.y, b.z};
    const double pc[3] = {c.x, c.y, c.z};
    const double pd[3] = {d.x, d.y, d.z};
    return orient3d(pa, pb, pc, pd);
}

double orient3d(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d)
{
    return orient3d(glm::dvec3(a), glm::dvec3(b), glm::dvec3(c), glm::dvec3(d));
}

} // namespace tarn
