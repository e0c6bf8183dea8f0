#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "render/scene/Node.h"

namespace tarn::app {

// The bytes of a mesh entry of a project file that could not be read: the objects that used it
// keep them, and a save writes them back unchanged. Being a node, it has an id no mesh shares.
struct KeptMeshEntry : public _3d::Node {
    explicit KeptMeshEntry(std::string content) : bytes(std::move(content)) {}
    const std::string bytes;
};

// From an object's node uid to the entry it keeps.
using KeptMeshEntries = std::unordered_map<std::uint32_t, std::shared_ptr<const KeptMeshEntry>>;

} // namespace tarn::app
