#include "render/device/SoftwareShaderCompiles.h"

#include <cstdlib>

namespace tarn {

void preferQuickSoftwareShaderCompiles()
{
    // Not overwritten where the environment sets it.
    ::setenv("GALLIVM_PERF", "nopt", 0);
}

} // namespace tarn
