/*
 * Keeps rotation and scale together in one 3x3 matrix, with the translation beside it, and derives
 * separate rotation, scale and Euler angles from the matrix columns whenever asked. Setters store
 * the new value first and then call the matching change signal, so a subscriber reads the new
 * state. Points go through the matrix and then the translation; toLocal undoes this, and compose
 * chains two transforms into one.
 */
#include "render/scene/Transform.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "core/Assert.h"

namespace tarn::_3d {

namespace {

// Exact comparison of vectors or matrices in which a NaN on either side counts as a difference.
template <typename V>
bool transformDiffers(const V& a, const V& b)
{
    for (int i = 0; i < V::length(); ++i)
        if (!(a[i] == b[i]))
            return true;
    return false;
}

template <typename T>
glm::vec<3, T> transformColumnLengths(const glm::mat<3, 3, T>& m)
{
    return {glm::length(m[0]), glm::length(m[1]), glm::length(m[2])};
}

// A column whose length is zero or NaN is kept as it is, which avoids a division by zero.
// Mirroring stays in the result: (-2, 0, 0) becomes (-1, 0, 0).
template <typename T>
glm::mat<3, 3, T> transformNormalised(const glm::mat<3, 3, T>& m)
{
    glm::mat<3, 3, T> result(m);
    for (int i = 0; i < 3; ++i) {
        const T length = glm::length(m[i]);
        if (length > T(0))
            result[i] = m[i] / length;
    }
    return result;
}

} // namespace

template <typename T>
Transform<T>::Transform(const Mat4& matrix)
{
    setTranslation(Vec3(matrix[3]));
    setRotationAndScale(Mat3(matrix));
}

// Only the numbers are copied; the new object's signals start without the source's connections.
template <typename T>
Transform<T>::Transform(const Transform& other) : mMatrix(other.mMatrix), mTranslation(other.mTranslation)
{
}

template <typename T>
Transform<T>& Transform<T>::operator=(const Transform& other)
{
    if (this != &other) {
        // Going through the setters tells this object's own subscribers. During translationChanged
        // the matrix is still the old one.
        setTranslation(other.mTranslation);
        setRotationAndScale(other.mMatrix);
    }
    return *this;
}

template <typename T>
void Transform<T>::setTranslation(const Vec3& translation)
{
    const bool changed = transformDiffers(mTranslation, translation);
    mTranslation = translation;
    if (changed)
        translationChanged(this);
}

template <typename T>
void Transform<T>::setRotationAndScale(const Mat3& matrix)
{
    // The old parts must be taken before the matrix is overwritten. Changing a column from (1, 0,
    // 0) to (2, 0, 0) alters its length but not its direction, so only scaleChanged fires.
    const Mat3 oldRotation = transformNormalised(mMatrix);
    const Vec3 oldLengths = transformColumnLengths(mMatrix);
    mMatrix = matrix;
    const Mat3 newRotation = transformNormalised(mMatrix);
    if (transformDiffers(oldRotation, newRotation))
        rotationChanged(this);
    if (transformDiffers(oldLengths, transformColumnLengths(mMatrix)))
        scaleChanged(this);
}

template <typename T>
typename Transform<T>::Vec3 Transform<T>::scaling() const
{
    return transformColumnLengths(mMatrix);
}

template <typename T>
void Transform<T>::setScaling(const Vec3& scaling)
{
    const Vec3 lengths = transformColumnLengths(mMatrix);
    const bool changed = transformDiffers(lengths, scaling);
    for (int i = 0; i < 3; ++i) {
        Vec3 axis(T(0));
        axis[i] = T(1);
        // A collapsed or non-finite column has no usable direction, so it restarts from its
        // coordinate axis: a zero second column scaled by 3 becomes (0, 3, 0).
        if (lengths[i] > T(0) && std::isfinite(lengths[i]))
            axis = mMatrix[i] / lengths[i];
        mMatrix[i] = axis * scaling[i];
    }
    if (changed)
        scaleChanged(this);
}

template <typename T>
void Transform<T>::scaleColumn(int column, T factor)
{
    if (factor == T(1))
        return;
    mMatrix[column] *= factor;
    scaleChanged(this);
}

template <typename T>
typename Transform<T>::Mat3 Transform<T>::rotation() const
{
    return transformNormalised(mMatrix);
}

template <typename T>
void Transform<T>::setRotation(const Mat3& rotation)
{
    const bool changed = transformDiffers(rotation, mMatrix);
    const Vec3 lengths = transformColumnLengths(mMatrix);
    // The columns given should have unit length, since any other length multiplies the scale kept
    // here.
    for (int i = 0; i < 3; ++i)
        mMatrix[i] = rotation[i] * lengths[i];
    if (changed)
        rotationChanged(this);
}

template <typename T>
typename Transform<T>::Vec3 Transform<T>::rotationEuler() const
{
    const Mat3 r = transformNormalised(mMatrix);
    const Vec3& c0 = r[0];
    const Vec3& c1 = r[1];
    const Vec3& c2 = r[2];
    // With the order used by eulerMatrix, k is the absolute cosine of the Y angle. Near zero, both
    // arguments of the usual Z formula vanish and the angle would be noise.
    const T k = std::sqrt(c0.x * c0.x + c0.y * c0.y);
    if (k >= std::numeric_limits<float>::epsilon())
        return {std::atan2(c1.z, c2.z), std::atan2(-c0.z, k), std::atan2(c0.y, c0.x)};
    // Gimbal lock (Y at +-90 degrees): the whole rotation about the vertical is reported in X.
    return {std::atan2(-c2.y, c1.y), std::atan2(-c0.z, k), T(0)};
}

template <typename T>
typename Transform<T>::Mat3 Transform<T>::eulerMatrix(const Vec3& angles)
{
    const T cx = std::cos(angles.x), sx = std::sin(angles.x);
    const T cy = std::cos(angles.y), sy = std::sin(angles.y);
    const T cz = std::cos(angles.z), sz = std::sin(angles.z);
    // Column-major: each Vec3 below is one column.
    const Mat3 rx(Vec3(1, 0, 0), Vec3(0, cx, sx), Vec3(0, -sx, cx));
    const Mat3 ry(Vec3(cy, 0, -sy), Vec3(0, 1, 0), Vec3(sy, 0, cy));
    const Mat3 rz(Vec3(cz, sz, 0), Vec3(-sz, cz, 0), Vec3(0, 0, 1));
    // Applies X first, then Y, then Z, in radians; rotationEuler relies on this order.
    return rz * ry * rx;
}

template <typename T>
void Transform<T>::setRotationEuler(const Vec3& angles)
{
    setRotation(eulerMatrix(angles));
}

// Multiplying from the left turns the model about the parent's axes after its present rotation and
// scale; the translation stays.
template <typename T>
void Transform<T>::rotate(const Vec3& angles)
{
    setRotationAndScale(eulerMatrix(angles) * mMatrix);
}

template <typename T>
bool Transform<T>::equals(const Transform& other, T epsilon) const
{
    const Vec3 dt = mTranslation - other.mTranslation;
    const Vec3 de = rotationEuler() - other.rotationEuler();
    const Vec3 ds = scaling() - other.scaling();
    // Epsilon bounds squared distances: 0.01 admits a translation difference just below 0.1. The
    // comparison is strict, so with 0 even identical transforms are unequal.
    return glm::dot(dt, dt) < epsilon && glm::dot(de, de) < epsilon && glm::dot(ds, ds) < epsilon;
}

template <typename T>
typename Transform<T>::Mat4 Transform<T>::matrix() const
{
    Mat4 result(mMatrix);
    result[3] = glm::vec<4, T>(mTranslation, T(1));
    return result;
}

template <typename T>
typename Transform<T>::Vec3 Transform<T>::apply(const Vec3& point) const
{
    return mMatrix * point + mTranslation;
}

template <typename T>
typename Transform<T>::Vec3 Transform<T>::toLocal(const Vec3& point) const
{
    const T determinant = glm::determinant(mMatrix);
    if (!TARN_ASSERT(determinant != T(0) && std::isfinite(determinant), "the transform has no inverse"))
        return point - mTranslation;
    // With scale 2 and translation (1, 0, 0), the point (5, 0, 0) gives (2, 0, 0).
    return glm::inverse(mMatrix) * (point - mTranslation);
}

template <typename T>
Transform<T> Transform<T>::compose(const Transform& child) const
{
    Transform result;
    result.mMatrix = mMatrix * child.mMatrix;
    // The child's origin passes through this whole transform: under scale 2 and translation (1, 0,
    // 0), a child at (3, 0, 0) lands at (7, 0, 0).
    result.mTranslation = apply(child.mTranslation);
    return result;
}

template class Transform<float>;

} // namespace tarn::_3d
