#pragma once

// Everything a user of the reflection needs: property lists, access and comparison by path, flattening, the JSON
// form, enumeration names and the polymorphic lists.
#include "reflection/EnumNames.h"
#include "reflection/HeterogenousValue.h"
#include "reflection/KeyValue.h"
#include "reflection/Inheritance.h"
#include "reflection/OwningPtr.h"
#include "reflection/Property.h"
#include "reflection/PropertyAccess.h"
#include "reflection/PropertyEqual.h"
#include "reflection/PropertyFlatten.h"
#include "reflection/PropertyJson.h"
#include "reflection/ReflectionInstances.h"
#include "reflection/ScalarRange.h"
#include "reflection/TypeKeyedList.h"
#include "reflection/TypeName.h"
