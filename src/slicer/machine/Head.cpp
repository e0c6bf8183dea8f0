#include "slicer/machine/Head.h"

#include <cmath>
#include <stdexcept>

#include "reflection/InheritanceBuilder.h"

namespace tarn::slicer {

namespace {

template <typename T>
[[noreturn]] void headDomainError(const std::string& what, T value)
{
    throw std::domain_error("Head: " + what + " (" + std::to_string(value) + ")");
}

} // namespace

template <typename T>
T Head<T>::maxExtrusionSpeed(T temperature) const
{
    if (std::isnan(temperature))
        temperature = rangeCentre(filament.temperatureRange);
    const T f = filament.extrusionFactorAtTemp(temperature);
    const T n = extruder.nozzleDiameter * extruder.nozzleDiameter * Filament<T>::quarterPi;
    const T a = filament.area();
    const T tau = extruder.maxTorque;
    const T v = extruder.maxSpeed;
    const T aa = a * a;
    if (aa == T(0))
        headDomainError("the filament diameter gives no cross-section", filament.diameter);
    if (tau < T(0))
        headDomainError("the extruder's maximum torque must not be negative", tau);
    if (v + v == T(0))
        headDomainError("the extruder's maximum speed must not be zero", v);
    const T r = std::sqrt(tau);

    // Double precision from the float values; the products named below are formed in float.
    const double p = double(n) * (1.0 / double(aa)) * double(r) * double(f);
    const T torqueTerm = f * f * (n * n * tau);
    const T speedTerm = T(4) * (a * a * v * v);
    const double w = std::sqrt(double(torqueTerm) + double(speedTerm));
    const T u = f * (n * r);
    return T(p * (w - double(u)) / double(v + v));
}

template <typename T>
T Head<T>::maxSpeed(T a, T b, T temperature) const
{
    const T extrusion = maxExtrusionSpeed(temperature);
    const T bead = a * b;
    if (bead == T(0))
        headDomainError("a bead without cross-section has no drawing speed, width", a);
    return (filament.area() / bead) * extrusion;
}

template class Head<float>;

} // namespace tarn::slicer

// A head is followed through pointers (the simulated printer's active head) as its one class.
template <>
struct tarn::InheritanceList<tarn::slicer::Head<float>> {
    static constexpr auto entries = std::make_tuple(inheritedType<slicer::Head<float>>("Head"));
};

TARN_DEFINE_INHERITANCE(tarn::slicer::Head<float>)
