#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace tarn {

// The render side's shared resources. create<T>() makes a new shared object on every call;
// get<T>() holds one program-wide object of T; get<T>(name, ...) is the named cache of meshes and
// images. The named caches keep weak references only and take no lock: they are used on the GUI
// thread.
class AssetManager {
public:
    // A new T from the arguments, in a std::shared_ptr (which also sets the weak self-reference of
    // classes derived from std::enable_shared_from_this).
    template <typename T, typename... Args>
    static std::shared_ptr<T> create(Args&&... args)
    {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...));
    }

    // The program-wide T, made by create<T>() on the first call (thread-safe) and released at exit.
    template <typename T>
    static std::shared_ptr<T>& get()
    {
        static std::shared_ptr<T> instance = create<T>();
        return instance;
    }

    // The live T registered under the name (the arguments are then ignored), or a new T made from
    // the arguments and registered under it. An entry whose object has died is replaced. An empty
    // name throws std::invalid_argument "Invalid key".
    template <typename T, typename... Args>
    static std::shared_ptr<T> get(const std::string& name, Args&&... args)
    {
        if (name.empty())
            throw std::invalid_argument("Invalid key");
        auto& cache = namedCache<T>();
        if (const auto found = cache.find(name); found != cache.end()) {
            if (std::shared_ptr<T> alive = found->second.lock())
                return alive;
            cache.erase(found);
        }
        std::shared_ptr<T> made = create<T>(std::forward<Args>(args)...);
        cache.emplace(name, made);
        return made;
    }

    // How many names the cache of T holds, dead entries included (they go at the next get of their
    // name).
    template <typename T>
    static std::size_t namedCacheSize()
    {
        return namedCache<T>().size();
    }

private:
    template <typename T>
    static std::unordered_map<std::string, std::weak_ptr<T>>& namedCache()
    {
        static std::unordered_map<std::string, std::weak_ptr<T>> cache;
        return cache;
    }
};

} // namespace tarn
