// The dictionary document's reader: one entry reader per class of the class list, each filling a
// new object through the class's property table, and a walk over the elements that confines every
// failure to its element.
#include <algorithm>
#include <array>
#include <cstdint>
#include <istream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "reflection/JsonLimits.h"
#include "reflection/PropertyJson.h"
#include "reflection/PropertyTableWalk.h"
#include "tarnAppCore/dictionary/PresentationDataClassList.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"

namespace tarn::app {
namespace {

using Json = nlohmann::json;
using Entry = SlicerParameterDictionary::Entry;

// A text as a quoted JSON string, bytes that are not UTF-8 replaced, for messages.
std::string quoted(const std::string& text)
{
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The member being read, for the warnings of its conversion.
struct MemberSite {
    const std::string& key;
    std::string_view name;
};

template <typename T>
void warnClamped(const MemberSite& site, const Json& json, T used)
{
    if (auto* logger = spdlog::default_logger_raw())
        logger->warn("The parameter dictionary entry {}: \"{}\" {} is beyond the range of its member; {} is used",
                     quoted(site.key), site.name, json.dump(), used);
}

// An integer member: an integer keeps its low 32 bits, a fraction is cut toward zero (beyond the
// range, the nearest bound with a warning), a boolean is 1 or 0.
int readIntegerMember(const Json& json, const MemberSite& site)
{
    using Limits = std::numeric_limits<int>;
    switch (json.type()) {
    case Json::value_t::number_integer:
        return static_cast<int>(static_cast<std::uint32_t>(json.get<std::int64_t>()));
    case Json::value_t::number_unsigned:
        return static_cast<int>(static_cast<std::uint32_t>(json.get<std::uint64_t>()));
    case Json::value_t::number_float: {
        const double value = json.get<double>();
        if (value >= static_cast<double>(Limits::max()) + 1.0) {
            warnClamped(site, json, Limits::max());
            return Limits::max();
        }
        if (value <= static_cast<double>(Limits::min()) - 1.0) {
            warnClamped(site, json, Limits::min());
            return Limits::min();
        }
        if (value != value) // a document built in code may hold NaN
            detail::throwJsonOutOfRange("a number that is not a number", json);
        return static_cast<int>(value);
    }
    case Json::value_t::boolean:
        return json.get<bool>() ? 1 : 0;
    default:
        detail::throwJsonNotNumber(json);
    }
}

// A float member: the nearest float (beyond the range, the largest float of that sign with a
// warning), a boolean is 1 or 0.
float readFloatMember(const Json& json, const MemberSite& site)
{
    constexpr float largest = std::numeric_limits<float>::max();
    if (json.is_boolean())
        return json.get<bool>() ? 1.0f : 0.0f;
    if (!json.is_number())
        detail::throwJsonNotNumber(json);
    const double value = json.get<double>();
    if (value > static_cast<double>(largest) || value < -static_cast<double>(largest)) {
        const float used = value > 0 ? largest : -largest;
        warnClamped(site, json, used);
        return used;
    }
    if (value != value)
        detail::throwJsonOutOfRange("a number that is not a number", json);
    return static_cast<float>(value);
}

// A value property that holds a vector constant whose "value" object lacks components: a copy in
// which they are 0. A stored vector elsewhere must hold every component; in the dictionary a
// missing one reads as 0. Null when the JSON needs no completion.
std::unique_ptr<Json> completedVectorConstant(const Json& json)
{
    if (!json.is_object() || json.empty())
        return nullptr;
    const auto tagged = json.begin();
    const int length = tagged.key() == "vector2_ConstValue" ? 2 : tagged.key() == "vector3_ConstValue" ? 3 : 0;
    if (length == 0 || !tagged.value().is_object())
        return nullptr;
    const auto vector = tagged.value().find("value");
    if (vector == tagged.value().end() || !vector->is_object())
        return nullptr;
    const char* const names[] = {"x", "y", "z"};
    if (std::all_of(names, names + length, [&](const char* name) { return vector->contains(name); }))
        return nullptr;
    auto completed = std::make_unique<Json>(json);
    Json& components = (*completed)[tagged.key()]["value"];
    for (int i = 0; i < length; ++i) {
        if (!components.contains(names[i]))
            components[names[i]] = 0.0;
    }
    return completed;
}

// Every other member is read as the reflection reads it; the value properties through the one
// value reader of the bindings.
template <typename M, unsigned Flags>
void readMember(void* member, const Json& json, const MemberSite& site)
{
    if constexpr (std::is_same_v<M, int>) {
        *static_cast<int*>(member) = readIntegerMember(json, site);
    } else if constexpr (std::is_same_v<M, float>) {
        *static_cast<float*>(member) = readFloatMember(json, site);
    } else if constexpr (std::is_same_v<M, PresentationValue>) {
        const auto completed = completedVectorConstant(json);
        detail::memberFromJson<M, Flags>(member, completed ? *completed : json);
    } else {
        detail::memberFromJson<M, Flags>(member, json);
    }
}

// The operation of the presentation classes' property tables that reads one member.
struct ReadMemberOperation {
    using Fn = void (*)(void* member, const Json& json, const MemberSite& site);
    template <typename Property>
    static constexpr Fn of =
        &readMember<typename Property::member_type, Property::flags & (WholeValueProperty | OwnsElementsProperty)>;
};

template <typename C>
constexpr std::size_t propertyCount()
{
    std::size_t count = 0;
    for_all_property<C>([&](const auto&) { ++count; });
    return count;
}

// A new object of the class filled from the entry's "value": each property whose name is a key of
// an object "value", in property order, each member once (a class may list its base's properties
// again); anything but an object reads nothing.
template <typename C>
Entry readEntry(const Json& value, const std::string& key)
{
    auto object = std::make_shared<C>();
    if (!value.is_object())
        return object;
    std::array<const void*, propertyCount<C>()> read{};
    std::size_t readCount = 0;
    detail::forEachProperty(detail::propertyTable<C, ReadMemberOperation>, object.get(),
                            [&](std::string_view name, ReadMemberOperation::Fn readOne, void* member) {
                                if (std::find(read.begin(), read.begin() + readCount, member) != read.begin() + readCount)
                                    return;
                                read[readCount++] = member;
                                const auto found = value.find(name);
                                if (found != value.end())
                                    readOne(member, *found, MemberSite{key, name});
                            });
    return object;
}

struct EntryReader {
    const char* tag;
    Entry (*read)(const Json& value, const std::string& key);
};

// A class's own list comes before the class, as in the class list's table.
template <typename C>
void appendEntryReaders(const TypePropertyImpl<C>& type, std::vector<EntryReader>& readers)
{
    if constexpr (!std::is_same_v<C, BindingPresentationData> && requires { InheritanceList<C>::entries; }) {
        std::apply([&](const auto&... listed) { (appendEntryReaders(listed, readers), ...); },
                   InheritanceList<C>::entries);
    }
    readers.push_back({type.tag, &readEntry<C>});
}

// The entry readers in the class list's walk order.
const std::vector<EntryReader>& entryReaders()
{
    static const std::vector<EntryReader> readers = [] {
        std::vector<EntryReader> list;
        std::apply([&](const auto&... listed) { (appendEntryReaders(listed, list), ...); },
                   InheritanceList<BindingPresentationData>::entries);
        return list;
    }();
    return readers;
}

// The reader whose tag the entry's "type" is exactly; null for anything else.
const EntryReader* findEntryReader(const Json& type)
{
    if (!type.is_string())
        return nullptr;
    const std::string& tag = type.get_ref<const std::string&>();
    for (const EntryReader& reader : entryReaders()) {
        if (tag == reader.tag)
            return &reader;
    }
    return nullptr;
}

// Whether objects and lists nest in the value deeper than the limit, as the parser counts them.
bool nestedDeeperThan(const Json& value, std::size_t limit)
{
    std::vector<std::pair<const Json*, std::size_t>> open{{&value, 1}};
    while (!open.empty()) {
        const auto [node, depth] = open.back();
        open.pop_back();
        if (!node->is_structured())
            continue;
        if (depth > limit)
            return true;
        for (const Json& child : *node)
            open.emplace_back(&child, depth + 1);
    }
    return false;
}

void logSkippedElement(const std::string& place, std::string_view reason)
{
    log::error("The parameter dictionary element {} is skipped: {}", quoted(place), reason);
}

void logSkippedEntry(const std::string& key, std::string_view reason)
{
    log::error("The parameter dictionary entry {} is skipped: {}", quoted(key), reason);
}

// Reads one element (its place is a JSON pointer into the document) into the dictionary.
void readElement(SlicerParameterDictionary& dictionary, const Json& element, const std::string& place)
{
    if (!element.is_object()) {
        logSkippedElement(place, std::string("it is ") + element.type_name() + ", not an object");
        return;
    }
    const auto key = element.find("key");
    if (key == element.end()) {
        logSkippedElement(place, "it has no \"key\"");
        return;
    }
    if (!key->is_string()) {
        logSkippedElement(place, std::string("its \"key\" is ") + key->type_name() + ", not a string");
        return;
    }
    const std::string& name = key->get_ref<const std::string&>();
    if (!SlicerParameterDictionary::keyFitsPath(name)) {
        logSkippedEntry(name, "its key holds brackets that no property path can name");
        return;
    }
    const auto type = element.find("type");
    if (type == element.end()) {
        logSkippedEntry(name, "it has no \"type\"");
        return;
    }
    const EntryReader* reader = findEntryReader(*type);
    if (reader == nullptr)
        return;
    // A missing "value" reads like one that is not an object: every property keeps its default.
    static const Json noValue;
    const auto value = element.find("value");
    try {
        dictionary.set(name, reader->read(value != element.end() ? *value : noValue, name));
    } catch (const std::exception& e) {
        logSkippedEntry(name, e.what());
    } catch (const std::string& text) {
        logSkippedEntry(name, text);
    } catch (const char* text) {
        logSkippedEntry(name, text);
    } catch (...) {
        logSkippedEntry(name, "an unknown failure");
    }
}

} // namespace

void SlicerParameterDictionary::readStoredForm(const nlohmann::json& document)
{
    if (!document.is_object())
        return;
    const auto elements = document.find("dictionary");
    if (elements == document.end())
        return;
    // The entries' readers descend as the document nests: a document built elsewhere gets the
    // limit of the parsed ones.
    if (nestedDeeperThan(document, MaxJsonDepth)) {
        log::error("The parameter dictionary is not read: it nests deeper than {} levels", MaxJsonDepth);
        return;
    }
    clear();
    const std::string place = "/dictionary";
    if (elements->is_array()) {
        std::size_t position = 0;
        for (const auto& element : *elements)
            readElement(*this, element, place + "/" + std::to_string(position++));
    } else if (elements->is_object()) {
        for (auto member = elements->begin(); member != elements->end(); ++member)
            readElement(*this, member.value(), (Json::json_pointer(place) / member.key()).to_string());
    } else if (!elements->is_null()) {
        readElement(*this, *elements, place);
    }
}

bool SlicerParameterDictionary::readDocument(std::istream& text, const std::string& documentName)
{
    Json document;
    try {
        const std::string content{std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>()};
        document = parseJsonDocument(content);
    } catch (const std::exception& e) {
        log::error("The parameter dictionary {} is not read: {}", quoted(documentName), e.what());
        return false;
    }
    readStoredForm(document);
    return true;
}

} // namespace tarn::app
