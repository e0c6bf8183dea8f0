#include "tarnAppCore/files/JsonUtils.h"

#include <charconv>

#include "core/log.h"

namespace tarn::app::JsonUtils {

using nlohmann::json;

namespace {

// Position by position; the child's length wins. Saving strips arrays position by position and
// never shortens them, so a stored child array shorter than its base's means elements were removed
// (a printer with fewer heads than its template): the base's further elements must not come back.
void mergeArrayInto(const json& child, json& base)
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

bool isEmptyValue(const json& value)
{
    return value.is_null() || ((value.is_object() || value.is_array()) && value.empty());
}

// The members of an object, in key order; null has none. An array or a scalar where members are
// walked is the JSON library's type error ("type must be object, but is array"), also when empty.
template <typename Visit>
void forEachMember(const json& object, Visit&& visit)
{
    if (object.is_null())
        return;
    if (!object.is_object())
        throw json::type_error::create(302, std::string("type must be object, but is ") + object.type_name(), &object);
    for (auto member = object.begin(); member != object.end(); ++member)
        visit(member.key(), member.value());
}

// The index a subscript names: decimal digits only, within the array.
bool arrayIndex(const std::string& subscript, std::size_t size, std::size_t& index)
{
    if (subscript.empty() || subscript.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const auto [end, error] = std::from_chars(subscript.data(), subscript.data() + subscript.size(), index);
    return error == std::errc() && end == subscript.data() + subscript.size() && index < size;
}

// The end of the subscript that opens at open: its matching "]", nested pairs counted.
std::size_t closingBracket(const std::string& segment, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < segment.size(); ++i) {
        if (segment[i] == '[') {
            ++depth;
        } else if (segment[i] == ']' && --depth == 0) {
            return i;
        }
    }
    return std::string::npos;
}

json* findParentOf(json& root, const json& node)
{
    if (!root.is_structured())
        return nullptr;
    for (json& child : root) {
        if (&child == &node)
            return &root;
        if (json* parent = findParentOf(child, node))
            return parent;
    }
    return nullptr;
}

void collect(json& value, const std::string& path, const std::string& wholePath, JsonPointers& out)
{
    if (path.empty()) {
        out.push_back(&value);
        return;
    }
    const std::size_t dot = path.find('.');
    const std::string segment = path.substr(0, dot);
    JsonPointers matches;
    const std::size_t open = segment.find('[');
    if (open != std::string::npos) {
        const std::size_t close = closingBracket(segment, open);
        const std::string subscript =
            close == std::string::npos ? std::string() : segment.substr(open + 1, close - open - 1);
        const std::string name = segment.substr(0, open);
        // The container is looked up without inserting anything: a lookup leaves the document as it
        // was. An array or a scalar where the named member is needed fails as the library does.
        json* container = nullptr;
        if (value.is_object()) {
            auto found = value.find(name);
            if (found != value.end())
                container = &*found;
        } else if (!value.is_null()) {
            container = &value.at(name);
        }
        json* found = container && close != std::string::npos ? getMappedElement(*container, subscript) : nullptr;
        if (found)
            matches.push_back(found);
        else
            spdlog::warn("Mapped element not found with subscript {} : {}", wholePath, subscript);
    } else {
        getPropertyRecursive(value, segment, matches);
    }
    if (dot == std::string::npos) {
        for (json* match : matches)
            out.push_back(match);
        return;
    }
    const std::string rest = path.substr(dot + 1);
    for (json* match : matches)
        collect(*match, rest, wholePath, out);
}

} // namespace

JsonPathError::JsonPathError(const std::string& path, const nlohmann::json::exception& cause)
    : nlohmann::json::exception(cause.id, ("Cannot follow the JSON path \"" + path + "\": " + cause.what()).c_str())
{
}

void renameKey(json& document, const std::string& oldKey, const std::string& newKey)
{
    if (!document.is_object() || oldKey == newKey)
        return;
    auto found = document.find(oldKey);
    if (found == document.end())
        return;
    json value = std::move(*found);
    document.erase(found);
    document[newKey] = std::move(value);
}

bool hasKeyValue(const json& value)
{
    return value.is_object() && value.size() == 2 && value.contains("key") && value.contains("value");
}

bool hasField(const json& document, const std::string& key)
{
    return document.is_object() && document.contains(key);
}

void removeElem(json& document, const std::string& key)
{
    if (document.is_array()) {
        for (auto element = document.begin(); element != document.end(); ++element) {
            if (!element->is_object())
                continue;
            auto elementKey = element->find("key");
            if (elementKey != element->end() && elementKey->is_string() && elementKey->get_ref<const std::string&>() == key) {
                document.erase(element);
                return;
            }
        }
    } else if (document.is_object()) {
        document.erase(key);
    }
}

void removeField(json& document, const std::string& key)
{
    if (document.is_object())
        document.erase(key);
}

json* findParentRecursive(json& root, const json& node)
{
    json* parent = findParentOf(root, node);
    // The value of a pair belongs to the list that holds the pair.
    while (parent && hasKeyValue(*parent))
        parent = findParentOf(root, *parent);
    return parent;
}

json* getMappedElement(json& container, const std::string& subscript)
{
    if (!container.is_structured())
        return nullptr;
    for (json& child : container) {
        if (hasKeyValue(child)) {
            if (child["key"] == subscript)
                return &child["value"];
            continue;
        }
        if (isEmptyValue(child))
            continue;
        // The first item names the element: an object's first member, an array's element 0 (named
        // "0"), a text, number or boolean itself (named by the empty text).
        if (child.is_object()) {
            auto first = child.begin();
            if (first.key() == subscript)
                return &first.value();
        } else if (child.is_array()) {
            if (subscript == "0")
                return &child[0];
        } else if (subscript.empty()) {
            return &child;
        }
    }
    if (container.is_object()) {
        auto found = container.find(subscript);
        return found == container.end() ? nullptr : &*found;
    }
    std::size_t index = 0;
    if (container.is_array() && arrayIndex(subscript, container.size(), index))
        return &container[index];
    return nullptr;
}

void getPropertyRecursive(json& value, const std::string& name, JsonPointers& out)
{
    if (value.is_array()) {
        for (json& element : value)
            getPropertyRecursive(element, name, out);
        return;
    }
    json& target = hasKeyValue(value) ? value["value"] : value;
    if (name == "*") {
        if (target.is_structured()) {
            for (json& child : target)
                out.push_back(&child);
        } else if (!target.is_null()) {
            out.push_back(&target);
        }
        return;
    }
    if (target.is_object()) {
        auto found = target.find(name);
        if (found != target.end())
            out.push_back(&*found);
    }
}

void getJsonObjectRecursive(json& value, const std::string& path, JsonPointers& out)
{
    try {
        collect(value, path, path, out);
    } catch (const JsonPathError&) {
        throw;
    } catch (const nlohmann::json::exception& error) {
        throw JsonPathError(path, error);
    }
}

JsonPointers findObjectsAtPath(json& value, const std::string& path)
{
    JsonPointers matches;
    getJsonObjectRecursive(value, path, matches);
    JsonPointers flattened;
    for (json* match : matches) {
        if (!match->is_array()) {
            flattened.push_back(match);
            continue;
        }
        for (json& element : *match)
            flattened.push_back(hasKeyValue(element) ? &element["value"] : &element);
    }
    return flattened;
}

void mergeJsonObjectIntoRecursive(const json& child, json& base)
{
    if (!child.is_object()) {
        forEachMember(child, [](const std::string&, const json&) {});
        return;
    }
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

void mergeJsonObjectInto(const json& source, json& target)
{
    forEachMember(source, [&target](const std::string& key, const json& value) { target[key] = value; });
}

json mergeJsonObjects(const json& a, const json& b)
{
    json merged = b;
    mergeJsonObjectInto(a, merged);
    return merged;
}

void stripJsonObjectFromRecursive(const json& base, json& child)
{
    forEachMember(base, [&child](const std::string& key, const json& value) {
        if (!child.is_object())
            return;
        auto found = child.find(key);
        if (found == child.end())
            return;
        if (value.is_object() && found->is_object()) {
            stripJsonObjectFromRecursive(value, *found);
            if (isEmptyValue(*found))
                child.erase(found);
        } else if (value == *found) {
            child.erase(found);
        } else if (value.is_array() && found->is_array()) {
            const std::size_t common = std::min(value.size(), found->size());
            for (std::size_t i = 0; i < common; ++i) {
                if (value[i].is_object() && (*found)[i].is_object())
                    stripJsonObjectFromRecursive(value[i], (*found)[i]);
            }
        }
    });
}

} // namespace tarn::app::JsonUtils
