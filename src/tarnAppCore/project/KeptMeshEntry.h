#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "render/scene/Node.h"
#include "tarnAppCore/files/TarnZipFile.h"

namespace tarn::app {

// A mesh entry of a project file that could not be read (damaged, too large, not a mesh, its read
// cancelled): the objects that used it keep it, and a save writes it back unchanged. Being a node,
// it has an id no mesh shares.
//
// It holds the entry as the file stores it, copied byte for byte into the saved file; or, made
// from content, the inflated bytes, which the save deflates anew; or nothing, when even the stored
// bytes could not be taken: a save then refuses to write the project rather than lose the mesh.
struct KeptMeshEntry : public _3d::Node {
    explicit KeptMeshEntry(std::string content) : bytes(std::move(content)), held(Held::Content) {}
    explicit KeptMeshEntry(TarnZipFile::StoredContent content) : stored(std::move(content)), held(Held::Stored) {}
    KeptMeshEntry() : bytes(), stored(), held(Held::Nothing) {}

    enum class Held {
        Nothing,
        Content,
        Stored,
    };
    // The entry's inflated size as it will be written.
    std::uint64_t size() const { return held == Held::Stored ? stored.size : bytes.size(); }

    const std::string bytes;
    const TarnZipFile::StoredContent stored;
    const Held held = Held::Nothing;
};

// From an object's node uid to the entry it keeps.
using KeptMeshEntries = std::unordered_map<std::uint32_t, std::shared_ptr<const KeptMeshEntry>>;

} // namespace tarn::app
