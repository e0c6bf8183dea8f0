#include "render/scene/techniques/SharedShaderModules.h"

#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "render/device/RenderHandle.h"

namespace tarn::_3d {

namespace {

using ModuleKey = std::tuple<const RenderDevice*, RenderShaderStageFlagsEnum, std::string>;

// The modules that passes hold, by device, stage and text. The entries of modules that went are
// dropped whenever a module is made.
struct ModuleRegistry {
    std::mutex mutex;
    std::map<ModuleKey, std::weak_ptr<RenderShaderModule>> modules;
};

ModuleRegistry& registry()
{
    // Never destroyed: passes held until exit release their modules after every other static is gone.
    static ModuleRegistry* const modules = new ModuleRegistry();
    return *modules;
}

} // namespace

std::shared_ptr<RenderShaderModule> sharedShaderModule(RenderDevice& device, const PassShaderStage& stage)
{
    ModuleRegistry& shared = registry();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    ModuleKey key{&device, stage.stage, stage.text};
    const auto found = shared.modules.find(key);
    if (found != shared.modules.end())
        if (std::shared_ptr<RenderShaderModule> module = found->second.lock())
            return module;
    std::erase_if(shared.modules, [](const auto& entry) { return entry.second.expired(); });
    RenderShaderModule* made = device.createShaderModule(stage.desc());
    if (made == nullptr)
        return nullptr;
    std::shared_ptr<RenderShaderModule> module(made, RenderResourceDeleter{});
    shared.modules.emplace(std::move(key), module);
    return module;
}

} // namespace tarn::_3d
