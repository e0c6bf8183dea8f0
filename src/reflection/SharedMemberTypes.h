#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/DynamicArray.h"
#include "reflection/ReflectionInstances.h"
#include "reflection/ScalarRange.h"

// The member types that nearly every reflected class has. Their reflection (the entry points of
// reflection/ReflectionInstances.h and the operations of the walks on a member of the type) is
// compiled once, in the reflection library (SharedMemberTypes.cpp); the units that instantiate a
// class's walks only call it. Each operation header declares its own operations extern for them.
#define TARN_SHARED_MEMBER_TYPES(X)                                                                    \
    X(bool) X(int) X(float) X(double) X(std::string) X(glm::vec2) X(glm::vec3) X(glm::vec4)          \
    X(::tarn::ScalarRange<float>) X(::tarn::DynamicArray<std::string>)

TARN_SHARED_MEMBER_TYPES(TARN_EXTERN_REFLECTION)
