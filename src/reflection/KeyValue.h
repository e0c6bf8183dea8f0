#pragma once

#include "reflection/Property.h"

namespace tarn {

// A reflected key and value pair ("key", then "value").
template <typename K, typename V>
struct KeyValue {
    K key{};
    V value{};

    TARN_PROPERTIES(KeyValue,
        TARN_PROP(key),
        TARN_PROP(value))
};

} // namespace tarn
