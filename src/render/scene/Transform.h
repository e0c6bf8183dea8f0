#pragma once

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "core/Signal.h"

namespace tarn::_3d {

// The placement of a scene node: a 3x3 rotation-and-scale matrix and a translation, mapping a point
// p to matrix * p + translation. Column i of the matrix is the node's local axis i, rotated and
// scaled: its length is the scale along that axis. Euler angles are radians (x, y, z) with
// R = Rz(z) * Ry(y) * Rx(x). The signals fire only when a value really changes (exact comparison,
// a NaN counting as a change) and carry the transform itself.
template <typename T>
class Transform {
public:
    using Vec3 = glm::vec<3, T>;
    using Mat3 = glm::mat<3, 3, T>;
    using Mat4 = glm::mat<4, 4, T>;
    using ChangeSignal = Signal<void(Transform*)>;

    Transform() = default;
    // Translation from the fourth column, rotation and scale from the upper-left 3x3.
    explicit Transform(const Mat4& matrix);
    // Copies the placement only: the copy starts without connections.
    Transform(const Transform& other);
    // Takes over the placement through the setters, so that the receivers connected to this
    // transform hear about what changed; the connections stay those of this transform.
    Transform& operator=(const Transform& other);
    ~Transform() = default;

    const Vec3& translation() const { return mTranslation; }
    void setTranslation(const Vec3& translation);

    const Mat3& rotationAndScale() const { return mMatrix; }
    void setRotationAndScale(const Mat3& matrix);

    // The column lengths.
    Vec3 scaling() const;
    // Keeps the rotation and sets the column lengths. A zero-length column has lost its direction;
    // it becomes the unit axis scaled, so that no non-finite value enters the matrix.
    void setScaling(const Vec3& scaling);
    // Multiply one column by the factor; nothing happens for exactly 1.
    void scaleX(T factor) { scaleColumn(0, factor); }
    void scaleY(T factor) { scaleColumn(1, factor); }
    void scaleZ(T factor) { scaleColumn(2, factor); }

    // The matrix with each column divided by its length (zero columns stay zero).
    Mat3 rotation() const;
    // Keeps the column lengths and stores the rotation with each column scaled by them. Compared
    // with the stored matrix including its scale, so rotationChanged fires for the same rotation
    // when the scale is not 1.
    void setRotation(const Mat3& rotation);

    Vec3 rotationEuler() const;
    void setRotationEuler(const Vec3& angles);
    // Applies the rotation of the angles on top of the current one, about the parent axes.
    void rotate(const Vec3& angles);

    // Translations, Euler angles and scales each within epsilon in squared distance.
    bool equals(const Transform& other, T epsilon) const;

    // The whole transform as a 4x4 matrix.
    Mat4 matrix() const;
    // matrix * p + translation.
    Vec3 apply(const Vec3& point) const;
    // The inverse: the point minus the translation, mapped by the inverse matrix. A singular matrix
    // has no inverse: the failed check is logged and the point is only moved back.
    Vec3 toLocal(const Vec3& point) const;
    // The transform of a child placed by `child` inside this one.
    Transform compose(const Transform& child) const;

    // The rotation matrix of Euler angles: Rz(z) * Ry(y) * Rx(x).
    static Mat3 eulerMatrix(const Vec3& angles);

    ChangeSignal rotationChanged;
    ChangeSignal scaleChanged;
    ChangeSignal translationChanged;

private:
    void scaleColumn(int column, T factor);

    Mat3 mMatrix{T(1)};
    Vec3 mTranslation{T(0)};
};

extern template class Transform<float>;

} // namespace tarn::_3d
