#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tarn {

// The EAX, EBX, ECX and EDX results of one CPUID query (all 0 where the processor has no CPUID).
struct cpuid_t {
    cpuid_t() = default;
    // Runs CPUID with EAX = leaf and ECX = subLeaf.
    cpuid_t(std::uint32_t leaf, std::uint32_t subLeaf);

    std::uint32_t eax = 0;
    std::uint32_t ebx = 0;
    std::uint32_t ecx = 0;
    std::uint32_t edx = 0;
};

// The processor the program runs on: vendor, brand, frequencies, core counts and feature flags,
// read through CPUID when the object is made. Fields stay 0 or empty where the processor does not
// report them (and on processors without CPUID).
class CPUInfo {
public:
    using Query = std::function<cpuid_t(std::uint32_t leaf, std::uint32_t subLeaf)>;

    CPUInfo();
    // Reads the facts through the given query instead of the CPUID instruction.
    explicit CPUInfo(const Query& query);

    const std::string& vendor() const { return mVendor; }
    const std::string& brand() const { return mBrand; }
    int threadsPerCore() const { return mThreadsPerCore; }
    int physicalCores() const { return mPhysicalCores; }
    int logicalCores() const { return mLogicalCores; }
    // In MHz; 0 when the processor does not report it.
    int baseFrequency() const { return mBaseFrequency; }
    int maxFrequency() const { return mMaxFrequency; }
    int busFrequency() const { return mBusFrequency; }

    bool hasFPU() const { return mFPU; }
    bool hasHTT() const { return mHTT; }
    bool hasMMX() const { return mMMX; }
    bool hasSSE() const { return mSSE; }
    bool hasSSE2() const { return mSSE2; }
    bool hasSSE3() const { return mSSE3; }
    bool hasSSSE3() const { return mSSSE3; }
    bool hasSSE41() const { return mSSE41; }
    bool hasSSE42() const { return mSSE42; }
    bool hasFMA() const { return mFMA; }
    bool hasAVX() const { return mAVX; }
    bool hasAVX2() const { return mAVX2; }
    bool hasBMI2() const { return mBMI2; }
    bool hasF16C() const { return mF16C; }

private:
    void readCoreCounts(const Query& query, std::uint32_t highestLeaf, std::uint32_t highestExtendedLeaf,
                        std::uint32_t leaf1Ebx);

    std::string mVendor;
    std::string mBrand;
    int mThreadsPerCore = 0;
    int mPhysicalCores = 0;
    int mLogicalCores = 0;
    int mBaseFrequency = 0;
    int mMaxFrequency = 0;
    int mBusFrequency = 0;
    bool mFPU = false;
    bool mHTT = false;
    bool mMMX = false;
    bool mSSE = false;
    bool mSSE2 = false;
    bool mSSE3 = false;
    bool mSSSE3 = false;
    bool mSSE41 = false;
    bool mSSE42 = false;
    bool mFMA = false;
    bool mAVX = false;
    bool mAVX2 = false;
    bool mBMI2 = false;
    bool mF16C = false;
};

class MemoryInfo {
public:
    // Physical memory in bytes (physical pages times the page size); 0 when the system does not
    // tell.
    static std::uint64_t ram_size();
};

// The processors this process may run on (its affinity mask, which `taskset` narrows), else the
// machine's; at least 1.
int usableProcessorCount();

} // namespace tarn
