// The one compilation of the reflection of the shared member types (see SharedMemberTypes.h).
#include "reflection/SharedMemberTypes.h"

#include <nlohmann/json.hpp>

#include "reflection/PropertyAccess.h"
#include "reflection/PropertyEqual.h"
#include "reflection/PropertyFlatten.h"
#include "reflection/PropertyJson.h"

TARN_SHARED_MEMBER_TYPES(TARN_INSTANTIATE_REFLECTION)

namespace tarn::detail {

#define TARN_INSTANTIATE_MEMBER_OPERATIONS(M) \
    TARN_ACCESS_OPERATIONS(, M)               \
    TARN_EQUAL_OPERATIONS(, M)                \
    TARN_FLATTEN_OPERATIONS(, M)              \
    TARN_JSON_OPERATIONS(, M)
TARN_SHARED_MEMBER_TYPES(TARN_INSTANTIATE_MEMBER_OPERATIONS)

} // namespace tarn::detail
