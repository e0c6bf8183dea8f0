#pragma once

#include <concepts>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "reflection/EnumNames.h"
#include "reflection/MemberKinds.h"
#include "reflection/Property.h"
#include "reflection/ReflectionMessages.h"
#include "reflection/ScalarRange.h"
#include "reflection/TarnValueBase.h"

namespace tarn {

// The base of the values that hold their datum themselves: they have no path.
class TarnConstValueBase : public TarnValueBase {
public:
    // Always throws std::domain_error "const Value does not have path".
    void setPath(const std::string& path) override;
};

// A constant: owns a copy of its datum (texts, arrays and lists with all their elements).
template <typename T>
class TarnConstValue : public TarnConstValueBase {
public:
    TarnConstValue() = default;
    explicit TarnConstValue(const T& value) : mValue(value) {}

    // Takes the T that value holds (exactly a T; std::bad_any_cast otherwise, nothing changed) and
    // reports whether it was held already. A type without equality is always replaced (warned).
    bool setValue(const heterogenous_value& value) override
    {
        const T& incoming = value.ref<T>();
        bool unchanged = false;
        if constexpr (std::equality_comparable<T>)
            unchanged = mValue == incoming;
        else
            detail::logNoEqualityOperator(typeid(T).name());
        if (!unchanged)
            mValue = incoming;
        return unchanged;
    }

    heterogenous_value value() const override { return heterogenous_value(mValue); }
    TarnValueBase* clone() const override { return new TarnConstValue(*this); }

    std::string to_string() const override
    {
        if constexpr (std::is_enum_v<T>) {
            static_assert(NamedEnum<T>, "a constant over an enumeration needs its name table (TARN_ENUM_NAMES)");
            return std::to_string(mValue);
        } else if constexpr (detail::GlmVec<T> || std::is_same_v<T, ScalarRange<float>>) {
            return std::to_string(mValue);
        } else {
            return std::to_string(heterogenous_value(mValue));
        }
    }

    const T& get() const { return mValue; }

protected:
    T mValue{};

public:
    // "value" takes no subscript, also when T is a list: the datum is read, written and compared as
    // one value.
    TARN_PROPERTIES(TarnConstValue,
        TARN_PROP_WHOLE_NAMED_FLAGS("value", mValue, WholeValueProperty))
};

// An integer constant handed out as the enumeration E; it accepts either an E or an int. Any integer
// is kept, named or not.
template <typename I, typename E>
class TarnTypedValue : public TarnConstValue<I> {
    static_assert(std::is_same_v<I, int>, "typed values hold an int");

public:
    TarnTypedValue() = default;
    explicit TarnTypedValue(E value) : TarnConstValue<I>(static_cast<I>(value)) {}

    bool setValue(const heterogenous_value& value) override
    {
        const I incoming = value.holds<E>() ? static_cast<I>(value.ref<E>()) : value.as<I>();
        if (incoming == this->mValue)
            return true;
        this->mValue = incoming;
        return false;
    }

    heterogenous_value value() const override { return heterogenous_value(static_cast<E>(this->mValue)); }
    TarnValueBase* clone() const override { return new TarnTypedValue(*this); }
    // The decimal integer, not the enumeration's name.
    std::string to_string() const override { return std::to_string(this->mValue); }
};

extern template class TarnConstValue<bool>;
extern template class TarnConstValue<int>;
extern template class TarnConstValue<float>;
extern template class TarnConstValue<double>;
extern template class TarnConstValue<glm::vec2>;
extern template class TarnConstValue<glm::vec3>;
extern template class TarnConstValue<glm::vec4>;
extern template class TarnConstValue<ScalarRange<float>>;
extern template class TarnConstValue<std::string>;

} // namespace tarn
