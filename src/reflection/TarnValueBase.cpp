/*
 * Derives a value's text and validity from the virtual value().
 */
#include "reflection/TarnValueBase.h"

namespace tarn {

std::string TarnValueBase::to_string() const
{
    return std::to_string(value());
}

bool TarnValueBase::isValid() const
{
    return value().has_value();
}

} // namespace tarn
