#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "reflection/HeterogenousValue.h"
#include "reflection/OwningPtr.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "reflection/TarnConstValue.h"
#include "reflection/TarnValue.h"
#include "reflection/TarnValueBase.h"

namespace tarn::slicer {
template <typename T>
struct SlicerParameters;
} // namespace tarn::slicer

namespace tarn {

// Ties two bindable values together: a source (a constant, a path value or a computed value) and
// a target (as a rule a parameter reached by a property path). The binding owns both values, either
// of which may be missing; copies clone them, so a copied path value still refers to the same
// object. Updates return true when nothing changed (or there was nothing to do) and false when the
// receiving value changed, as setValue does.
class TarnBinding {
public:
    TarnBinding() = default;
    // Adopts both values; either may be null.
    TarnBinding(TarnValueBase* source, TarnValueBase* target) : mSource(source), mTarget(target) {}
    // Clones both values.
    TarnBinding(const TarnValueBase& source, const TarnValueBase& target);
    TarnBinding(const TarnBinding& other) = default;
    TarnBinding(TarnBinding&& other) noexcept = default;
    // Clones the other's values before anything is replaced: a failing clone leaves this binding as
    // it was.
    TarnBinding& operator=(const TarnBinding& other);
    // Swaps the values: the other binding takes over (and destroys) the values held before.
    TarnBinding& operator=(TarnBinding&& other) noexcept;
    ~TarnBinding() = default;

    // The values; the binding keeps owning them.
    TarnValueBase* source() const { return mSource.get(); }
    TarnValueBase* target() const { return mTarget.get(); }
    // Replace one side by a clone of the argument, which may be the binding's own value.
    void setSource(const TarnValueBase& source);
    void setTarget(const TarnValueBase& target);

    // Copies the source's value into the target; true without either value.
    bool updateTarget() const;
    // Copies the target's value into the source; true without either value.
    bool updateSource() const;
    // Writes the value into the source, then the source's new value into the target.
    void setSourceValue(const heterogenous_value& value) const;
    // Writes the value into the target, then the target's new value into the source.
    void setTargetValue(const heterogenous_value& value) const;
    // Writes the source's value into the given parameter set at the target's path and returns what
    // the write returns; true without either value, and true (nothing written) when the source gives
    // no value (a value of a kind stored by another program version, an unbound path value), so
    // that such a binding never stops a slice. The target must be a path value into Params
    // (std::invalid_argument "not acceptable targetObject: ..." otherwise); it is pointed at
    // parameters for the call only, also when the write throws.
    template <typename Params>
    bool updateCustomTarget(Params& parameters) const;

    // The values' value() and path(); std::runtime_error "<Side> value queried without value
    // object." or "<Side> path queried without value object." without that value.
    heterogenous_value sourceValue() const;
    heterogenous_value targetValue() const;
    std::string sourcePath() const;
    std::string targetPath() const;
    // Forward to the value's setPath; nothing without that value.
    void setSourcePath(const std::string& path) const;
    void setTargetPath(const std::string& path) const;
    // Both values present and valid (the source is asked first).
    bool isValid() const;

    // A constant source holding value and a path target into an Owner (no object yet).
    template <typename Owner, typename T>
    static TarnBinding createValued(const T& value, const std::string& path)
    {
        return TarnBinding(new TarnConstValue<T>(value), new TarnValue<Owner>(nullptr, path));
    }
    // Replace one side by a new path value on the object.
    template <typename T>
    void setTarget(T* object, const std::string& path)
    {
        mTarget.reset(new TarnValue<T>(object, path));
    }
    template <typename T>
    void setSource(T* object, const std::string& path)
    {
        mSource.reset(new TarnValue<T>(object, path));
    }
    // The source's value as exactly a T: std::invalid_argument without a source, std::bad_any_cast
    // for an empty value or another type.
    template <typename T>
    T sourceValue() const
    {
        if (!mSource)
            throw std::invalid_argument("Source value queried without value object.");
        return mSource->value().as<T>();
    }
    // Writes the value into the source and then updates the target; nothing without a source.
    template <typename T>
    void setSourceValue(const T& value) const
    {
        if (!mSource)
            return;
        mSource->setValue(heterogenous_value(value));
        updateTarget();
    }

private:
    OwningPtr<TarnValueBase> mSource;
    OwningPtr<TarnValueBase> mTarget;

public:
    TARN_PROPERTIES(TarnBinding,
        TARN_PROP_NAMED("source", mSource),
        TARN_PROP_NAMED("target", mTarget))
};

template <typename Params>
bool TarnBinding::updateCustomTarget(Params& parameters) const
{
    if (!mSource || !mTarget)
        return true;
    auto* target = dynamic_cast<TarnValue<Params>*>(mTarget.get());
    if (target == nullptr)
        throw std::invalid_argument(std::string("not acceptable targetObject: ") + typeid(Params).name());
    // Every parameter set the handler builds is written through the same stored binding, so the
    // target's own object is put back whatever happens.
    struct Restore {
        TarnValue<Params>* value;
        Params* object;
        ~Restore() { value->setObject(object); }
    } restore{target, target->object()};
    target->setObject(&parameters);
    const heterogenous_value value = mSource->value();
    return !value.has_value() || target->setValue(value);
}

// Parameter overrides apply their bindings to slicer parameter sets.
extern template bool TarnBinding::updateCustomTarget<slicer::SlicerParameters<float>>(
    slicer::SlicerParameters<float>&) const;

// The stored form of a binding: {"source": {tag: ...}, "target": {tag: ...}}, a side without a value
// left out, JSON null when neither side is written. A value of a class that has no tag is left out
// too; besides the reflection's two lines it is reported with the binding's target path, so that
// the lost side can be found in the profile.
template <>
nlohmann::json createPropertiesJson<TarnBinding>(const TarnBinding& binding);

extern template heterogenous_value getProperty<TarnBinding>(const TarnBinding&, std::string_view);
extern template bool setProperty<TarnBinding>(TarnBinding&, std::string_view, const heterogenous_value&);
extern template bool propertyEqual<TarnBinding>(const TarnBinding&, std::string_view, const heterogenous_value&);
extern template std::list<std::string> flattenProperties<TarnBinding>(const TarnBinding&, std::string, bool);
extern template void fillPropertiesFromJson<TarnBinding>(TarnBinding&, const nlohmann::json&);

} // namespace tarn
