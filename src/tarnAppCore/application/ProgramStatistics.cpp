#include "tarnAppCore/application/ProgramStatistics.h"

#include <nlohmann/json.hpp>

namespace tarn {

ProgramStatistics& ProgramStatistics::instance()
{
    static ProgramStatistics statistics;
    return statistics;
}

const char* ProgramStatistics::key(Entry entry)
{
    static const char* const keys[] = {
        "CPUVendor", "CPUModel", "CPUBaseFrequency", "CPUMaxFrequency", "CPUPhysicalCores", "CPULogicalCores",
        "GLVersion", "GLShadingLanguageVersion", "GLActualVersion", "GPUVendor", "GPUModel", "RAMSizeMegabytes",
        "MachineID", "OperationSystem", "OperationSystemVersion", "ProgramVersion", "Log", "ErrorLog",
        "CrashDumpFileName", "UsageStatistics", "UserName",
    };
    const int index = static_cast<int>(entry);
    if (index < 0 || index >= static_cast<int>(std::size(keys)))
        return "Unspecified";
    return keys[index];
}

nlohmann::json ProgramStatistics::json_object(bool withUserName) const
{
    nlohmann::json object = nlohmann::json::object();
    for (const auto& stored : mValues) {
        const int entry = stored.first;
        const Value& value = stored.second;
        if (entry == UserName && !withUserName)
            continue;
        const char* name = key(static_cast<Entry>(entry));
        std::visit(
            [&](const auto& held) {
                using T = std::decay_t<decltype(held)>;
                if constexpr (std::is_same_v<T, std::vector<bool>>) {
                    nlohmann::json array = nlohmann::json::array();
                    for (bool flag : held)
                        array.push_back(flag);
                    object[name] = std::move(array);
                } else {
                    object[name] = held;
                }
            },
            value);
    }
    return object;
}

} // namespace tarn
