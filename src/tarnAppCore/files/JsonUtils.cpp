#include "tarnAppCore/files/JsonUtils.h"

#include <nlohmann/json.hpp>

namespace tarn::app::JsonUtils {

namespace {

// Position by position; the child's length wins. Saving strips arrays position by position and
// never shortens them, so a stored child array shorter than its base's means elements were removed
// (a printer with fewer heads than its template): the base's further elements must not come back.
void mergeArrayInto(const nlohmann::json& child, nlohmann::json& base)
{
    if (base.size() > child.size())
        base.erase(base.begin() + static_cast<std::ptrdiff_t>(child.size()), base.end());
    for (std::size_t i = 0; i < child.size(); ++i) {
        if (i >= base.size()) {
            base.push_back(child[i]);
        } else if (child[i].is_object() && base[i].is_object()) {
            mergeJsonObjectIntoRecursive(child[i], base[i]);
        } else {
            base[i] = child[i];
        }
    }
}

bool isEmptyValue(const nlohmann::json& value)
{
    return value.is_null() || ((value.is_object() || value.is_array()) && value.empty());
}

} // namespace

bool hasField(const nlohmann::json& document, const std::string& key)
{
    return document.is_object() && document.contains(key);
}

void removeField(nlohmann::json& document, const std::string& key)
{
    if (document.is_object())
        document.erase(key);
}

void mergeJsonObjectIntoRecursive(const nlohmann::json& child, nlohmann::json& base)
{
    if (!child.is_object())
        return;
    if (!base.is_object()) {
        base = child;
        return;
    }
    for (auto item = child.begin(); item != child.end(); ++item) {
        auto found = base.find(item.key());
        if (found == base.end()) {
            base[item.key()] = item.value();
        } else if (item->is_object() && found->is_object()) {
            mergeJsonObjectIntoRecursive(*item, *found);
        } else if (item->is_array() && found->is_array()) {
            mergeArrayInto(*item, *found);
        } else {
            *found = *item;
        }
    }
}

void stripJsonObjectFromRecursive(const nlohmann::json& base, nlohmann::json& child)
{
    if (!base.is_object() || !child.is_object())
        return;
    for (auto item = base.begin(); item != base.end(); ++item) {
        auto found = child.find(item.key());
        if (found == child.end())
            continue;
        if (item->is_object() && found->is_object()) {
            stripJsonObjectFromRecursive(*item, *found);
            if (isEmptyValue(*found))
                child.erase(found);
        } else if (*item == *found) {
            child.erase(found);
        } else if (item->is_array() && found->is_array()) {
            const std::size_t common = std::min(item->size(), found->size());
            for (std::size_t i = 0; i < common; ++i) {
                if ((*item)[i].is_object() && (*found)[i].is_object())
                    stripJsonObjectFromRecursive((*item)[i], (*found)[i]);
            }
        }
    }
}

} // namespace tarn::app::JsonUtils
