#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>

namespace tarn::_3d {

template <typename T>
class Camera;
template <typename T>
class Model;

// What happened to one scene object between two frames, as bits. A remove together with an add
// means that the object was removed and then added again (into another world, or after its mesh
// was replaced): the renderer removes what it has and adds it anew.
namespace CommandOperation {
inline constexpr std::uint8_t Add = 1;
inline constexpr std::uint8_t Remove = 2;
inline constexpr std::uint8_t Update = 4;
inline constexpr std::uint8_t UpdateRange = 8; // meshes only: a range of the data changed
// Models only: the absolute transform changed and nothing else; the renderer moves the entity and
// its bounding sphere and leaves its mesh, textures, technique and parameters as they are. A full
// update (Update) covers it.
inline constexpr std::uint8_t UpdateTransform = 16;
} // namespace CommandOperation

struct CameraCommand {
    Camera<float>* camera = nullptr;
    std::uint8_t operation = 0;
    std::uint8_t world = 0;
};

struct ModelCommand {
    Model<float>* model = nullptr;
    std::uint8_t operation = 0;
    std::uint8_t world = 0;
};

// The bits of one object's pending entry, merged with a later change of the same object. Each
// returns the new bits; 0 means that the entry is to be dropped.
//   add:    after a pending remove, remove-then-add; otherwise exactly add (the add covers any
//           earlier update);
//   remove: after a pending plain add, nothing (the renderer never learns of the object); after a
//           remove-then-add, the remove alone; otherwise exactly remove;
//   update: ORs the bit in.
std::uint8_t mergeAdd(std::uint8_t pending);
std::uint8_t mergeRemove(std::uint8_t pending);
inline std::uint8_t mergeUpdate(std::uint8_t pending, std::uint8_t bits) { return std::uint8_t(pending | bits); }

// Records a change into a map of bits (animations, meshes, techniques, images).
template <typename Key>
void recordAdd(std::unordered_map<Key, std::uint8_t>& map, const Key& key)
{
    const auto found = map.find(key);
    map[key] = mergeAdd(found == map.end() ? 0 : found->second);
}

template <typename Key>
void recordRemove(std::unordered_map<Key, std::uint8_t>& map, const Key& key)
{
    const auto found = map.find(key);
    const auto bits = mergeRemove(found == map.end() ? 0 : found->second);
    if (bits == 0)
        map.erase(key);
    else
        map[key] = bits;
}

template <typename Key>
void recordUpdate(std::unordered_map<Key, std::uint8_t>& map, const Key& key, std::uint8_t bits)
{
    auto& entry = map[key];
    entry = mergeUpdate(entry, bits);
}

// The same for the camera and model maps, whose entries carry the object and its world. An add
// takes the caller's world; an update entry made from nothing has world 0.
template <typename Command, typename Object>
void recordAdd(std::unordered_map<std::uint32_t, Command>& map, std::uint32_t uid, Object* object, std::uint8_t world)
{
    const auto found = map.find(uid);
    map[uid] = Command{object, mergeAdd(found == map.end() ? 0 : found->second.operation), world};
}

template <typename Command, typename Object>
void recordRemove(std::unordered_map<std::uint32_t, Command>& map, std::uint32_t uid, Object* object, std::uint8_t world)
{
    const auto found = map.find(uid);
    if (found == map.end()) {
        map.emplace(uid, Command{object, CommandOperation::Remove, world});
        return;
    }
    const auto bits = mergeRemove(found->second.operation);
    if (bits == 0)
        map.erase(found);
    else
        found->second.operation = bits;
}

template <typename Command, typename Object>
void recordUpdate(std::unordered_map<std::uint32_t, Command>& map, std::uint32_t uid, Object* object, std::uint8_t bits)
{
    const auto [entry, made] = map.try_emplace(uid, Command{object, 0, 0});
    entry->second.operation = mergeUpdate(entry->second.operation, bits);
}

// The renderer's take-over of one of the layer's maps: an empty map of its own is swapped with the
// layer's; otherwise the layer's entries whose keys it lacks are moved over (an entry it holds
// keeps its bits) and the layer's map is emptied.
template <typename Map>
void takeOverCommands(Map& renderer, Map& layer)
{
    if (renderer.empty()) {
        renderer.swap(layer);
        return;
    }
    for (auto& entry : layer)
        renderer.try_emplace(entry.first, std::move(entry.second));
    layer.clear();
}

} // namespace tarn::_3d
