#include "render/scene/params/PassParams.h"

#include <stdexcept>

#include "render/scene/params/PassParamsImpl.h"

namespace tarn::_3d {

PassParams::~PassParams()
{
    destroyed(this);
}

namespace detail {

void throwUnknownParameter(const std::string& name)
{
    throw std::invalid_argument("There is no technique parameter named \"" + name + "\".");
}

void throwRepeatedParameter(const std::string& name)
{
    throw std::logic_error("Pass parameter \"" + name + "\" appears more than once.");
}

} // namespace detail

} // namespace tarn::_3d
