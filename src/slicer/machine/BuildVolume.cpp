#include "slicer/machine/BuildVolume.h"

namespace tarn::slicer {

template <typename T>
typename BuildVolume<T>::Vec3 BuildVolume<T>::toVolumeBBCentered(const Vec3& point) const
{
    return (point - size * T(0.5)) * mirror;
}

template <typename T>
AABBox3T<T> BuildVolume<T>::toVolumeBBCentered(const AABBox3T<T>& box) const
{
    AABBox3T<T> result;
    result.extend(toVolumeBBCentered(box.min));
    result.extend(toVolumeBBCentered(box.max));
    return result;
}

template <typename T>
AABBox3T<T> BuildVolume<T>::volumeBBCentered() const
{
    const Vec3 half = size * T(0.5);
    AABBox3T<T> result;
    result.extend((Vec3(T(0)) - half) * mirror);
    result.extend((size - half) * mirror);
    return result;
}

template <typename T>
glm::mat<4, 4, T> BuildVolume<T>::matrix() const
{
    glm::mat<4, 4, T> m(T(1));
    m[0][0] = mirror.x;
    m[1][1] = mirror.y;
    m[2][2] = mirror.z;
    m[3][0] = (size.x * T(0.5) - offset.x) * mirror.x;
    m[3][1] = (T(0.5) * size.y - offset.y) * mirror.y;
    m[3][2] = T(0);
    return m;
}

template class BuildVolume<float>;

} // namespace tarn::slicer
