#pragma once

namespace tarn::app {

// The rows of a print head's own geometry, on the printer page and the printer wizard's head pages:
// the dictionary key and the path within the head.
struct HeadItemKey {
    const char* key;
    const char* path;
};

inline constexpr HeadItemKey HeadItemKeys[] = {
    {"heads[0].movementSize", "movementSize"},
    {"heads[0].movementOffset", "movementOffset"},
    {"heads[0].parkPosition", "parkPosition"},
    {"heads[0].homePosition", "homePosition"},
};

} // namespace tarn::app
