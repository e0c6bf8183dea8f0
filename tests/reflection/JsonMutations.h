#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "reflection/ReflectionInstances.h"

namespace tarn::test {

// JSON values of every kind put in place of an object or an array: null, empty and nested
// containers, an object of unknown keys, a number and a text.
inline std::vector<nlohmann::json> wrongKinds()
{
    using nlohmann::json;
    return {nullptr,
            json::array(),
            json::object(),
            json::array({nullptr}),
            json::array({json::array()}),
            json::array({json::object()}),
            json::parse(R"({"x": null})"),
            -1,
            "x"};
}

// The kinds put in place of a leaf (a number, text, boolean or null): one of each kind, the
// numbers beyond the range of every member type.
inline std::vector<nlohmann::json> wrongLeafKinds()
{
    using nlohmann::json;
    return {nullptr, json::array(), json::object(), json(std::uint64_t{1} << 63), -1e300, "x", true};
}

// Calls f(mutated, where) once for every node of document, the root included, replaced by each
// value of wrongKinds() (objects and arrays) or wrongLeafKinds() (leaves); where is the node's
// JSON pointer and the replacement as text.
template <typename F>
void forEachWrongKind(const nlohmann::json& document, F&& f)
{
    std::vector<std::pair<nlohmann::json::json_pointer, bool>> nodes;
    const auto collect = [&](const auto& self, const nlohmann::json& node, const nlohmann::json::json_pointer& at) -> void {
        nodes.emplace_back(at, node.is_structured());
        if (node.is_object()) {
            for (const auto& [key, value] : node.items())
                self(self, value, at / key);
        } else if (node.is_array()) {
            for (std::size_t i = 0; i < node.size(); ++i)
                self(self, node[i], at / i);
        }
    };
    collect(collect, document, nlohmann::json::json_pointer());
    const std::vector<nlohmann::json> structureKinds = wrongKinds();
    const std::vector<nlohmann::json> leafKinds = wrongLeafKinds();
    // One working copy, each node swapped out and back in turn.
    nlohmann::json mutated = document;
    for (const auto& [at, structured] : nodes) {
        nlohmann::json& node = mutated[at];
        nlohmann::json original = std::move(node);
        for (const auto& kind : structured ? structureKinds : leafKinds) {
            node = kind;
            f(static_cast<const nlohmann::json&>(mutated), at.to_string() + " = " + kind.dump());
        }
        node = std::move(original);
    }
}

// Reads every mutation of document into a fresh object from make() with read(object, json): the reading may succeed
// or fail with an exception of the JSON library, and the object read must still write its stored
// form; anything else (another exception, a crash, a sanitizer report) is a fault. Returns how many
// readings failed.
template <typename Make, typename Read>
int readEveryWrongKind(const nlohmann::json& document, Make&& make, Read&& read)
{
    int failed = 0;
    forEachWrongKind(document, [&](const nlohmann::json& mutated, const std::string& where) {
        auto object = make();
        try {
            read(object, mutated);
        } catch (const nlohmann::json::exception&) {
            ++failed;
        } catch (const std::exception& error) {
            ADD_FAILURE() << where << ": " << typeid(error).name() << ": " << error.what();
        } catch (...) {
            ADD_FAILURE() << where << ": an exception that is no standard exception";
        }
        (void)createPropertiesJson(object);
    });
    return failed;
}

} // namespace tarn::test
