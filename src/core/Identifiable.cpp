/*
 * Defines the shared id counter; its constant initialisation lets static objects draw ids too.
 */
#include "core/Identifiable.h"

namespace tarn {

std::atomic<std::uint32_t> Identifiable::mInstanceCounter{1};

} // namespace tarn
