// The value classes over the basic types, instantiated once here.
#include "reflection/TarnConstValue.h"
#include "reflection/TarnLinearValue.h"
#include "reflection/TarnValue.h"

#include <stdexcept>

namespace tarn {

// Typed values inherit this too. Constants leave path() to the base, which returns an empty
// string.
void TarnConstValueBase::setPath(const std::string&)
{
    throw std::domain_error("const Value does not have path");
}

// These lines match the extern template declarations in the headers: a type declared there but not
// instantiated here leaves its users with unresolved symbols. The argument is the type of the
// object that the path starts from, not of the property found.
template class TarnValue<bool>;
template class TarnValue<int>;
template class TarnValue<float>;
template class TarnValue<double>;
template class TarnValue<glm::vec2>;
template class TarnValue<glm::vec3>;
template class TarnValue<ScalarRange<float>>;
template class TarnValue<std::string>;
template class TarnValue<TarnValueBase*>;

template class TarnLinearValue<int, int>;
template class TarnLinearValue<float, float>;
template class TarnLinearValue<double, double>;

// Includes glm::vec4, which has no path value above.
template class TarnConstValue<bool>;
template class TarnConstValue<int>;
template class TarnConstValue<float>;
template class TarnConstValue<double>;
template class TarnConstValue<glm::vec2>;
template class TarnConstValue<glm::vec3>;
template class TarnConstValue<glm::vec4>;
template class TarnConstValue<ScalarRange<float>>;
template class TarnConstValue<std::string>;

} // namespace tarn
