#include "core/Assert.h"

#include "core/log.h"

namespace tarn {

void reportAssertion(std::string_view condition, std::string_view message)
{
    log::error("Assertion failed [{}] : {}", condition, message);
}

} // namespace tarn
