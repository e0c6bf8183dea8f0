#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace tarn::slicer {

class PrinterInterface;

// The operations of a printer interface, one bit each; an or of them is a set of operations.
enum class PrinterInterfaceFunction : std::uint64_t {
    None = 0,
    Upload = 2,
    // The status request, and the command exchange as well.
    Status = 4,
    Connect = 16,
    // Free response reports.
    Response = 32,
    Disconnect = 64,
};

constexpr PrinterInterfaceFunction operator|(PrinterInterfaceFunction a, PrinterInterfaceFunction b)
{
    return static_cast<PrinterInterfaceFunction>(static_cast<std::uint64_t>(a) | static_cast<std::uint64_t>(b));
}

constexpr PrinterInterfaceFunction operator&(PrinterInterfaceFunction a, PrinterInterfaceFunction b)
{
    return static_cast<PrinterInterfaceFunction>(static_cast<std::uint64_t>(a) & static_cast<std::uint64_t>(b));
}

// One report of a printer interface. Values in use: a progress report holds "value" and "whole"
// (float) and "message" (std::string); a completion "success" (bool) and "message"; a free
// response "message". Readers treat a missing key as not reported.
struct PrinterResponse {
    // The reporting interface; not owned (it outlives the report's delivery).
    PrinterInterface* source = nullptr;
    // The interface's id() at the time of the report.
    std::string id;
    PrinterInterfaceFunction function = PrinterInterfaceFunction::None;
    std::unordered_map<std::string, std::any> values;

    // The value of the key as a T; nothing when it is missing or of another type.
    template <typename T>
    const T* get(const std::string& key) const
    {
        const auto found = values.find(key);
        return found == values.end() ? nullptr : std::any_cast<T>(&found->second);
    }
};

} // namespace tarn::slicer
