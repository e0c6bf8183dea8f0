#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "reflection/PropertyAccess.h"
#include "reflection/ScalarRange.h"
#include "reflection/TarnValueBase.h"
#include "reflection/TypeName.h"

namespace tarn {

// A value that lives at a property path inside an object of type T. The object is not owned:
// whoever connects the value (setObject) keeps the object alive for as long as the value reads or
// writes it. Only the path and the object type name are stored.
template <typename T>
class TarnValue : public TarnValueBase {
public:
    // An empty objectType stands for the short name of T.
    explicit TarnValue(T* object = nullptr, const std::string& path = {}, const std::string& objectType = {})
        : mObject(object), mObjectType(objectType.empty() ? defaultObjectType() : objectType), mPath(path)
    {
    }

    bool setValue(const heterogenous_value& value) override
    {
        return mObject == nullptr ? true : setProperty(*mObject, mPath, value);
    }
    heterogenous_value value() const override
    {
        return mObject == nullptr ? heterogenous_value() : getProperty(*mObject, mPath);
    }
    void setPath(const std::string& path) override { mPath = path; }
    std::string path() const override { return mPath; }
    TarnValueBase* clone() const override
    {
        auto* copy = new TarnValue(*this);
        if (copy->mObjectType.empty())
            copy->mObjectType = defaultObjectType();
        return copy;
    }

    void setObject(T* object) { mObject = object; }
    T* object() const { return mObject; }
    void setObjectType(const std::string& objectType) { mObjectType = objectType; }
    const std::string& objectType() const { return mObjectType; }

    static const std::string& defaultObjectType()
    {
        static const std::string name = propTypeString<T>();
        return name;
    }

protected:
    T* mObject = nullptr;
    std::string mObjectType;
    std::string mPath;

public:
    TARN_PROPERTIES(TarnValue,
        TARN_PROP_NAMED("path", mPath),
        TARN_PROP_NAMED("objectType", mObjectType))
};

extern template class TarnValue<bool>;
extern template class TarnValue<int>;
extern template class TarnValue<float>;
extern template class TarnValue<double>;
extern template class TarnValue<glm::vec2>;
extern template class TarnValue<glm::vec3>;
extern template class TarnValue<ScalarRange<float>>;
extern template class TarnValue<std::string>;
extern template class TarnValue<TarnValueBase*>;

} // namespace tarn
