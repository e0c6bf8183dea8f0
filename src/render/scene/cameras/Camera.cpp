/*
 * Places a camera in the world, maps points to window coordinates, and lets an orbiting camera
 * copy the orientation of another one. Position and rotation are written through two store helpers
 * that emit their signal only on a real change; the orbit operations combine these and then emit
 * orbitChanged. The camera looks along its local -Z with +Y up, which look, forward and both
 * projections rely on. An orbiting camera reacts to the observed camera's signals, but only
 * between connect and disconnect.
 */
#include "render/scene/cameras/Camera.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace tarn::_3d {

namespace {

// Written as a negated equality so that a NaN component counts as different. It serves vectors and
// quaternions alike, as length() gives the number of components.
template <typename V>
bool vectorDiffers(const V& a, const V& b)
{
    for (int i = 0; i < V::length(); ++i)
        if (!(a[i] == b[i]))
            return true;
    return false;
}

template <typename T>
bool scalarDiffers(T a, T b)
{
    return !(a == b);
}

template <typename V>
bool finiteVector(const V& v)
{
    for (int i = 0; i < V::length(); ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

// The conjugate over the squared length; the zero quaternion has none and stays as it is.
template <typename T>
glm::qua<T> inverseOf(const glm::qua<T>& q)
{
    const T lengthSquared = glm::dot(q, q);
    // A zero or NaN squared length yields the identity, which leaves the vector it is applied to
    // unchanged.
    if (!(lengthSquared > T(0)))
        return glm::qua<T>(T(1), T(0), T(0), T(0));
    return glm::conjugate(q) / lengthSquared;
}

} // namespace

template <typename T>
Camera<T>::~Camera()
{
    // The viewport's signal holds a delegate to this camera, so it must be removed here; a
    // viewport that is still set must therefore be alive.
    if (mViewport != nullptr)
        mViewport->changed.disconnect(makeDelegate<&Camera::onViewportChanged>(this));
}

template <typename T>
bool Camera<T>::storePosition(const Vec3& position)
{
    if (!vectorDiffers(position, mPosition))
        return false;
    mPosition = position;
    translationChanged(this);
    return true;
}

template <typename T>
bool Camera<T>::storeRotation(const Quat& rotation)
{
    if (!vectorDiffers(rotation, mRotation))
        return false;
    mRotation = rotation;
    rotationChanged(this);
    return true;
}

// Builds an orthonormal basis from the two directions. Forward (0,0,-1) with up (0,1,0) gives
// right (1,0,0), true up (0,1,0) and back (0,0,1), the identity. Parallel or zero inputs give a
// side of no length, and the rotation is kept.
template <typename T>
void Camera<T>::look(const Vec3& forward, const Vec3& up)
{
    const Vec3 side = glm::cross(forward, up);
    const T sideLength = glm::length(side);
    if (!(sideLength > T(0)) || !std::isfinite(sideLength))
        return;
    const Vec3 right = side / sideLength;
    const Vec3 trueUp = glm::normalize(glm::cross(right, forward));
    const Vec3 back = -glm::normalize(forward);
    // glm::quat_cast takes the largest of w², x², y², z² as its pivot.
    const glm::mat<3, 3, T> basis(right, trueUp, back);
    storeRotation(glm::quat_cast(basis));
}

// Swings the camera about the pivot by q on top of its present rotation. With the pivot at the
// origin, a quarter turn about +Y moves an unrotated camera from (0,0,5) to (5,0,0), still facing
// the pivot.
template <typename T>
void Camera<T>::rotate(const Quat& q, const Vec3& pivot)
{
    storePosition(pivot + q * (mPosition - pivot));
    Quat product = q * mRotation;
    const T length = glm::length(product);
    // Normalised at each step so that rounding does not build up over many small rotations.
    product = length > T(0) && std::isfinite(length) ? product / length : Quat(T(1), T(0), T(0), T(0));
    storeRotation(product);
    orbitChanged(this);
}

template <typename T>
void Camera<T>::setRotation(const Quat& q, const Vec3& pivot)
{
    // Undoes the old rotation on the offset and applies the new one, so the pivot keeps its place
    // in the camera's frame. This reads mRotation and must run before storeRotation.
    storePosition(pivot + q * (inverseOf(mRotation) * (mPosition - pivot)));
    storeRotation(q);
    orbitChanged(this);
}

template <typename T>
void Camera<T>::setRotation(const Quat& rotation)
{
    storeRotation(rotation);
}

// Swings the camera as setRotation does, then aims it at the target, with q supplying the up
// direction. A camera sitting on the target has no direction to aim along and simply keeps q.
template <typename T>
void Camera<T>::setRotationAndLookAt(const Quat& q, const Vec3& target)
{
    const Vec3 offset = q * (inverseOf(mRotation) * (mPosition - target));
    storePosition(target + offset);
    storeRotation(q);
    const T distance = glm::length(offset);
    if (distance > T(0) && std::isfinite(distance)) {
        const Vec3 up = q * Vec3(T(0), T(1), T(0));
        const T upLength = glm::length(up);
        // This may store a rotation that differs from q, in which case rotationChanged fires a
        // second time.
        if (upLength > T(0))
            look(-offset / distance, up / upLength);
    }
    orbitChanged(this);
}

// Returns window x and y in viewport units and depth from 0 at the near plane to 1 at the far
// plane. Input that cannot be projected gives the viewport's centre with depth 0.
template <typename T>
typename Camera<T>::Vec3 Camera<T>::project(const Vec3& point, const Vec4& viewport) const
{
    const Vec3 centre(viewport.x + viewport.z / T(2), viewport.y + viewport.w / T(2), T(0));
    if (!(viewport.w > T(0)) || !(viewport.z > T(0)))
        return centre;
    const T aspect = viewport.z / viewport.w;
    const T range = mFar - mNear;
    if (!std::isfinite(aspect) || !(range > T(0)) || !(mFieldOfView > T(0)))
        return centre;

    // Into the camera's frame: subtract the eye, turn back by the rotation.
    const Vec3 local = glm::conjugate(mRotation) * (point - mPosition);
    glm::vec<4, T> clip;
    if (mOrthographic) {
        // In orthographic mode the field of view is the visible height in world units: with height
        // 100 and aspect 2, a local x of 100 reaches the right edge.
        const T h = mFieldOfView;
        clip = {local.x * T(2) / (aspect * h), local.y * T(2) / h,
                local.z * T(-2) / range - (mFar + mNear) / range, T(1)};
    } else {
        // Here the field of view is the full vertical angle in radians. At a right angle f is 1,
        // so a point one unit up and one unit ahead lands on the top edge.
        const T f = T(1) / std::tan(mFieldOfView / T(2));
        clip = {local.x * f / aspect, local.y * f, -(mFar + mNear) / range * local.z - T(2) * mFar * mNear / range,
                -local.z};
    }
    if (!(std::abs(clip.w) > T(0)))
        return centre;
    const Vec3 ndc = Vec3(clip) / clip.w;
    const Vec3 window((ndc.x + T(1)) / T(2) * viewport.z + viewport.x, (ndc.y + T(1)) / T(2) * viewport.w + viewport.y,
                      (ndc.z + T(1)) / T(2));
    return finiteVector(window) ? window : centre;
}

// The mapping of project as one matrix, up to normalised device coordinates; a change to either
// formula must be made in both. Unusable input gives the zero matrix.
template <typename T>
glm::mat<4, 4, T> Camera<T>::viewProjection(const Vec4& viewport) const
{
    using Mat4 = glm::mat<4, 4, T>;
    const Mat4 none(T(0));
    if (!(viewport.w > T(0)) || !(viewport.z > T(0)))
        return none;
    const T aspect = viewport.z / viewport.w;
    const T range = mFar - mNear;
    if (!std::isfinite(aspect) || !(range > T(0)) || !(mFieldOfView > T(0)))
        return none;
    // The view: subtract the eye, turn back by the rotation.
    const glm::mat<3, 3, T> back = glm::mat3_cast(glm::conjugate(mRotation));
    Mat4 view(back);
    // The rotation is applied first, so the eye has to be turned back as well. An unrotated camera
    // at (0,0,5) gets (0,0,-5), placing the world origin five units ahead.
    view[3] = glm::vec<4, T>(-(back * mPosition), T(1));
    Mat4 projection(T(0));
    if (mOrthographic) {
        const T h = mFieldOfView;
        projection[0][0] = T(2) / (aspect * h);
        projection[1][1] = T(2) / h;
        projection[2][2] = T(-2) / range;
        // Maps depth to -1..1: with near 1 and far 3, z = -1 gives 1 - 2 = -1 and z = -3 gives 3 -
        // 2 = 1.
        projection[3][2] = -(mFar + mNear) / range;
        projection[3][3] = T(1);
    } else {
        const T f = T(1) / std::tan(mFieldOfView / T(2));
        if (!std::isfinite(f))
            return none;
        projection[0][0] = f / aspect;
        projection[1][1] = f;
        projection[2][2] = -(mFar + mNear) / range;
        // Puts -z, the distance ahead of the eye, into w for the perspective division.
        projection[2][3] = T(-1);
        projection[3][2] = T(-2) * mFar * mNear / range;
    }
    return projection * view;
}

template <typename T>
void Camera<T>::onViewportChanged(Viewport<T>* viewport)
{
    // A null viewport keeps the last rectangle, but the signal is still emitted.
    if (viewport != nullptr)
        mViewportRect = viewport->rect();
    viewportChanged(this);
}

template <typename T>
void Camera<T>::setViewport(Viewport<T>* viewport)
{
    if (viewport == mViewport)
        return;
    if (mViewport != nullptr)
        mViewport->changed.disconnect(makeDelegate<&Camera::onViewportChanged>(this));
    mViewport = viewport;
    if (mViewport != nullptr) {
        mViewport->changed.connect(makeDelegate<&Camera::onViewportChanged>(this));
        // Called directly to take over the rectangle at once instead of waiting for the viewport's
        // next change. Setting null skips this, so the old rectangle stays and no signal fires.
        onViewportChanged(mViewport);
    }
}

template <typename T>
void Camera<T>::setPosition(const Vec3& position)
{
    storePosition(position);
}

template <typename T>
void Camera<T>::setFieldOfView(T fieldOfView)
{
    if (!scalarDiffers(fieldOfView, mFieldOfView))
        return;
    mFieldOfView = fieldOfView;
    projectionChanged(this);
}

template <typename T>
void Camera<T>::setNearPlane(T nearPlane)
{
    if (!scalarDiffers(nearPlane, mNear))
        return;
    mNear = nearPlane;
    projectionChanged(this);
}

template <typename T>
void Camera<T>::setFarPlane(T farPlane)
{
    if (!scalarDiffers(farPlane, mFar))
        return;
    mFar = farPlane;
    projectionChanged(this);
}

template <typename T>
void Camera<T>::setOrthographic(bool orthographic)
{
    if (orthographic == mOrthographic)
        return;
    mOrthographic = orthographic;
    projectionChanged(this);
}

// The negated third column of the rotation matrix, written out; the identity gives (0,0,-1). It
// has unit length only for a unit quaternion, as does up(), the second column.
template <typename T>
typename Camera<T>::Vec3 Camera<T>::forward() const
{
    const Quat& q = mRotation;
    return {T(-2) * (q.x * q.z + q.y * q.w), T(-2) * (q.y * q.z - q.x * q.w), -(T(1) - T(2) * (q.x * q.x + q.y * q.y))};
}

template <typename T>
typename Camera<T>::Vec3 Camera<T>::right() const
{
    return mRotation * Vec3(T(1), T(0), T(0));
}

template <typename T>
typename Camera<T>::Vec3 Camera<T>::up() const
{
    const Quat& q = mRotation;
    return {T(2) * (q.x * q.y - q.z * q.w), T(1) - T(2) * (q.x * q.x + q.z * q.z), T(2) * (q.y * q.z + q.x * q.w)};
}

template <typename T>
OrbitingCamera<T>::~OrbitingCamera()
{
    disconnect();
}

template <typename T>
void OrbitingCamera<T>::setObservedCamera(Camera<T>* camera)
{
    if (camera == mObserved)
        return;
    // Must run while mObserved is still the old camera. The new one is not connected here:
    // connect() has to follow.
    disconnect();
    mObserved = camera;
}

template <typename T>
void OrbitingCamera<T>::connect()
{
    if (mObserved == nullptr)
        return;
    if (!mConnected) {
        mObserved->rotationChanged.connect(makeDelegate<&OrbitingCamera::onObservedCameraRotationChanged>(this));
        mObserved->projectionChanged.connect(makeDelegate<&OrbitingCamera::onObservedCameraProjectionChanged>(this));
        mConnected = true;
    }
    // Runs on repeated calls too, so connect() also refreshes the projection. The rotation is not
    // copied until the observed camera next changes it.
    onObservedCameraProjectionChanged(mObserved);
}

template <typename T>
void OrbitingCamera<T>::disconnect()
{
    if (mObserved == nullptr || !mConnected)
        return;
    // Dereferences the observed camera, which must therefore outlive the connection.
    mObserved->rotationChanged.disconnect(makeDelegate<&OrbitingCamera::onObservedCameraRotationChanged>(this));
    mObserved->projectionChanged.disconnect(makeDelegate<&OrbitingCamera::onObservedCameraProjectionChanged>(this));
    mConnected = false;
}

template <typename T>
void OrbitingCamera<T>::onObservedCameraRotationChanged(Camera<T>* observed)
{
    // Only the orientation is followed; the position comes from swinging about the orbit centre.
    if (observed != nullptr)
        this->setRotationAndLookAt(observed->rotation(), mOrbitCenter);
}

template <typename T>
void OrbitingCamera<T>::onObservedCameraProjectionChanged(Camera<T>* observed)
{
    if (observed == nullptr)
        return;
    // The mode is set first because the next line chooses by it. The observed field of view is not
    // copied, so its zoom has no effect here.
    this->setOrthographic(observed->orthographic());
    this->setFieldOfView(this->orthographic() ? orthographicViewHeight : perspectiveFieldOfView);
}

// The member bodies live in this source file, so another scalar type needs its own instantiations
// here.
template class Camera<float>;
template class ZoomableCamera<float>;
template class OrbitingCamera<float>;

} // namespace tarn::_3d
