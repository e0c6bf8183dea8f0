#pragma once

#include <string>

#include "reflection/HeterogenousValue.h"
#include "reflection/Inheritance.h"

namespace tarn {

// The polymorphic interface of every bindable value: something that can be read and written
// without its user knowing where the value lives.
class TarnValueBase {
public:
    virtual ~TarnValueBase() = default;

    // Writes the value; true when the stored value already equalled it (nothing changed) or when
    // there is nothing to write to.
    virtual bool setValue(const heterogenous_value& value) = 0;
    // The value, or an empty heterogenous_value when there is none.
    virtual heterogenous_value value() const { return {}; }
    virtual void setPath(const std::string& path) = 0;
    virtual std::string path() const { return {}; }
    // A new value of the same class, owned by the caller.
    virtual TarnValueBase* clone() const = 0;
    // The text of value() (see std::to_string of a heterogenous_value).
    virtual std::string to_string() const;
    // Whether value() holds something.
    virtual bool isValid() const;

protected:
    TarnValueBase() = default;
    TarnValueBase(const TarnValueBase&) = default;
    TarnValueBase& operator=(const TarnValueBase&) = default;
};

// Flattening always lists a value property's own path before the paths inside the value.
template <>
inline constexpr bool alwaysFlattenHolderPath<TarnValueBase> = true;

} // namespace tarn

TARN_DECLARE_INHERITANCE(tarn::TarnValueBase)
