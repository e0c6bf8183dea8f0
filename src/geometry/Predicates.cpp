#include "geometry/Predicates.h"

#include <cmath>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// Expansion arithmetic: a number is held exactly as an "expansion", a sum of doubles ordered by
// increasing magnitude whose components do not overlap. Sums and products of doubles are turned
// into such expansions without rounding error (two-sum and two-product), and the determinants are
// evaluated in stages of growing precision, each stage ending as soon as its error bound proves the
// sign. The bounds assume IEEE double arithmetic rounding to nearest and no overflow or underflow.

namespace tarn {

namespace {

constexpr double predEpsilon = 0x1p-53; // half an ulp of 1.0
constexpr double predSplitter = 0x1p27 + 1.0;

constexpr double predResultErrBound = (3.0 + 8.0 * predEpsilon) * predEpsilon;
constexpr double predCcwErrBoundA = (3.0 + 16.0 * predEpsilon) * predEpsilon;
constexpr double predCcwErrBoundB = (2.0 + 12.0 * predEpsilon) * predEpsilon;
constexpr double predCcwErrBoundC = (9.0 + 64.0 * predEpsilon) * predEpsilon * predEpsilon;
constexpr double predO3dErrBoundA = (7.0 + 56.0 * predEpsilon) * predEpsilon;
constexpr double predO3dErrBoundB = (3.0 + 28.0 * predEpsilon) * predEpsilon;
constexpr double predO3dErrBoundC = (26.0 + 288.0 * predEpsilon) * predEpsilon * predEpsilon;

// x + y = a + b exactly with x = fl(a + b); needs |a| >= |b| (or a = 0).
inline void predFastTwoSum(double a, double b, double& x, double& y)
{
    x = a + b;
    const double bVirtual = x - a;
    y = b - bVirtual;
}

// x + y = a + b exactly with x = fl(a + b), for any a and b.
inline void predTwoSum(double a, double b, double& x, double& y)
{
    x = a + b;
    const double bVirtual = x - a;
    const double aVirtual = x - bVirtual;
    const double bRound = b - bVirtual;
    const double aRound = a - aVirtual;
    y = aRound + bRound;
}

// The rounding error of x = fl(a - b): x + error = a - b exactly.
inline double predTwoDiffTail(double a, double b, double x)
{
    const double bVirtual = a - x;
    const double aVirtual = x + bVirtual;
    const double bRound = bVirtual - b;
    const double aRound = a - aVirtual;
    return aRound + bRound;
}

inline void predTwoDiff(double a, double b, double& x, double& y)
{
    x = a - b;
    y = predTwoDiffTail(a, b, x);
}

// x + y = a * b exactly with x = fl(a * b).
inline void predTwoProduct(double a, double b, double& x, double& y)
{
    x = a * b;
#ifdef __FMA__
    y = std::fma(a, b, -x);
#else
    // Dekker's method: split both factors into 26-bit halves whose products are exact. The target
    // has no fused multiply-add, so the compiler cannot contract these steps.
    const double aBig = predSplitter * a;
    const double aHi = aBig - (aBig - a);
    const double aLo = a - aHi;
    const double bBig = predSplitter * b;
    const double bHi = bBig - (bBig - b);
    const double bLo = b - bHi;
    const double err1 = x - aHi * bHi;
    const double err2 = err1 - aLo * bHi;
    const double err3 = err2 - aHi * bLo;
    y = aLo * bLo - err3;
#endif
}

// (a1 + a0) - (b1 + b0) as the four-component expansion x[0..3].
inline void predTwoTwoDiff(double a1, double a0, double b1, double b0, double* x)
{
    double i;
    double j;
    double zero;
    predTwoDiff(a0, b0, i, x[0]);
    predTwoSum(a1, i, j, zero);
    predTwoDiff(zero, b1, i, x[1]);
    predTwoSum(j, i, x[3], x[2]);
}

// h = e + f, zero components dropped; h has room for eLen + fLen components. The components of
// both inputs are merged by magnitude and accumulated with exact two-sums.
int predExpansionSum(int eLen, const double* e, int fLen, const double* f, double* h)
{
    int ei = 0;
    int fi = 0;
    auto next = [&]() {
        if (fi >= fLen || (ei < eLen && std::fabs(e[ei]) <= std::fabs(f[fi])))
            return e[ei++];
        return f[fi++];
    };
    int hLen = 0;
    double q = next();
    for (int taken = 1; taken < eLen + fLen; ++taken) {
        double sum;
        double error;
        predTwoSum(q, next(), sum, error);
        q = sum;
        if (error != 0.0)
            h[hLen++] = error;
    }
    if (q != 0.0 || hLen == 0)
        h[hLen++] = q;
    return hLen;
}

// h = e * b, zero components dropped; h has room for 2 * eLen components.
int predScaleExpansion(int eLen, const double* e, double b, double* h)
{
    int hLen = 0;
    double q;
    double error;
    predTwoProduct(e[0], b, q, error);
    if (error != 0.0)
        h[hLen++] = error;
    for (int i = 1; i < eLen; ++i) {
        double product1;
        double product0;
        double sum;
        predTwoProduct(e[i], b, product1, product0);
        predTwoSum(q, product0, sum, error);
        if (error != 0.0)
            h[hLen++] = error;
        predFastTwoSum(product1, sum, q, error);
        if (error != 0.0)
            h[hLen++] = error;
    }
    if (q != 0.0 || hLen == 0)
        h[hLen++] = q;
    return hLen;
}

// Largest expansion the exact three-dimensional stage multiplies by a two-component factor.
constexpr int predMaxFactorLength = 16;

// h = e * f for an f of one or two components and e of at most predMaxFactorLength components;
// h has room for 4 * eLen components.
int predMultiply(int eLen, const double* e, int fLen, const double* f, double* h)
{
    double first[2 * predMaxFactorLength];
    double second[2 * predMaxFactorLength];
    const int firstLen = predScaleExpansion(eLen, e, f[0], first);
    if (fLen == 1) {
        for (int i = 0; i < firstLen; ++i)
            h[i] = first[i];
        return firstLen;
    }
    const int secondLen = predScaleExpansion(eLen, e, f[1], second);
    return predExpansionSum(firstLen, first, secondLen, second, h);
}

// Approximate value of an expansion: its components summed from the smallest.
double predEstimate(int eLen, const double* e)
{
    double sum = e[0];
    for (int i = 1; i < eLen; ++i)
        sum += e[i];
    return sum;
}

// a - b held exactly as an expansion of one or two components (smallest first).
int predExactDifference(double a, double b, double* h)
{
    double x;
    double y;
    predTwoDiff(a, b, x, y);
    if (y == 0.0) {
        h[0] = x;
        return 1;
    }
    h[0] = y;
    h[1] = x;
    return 2;
}

double predOrient2dAdapt(const double* pa, const double* pb, const double* pc, double detSum)
{
    const double acx = pa[0] - pc[0];
    const double bcx = pb[0] - pc[0];
    const double acy = pa[1] - pc[1];
    const double bcy = pb[1] - pc[1];

    // Stage B: the determinant of the rounded differences, exactly.
    double detLeft;
    double detLeftTail;
    double detRight;
    double detRightTail;
    predTwoProduct(acx, bcy, detLeft, detLeftTail);
    predTwoProduct(acy, bcx, detRight, detRightTail);
    double b[4];
    predTwoTwoDiff(detLeft, detLeftTail, detRight, detRightTail, b);
    double det = predEstimate(4, b);
    double errBound = predCcwErrBoundB * detSum;
    if (det >= errBound || -det >= errBound)
        return det;

    const double acxTail = predTwoDiffTail(pa[0], pc[0], acx);
    const double bcxTail = predTwoDiffTail(pb[0], pc[0], bcx);
    const double acyTail = predTwoDiffTail(pa[1], pc[1], acy);
    const double bcyTail = predTwoDiffTail(pb[1], pc[1], bcy);
    if (acxTail == 0.0 && acyTail == 0.0 && bcxTail == 0.0 && bcyTail == 0.0)
        return det; // the differences were exact, so b is the exact determinant

    // Stage C: first-order correction by the rounding errors of the differences.
    errBound = predCcwErrBoundC * detSum + predResultErrBound * std::fabs(det);
    det += (acx * bcyTail + bcy * acxTail) - (acy * bcxTail + bcx * acyTail);
    if (det >= errBound || -det >= errBound)
        return det;

    // Stage D: add the remaining terms exactly.
    double s1;
    double s0;
    double t1;
    double t0;
    double u[4];
    double c1[8];
    double c2[12];
    double d[16];
    predTwoProduct(acxTail, bcy, s1, s0);
    predTwoProduct(acyTail, bcx, t1, t0);
    predTwoTwoDiff(s1, s0, t1, t0, u);
    const int c1Len = predExpansionSum(4, b, 4, u, c1);

    predTwoProduct(acx, bcyTail, s1, s0);
    predTwoProduct(acy, bcxTail, t1, t0);
    predTwoTwoDiff(s1, s0, t1, t0, u);
    const int c2Len = predExpansionSum(c1Len, c1, 4, u, c2);

    predTwoProduct(acxTail, bcyTail, s1, s0);
    predTwoProduct(acyTail, bcxTail, t1, t0);
    predTwoTwoDiff(s1, s0, t1, t0, u);
    const int dLen = predExpansionSum(c2Len, c2, 4, u, d);
    return predEstimate(dLen, d);
}

// The exact value of (bx * cy - cx * by) * az for two-component coordinate differences, where
// the arguments are expansions of at most two components each; out has room for 64 components.
int predExactMinorTerm(const double* az, int azLen, const double* bx, int bxLen, const double* cy, int cyLen,
                       const double* cx, int cxLen, const double* by, int byLen, double* out)
{
    double left[8];
    double right[8];
    double minor[16];
    const int leftLen = predMultiply(bxLen, bx, cyLen, cy, left);
    const int rightLen = predMultiply(cxLen, cx, byLen, by, right);
    for (int i = 0; i < rightLen; ++i)
        right[i] = -right[i];
    const int minorLen = predExpansionSum(leftLen, left, rightLen, right, minor);
    return predMultiply(minorLen, minor, azLen, az, out);
}

double predOrient3dExact(const double* pa, const double* pb, const double* pc, const double* pd)
{
    // Every coordinate difference as an exact expansion, then the full determinant exactly.
    double adx[2], ady[2], adz[2], bdx[2], bdy[2], bdz[2], cdx[2], cdy[2], cdz[2];
    const int adxLen = predExactDifference(pa[0], pd[0], adx);
    const int adyLen = predExactDifference(pa[1], pd[1], ady);
    const int adzLen = predExactDifference(pa[2], pd[2], adz);
    const int bdxLen = predExactDifference(pb[0], pd[0], bdx);
    const int bdyLen = predExactDifference(pb[1], pd[1], bdy);
    const int bdzLen = predExactDifference(pb[2], pd[2], bdz);
    const int cdxLen = predExactDifference(pc[0], pd[0], cdx);
    const int cdyLen = predExactDifference(pc[1], pd[1], cdy);
    const int cdzLen = predExactDifference(pc[2], pd[2], cdz);

    double aTerm[64];
    double bTerm[64];
    double cTerm[64];
    double abSum[128];
    double total[192];
    const int aLen = predExactMinorTerm(adz, adzLen, bdx, bdxLen, cdy, cdyLen, cdx, cdxLen, bdy, bdyLen, aTerm);
    const int bLen = predExactMinorTerm(bdz, bdzLen, cdx, cdxLen, ady, adyLen, adx, adxLen, cdy, cdyLen, bTerm);
    const int cLen = predExactMinorTerm(cdz, cdzLen, adx, adxLen, bdy, bdyLen, bdx, bdxLen, ady, adyLen, cTerm);
    const int abLen = predExpansionSum(aLen, aTerm, bLen, bTerm, abSum);
    const int totalLen = predExpansionSum(abLen, abSum, cLen, cTerm, total);
    return predEstimate(totalLen, total);
}

double predOrient3dAdapt(const double* pa, const double* pb, const double* pc, const double* pd, double permanent)
{
    const double adx = pa[0] - pd[0];
    const double bdx = pb[0] - pd[0];
    const double cdx = pc[0] - pd[0];
    const double ady = pa[1] - pd[1];
    const double bdy = pb[1] - pd[1];
    const double cdy = pc[1] - pd[1];
    const double adz = pa[2] - pd[2];
    const double bdz = pb[2] - pd[2];
    const double cdz = pc[2] - pd[2];

    // Stage B: the determinant of the rounded differences, exactly.
    double p1;
    double p0;
    double q1;
    double q0;
    double bc[4];
    double ca[4];
    double ab[4];
    double aDet[8];
    double bDet[8];
    double cDet[8];
    double abDet[16];
    double fin[24];
    predTwoProduct(bdx, cdy, p1, p0);
    predTwoProduct(cdx, bdy, q1, q0);
    predTwoTwoDiff(p1, p0, q1, q0, bc);
    const int aLen = predScaleExpansion(4, bc, adz, aDet);
    predTwoProduct(cdx, ady, p1, p0);
    predTwoProduct(adx, cdy, q1, q0);
    predTwoTwoDiff(p1, p0, q1, q0, ca);
    const int bLen = predScaleExpansion(4, ca, bdz, bDet);
    predTwoProduct(adx, bdy, p1, p0);
    predTwoProduct(bdx, ady, q1, q0);
    predTwoTwoDiff(p1, p0, q1, q0, ab);
    const int cLen = predScaleExpansion(4, ab, cdz, cDet);
    const int abLen = predExpansionSum(aLen, aDet, bLen, bDet, abDet);
    const int finLen = predExpansionSum(abLen, abDet, cLen, cDet, fin);

    double det = predEstimate(finLen, fin);
    double errBound = predO3dErrBoundB * permanent;
    if (det >= errBound || -det >= errBound)
        return det;

    const double adxTail = predTwoDiffTail(pa[0], pd[0], adx);
    const double bdxTail = predTwoDiffTail(pb[0], pd[0], bdx);
    const double cdxTail = predTwoDiffTail(pc[0], pd[0], cdx);
    const double adyTail = predTwoDiffTail(pa[1], pd[1], ady);
    const double bdyTail = predTwoDiffTail(pb[1], pd[1], bdy);
    const double cdyTail = predTwoDiffTail(pc[1], pd[1], cdy);
    const double adzTail = predTwoDiffTail(pa[2], pd[2], adz);
    const double bdzTail = predTwoDiffTail(pb[2], pd[2], bdz);
    const double cdzTail = predTwoDiffTail(pc[2], pd[2], cdz);
    if (adxTail == 0.0 && bdxTail == 0.0 && cdxTail == 0.0 && adyTail == 0.0 && bdyTail == 0.0 && cdyTail == 0.0
        && adzTail == 0.0 && bdzTail == 0.0 && cdzTail == 0.0)
        return det; // the differences were exact, so fin is the exact determinant

    // Stage C: first-order correction by the rounding errors of the differences.
    errBound = predO3dErrBoundC * permanent + predResultErrBound * std::fabs(det);
    det += (adz * ((bdx * cdyTail + cdy * bdxTail) - (bdy * cdxTail + cdx * bdyTail))
            + adzTail * (bdx * cdy - bdy * cdx))
        + (bdz * ((cdx * adyTail + ady * cdxTail) - (cdy * adxTail + adx * cdyTail))
           + bdzTail * (cdx * ady - cdy * adx))
        + (cdz * ((adx * bdyTail + bdy * adxTail) - (ady * bdxTail + bdx * adyTail))
           + cdzTail * (adx * bdy - ady * bdx));
    if (det >= errBound || -det >= errBound)
        return det;

    // Stage D: the exact determinant.
    return predOrient3dExact(pa, pb, pc, pd);
}

} // namespace

double orient2d(const double* a, const double* b, const double* c)
{
    const double detLeft = (a[0] - c[0]) * (b[1] - c[1]);
    const double detRight = (a[1] - c[1]) * (b[0] - c[0]);
    const double det = detLeft - detRight;
    double detSum;
    if (detLeft > 0.0) {
        if (detRight <= 0.0)
            return det;
        detSum = detLeft + detRight;
    } else if (detLeft < 0.0) {
        if (detRight >= 0.0)
            return det;
        detSum = -detLeft - detRight;
    } else {
        return det;
    }
    const double errBound = predCcwErrBoundA * detSum;
    if (det >= errBound || -det >= errBound)
        return det;
    return predOrient2dAdapt(a, b, c, detSum);
}

double orient2d(const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c)
{
    const double pa[2] = {a.x, a.y};
    const double pb[2] = {b.x, b.y};
    const double pc[2] = {c.x, c.y};
    return orient2d(pa, pb, pc);
}

double orient2d(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c)
{
    return orient2d(glm::dvec2(a), glm::dvec2(b), glm::dvec2(c));
}

double orient3d(const double* a, const double* b, const double* c, const double* d)
{
    const double adx = a[0] - d[0];
    const double bdx = b[0] - d[0];
    const double cdx = c[0] - d[0];
    const double ady = a[1] - d[1];
    const double bdy = b[1] - d[1];
    const double cdy = c[1] - d[1];
    const double adz = a[2] - d[2];
    const double bdz = b[2] - d[2];
    const double cdz = c[2] - d[2];

    const double bdxcdy = bdx * cdy;
    const double cdxbdy = cdx * bdy;
    const double cdxady = cdx * ady;
    const double adxcdy = adx * cdy;
    const double adxbdy = adx * bdy;
    const double bdxady = bdx * ady;

    const double det = adz * (bdxcdy - cdxbdy) + bdz * (cdxady - adxcdy) + cdz * (adxbdy - bdxady);
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * std::fabs(adz)
        + (std::fabs(cdxady) + std::fabs(adxcdy)) * std::fabs(bdz)
        + (std::fabs(adxbdy) + std::fabs(bdxady)) * std::fabs(cdz);
    const double errBound = predO3dErrBoundA * permanent;
    if (det > errBound || -det > errBound)
        return det;
    return predOrient3dAdapt(a, b, c, d, permanent);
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
