#pragma once

#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tarn {

// Facts about the machine and the program under fixed keys, written as one JSON object: the body of
// the usage and crash reports. The application fills the machine facts at start-up, the main
// window adds the OpenGL facts when it probes OpenGL, and a report adds the last log lines to a copy.
// No lock: written on the GUI thread during start-up, read when a report is built.
class ProgramStatistics {
public:
    enum Entry : int {
        CPUVendor = 0,
        CPUModel,
        CPUBaseFrequency,
        CPUMaxFrequency,
        CPUPhysicalCores,
        CPULogicalCores,
        GLVersion,
        GLShadingLanguageVersion,
        GLActualVersion,
        GPUVendor,
        GPUModel,
        RAMSizeMegabytes,
        MachineID,
        OperationSystem,
        OperationSystemVersion,
        ProgramVersion,
        Log,
        ErrorLog,
        CrashDumpFileName,
        UsageStatistics,
        UserName,
    };
    using Value = std::variant<bool, int, float, std::string, std::vector<bool>, std::vector<int>, std::vector<float>,
                               std::vector<std::string>>;

    ProgramStatistics() = default;
    ProgramStatistics(const ProgramStatistics&) = default;
    ProgramStatistics& operator=(const ProgramStatistics&) = default;

    // The process-wide object.
    static ProgramStatistics& instance();

    // Stores the value under the entry, replacing value and type.
    template <typename T>
    void set(Entry entry, T value)
    {
        mValues[entry] = Value(std::move(value));
    }
    void set(Entry entry, const char* text) { mValues[entry] = Value(std::string(text != nullptr ? text : "")); }

    bool has(Entry entry) const { return mValues.count(entry) != 0; }
    // The JSON key of the entry ("Unspecified" for values outside the list).
    static const char* key(Entry entry);
    // One member per stored entry, each written by its stored type; "UserName" only on request.
    nlohmann::json json_object(bool withUserName) const;

private:
    std::unordered_map<int, Value> mValues;
};

} // namespace tarn
