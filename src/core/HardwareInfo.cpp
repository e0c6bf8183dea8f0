/*
 * Reads processor facts through CPUID, and memory size and processor count through the operating
 * system. The CPUInfo constructor sends every CPUID read through a Query, so the same decoding
 * runs on the real instruction or on supplied register values. It first learns the highest
 * supported leaves, reads later leaves only within those limits, and finishes with the core
 * counts, which depend on the vendor and flags already stored. The memory and processor count
 * functions are independent of CPUInfo.
 */
#include "core/HardwareInfo.h"

#include <cstring>
#include <thread>

#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "core/StringUtils.h"

namespace tarn {

namespace {

bool hardwareBit(std::uint32_t value, int bit)
{
    return ((value >> bit) & 1u) != 0;
}

std::uint32_t hardwareBits(std::uint32_t value, int first, int count)
{
    // Shifts the field down, then masks it: first 16, count 8 on 0x00100800 gives 0x10, or 16.
    // count must stay below 32, since a full-width shift is undefined.
    return (value >> first) & ((1u << count) - 1u);
}

void hardwareAppend(std::string& text, std::uint32_t value)
{
    // CPUID packs text into registers in memory order, so the bytes are copied as they lie.
    char bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    text.append(bytes, sizeof bytes);
}

// The topology leaf lists a handful of levels; a processor that never ends the list is cut off.
constexpr std::uint32_t hardwareMaxTopologyLevels = 64;

} // namespace

cpuid_t::cpuid_t(std::uint32_t leaf, std::uint32_t subLeaf)
{
#if defined(__x86_64__) || defined(__i386__)
    __cpuid_count(leaf, subLeaf, eax, ebx, ecx, edx);
#else
    // Without CPUID the registers keep their 0 initialisers, so the highest leaf reads as 0 and
    // the later leaves are skipped.
    static_cast<void>(leaf);
    static_cast<void>(subLeaf);
#endif
}

CPUInfo::CPUInfo() : CPUInfo([](std::uint32_t leaf, std::uint32_t subLeaf) { return cpuid_t(leaf, subLeaf); })
{
}

CPUInfo::CPUInfo(const Query& query)
{
    const cpuid_t leaf0 = query(0, 0);
    const std::uint32_t highestLeaf = leaf0.eax;
    // The vendor text runs through EBX, EDX, ECX, in that order.
    hardwareAppend(mVendor, leaf0.ebx);
    hardwareAppend(mVendor, leaf0.edx);
    hardwareAppend(mVendor, leaf0.ecx);
    // Cuts at the first null byte, so all-zero registers give an empty string, not twelve nulls.
    mVendor.resize(std::strlen(mVendor.c_str()));

    const std::uint32_t highestExtendedLeaf = query(0x80000000u, 0).eax;
    // The brand needs all three leaves, 16 bytes each, 48 in total.
    if (highestExtendedLeaf >= 0x80000004u) {
        for (std::uint32_t leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf) {
            const cpuid_t part = query(leaf, 0);
            for (std::uint32_t value : {part.eax, part.ebx, part.ecx, part.edx})
                hardwareAppend(mBrand, value);
        }
        mBrand.resize(std::strlen(mBrand.c_str()));
    }

    std::uint32_t leaf1Ebx = 0;
    if (highestLeaf != 0) {
        const cpuid_t leaf1 = query(1, 0);
        leaf1Ebx = leaf1.ebx;
        mFPU = hardwareBit(leaf1.edx, 0);
        mHTT = hardwareBit(leaf1.edx, 28);
        mMMX = hardwareBit(leaf1.edx, 23);
        mSSE = hardwareBit(leaf1.edx, 25);
        mSSE2 = hardwareBit(leaf1.edx, 26);
        mSSE3 = hardwareBit(leaf1.ecx, 0);
        mSSSE3 = hardwareBit(leaf1.ecx, 9);
        mSSE41 = hardwareBit(leaf1.ecx, 19);
        mSSE42 = hardwareBit(leaf1.ecx, 20);
        mFMA = hardwareBit(leaf1.ecx, 12);
        mAVX = hardwareBit(leaf1.ecx, 28);
        mF16C = hardwareBit(leaf1.ecx, 29);
    }
    // A leaf above the highest may return unrelated data, hence the check before each read.
    if (highestLeaf >= 7) {
        const cpuid_t leaf7 = query(7, 0);
        mAVX2 = hardwareBit(leaf7.ebx, 5);
        mBMI2 = hardwareBit(leaf7.ebx, 8);
    }
    if (highestLeaf >= 0x16) {
        const cpuid_t frequencies = query(0x16, 0);
        mBaseFrequency = static_cast<int>(frequencies.eax);
        mMaxFrequency = static_cast<int>(frequencies.ebx);
        mBusFrequency = static_cast<int>(frequencies.ecx);
    }
    // Must come last: it uses mVendor and mHTT.
    readCoreCounts(query, highestLeaf, highestExtendedLeaf, leaf1Ebx);
}

void CPUInfo::readCoreCounts(const Query& query, std::uint32_t highestLeaf, std::uint32_t highestExtendedLeaf,
                             std::uint32_t leaf1Ebx)
{
    const std::string vendor = to_upper(mVendor);
    const bool intel = contains(vendor, "INTEL");
    const bool amd = !intel && contains(vendor, "AMD");
    // For other vendors all three counts stay 0.
    if (!intel && !amd)
        return;

    const int leaf1Logical = static_cast<int>(hardwareBits(leaf1Ebx, 16, 8));
    if (intel && highestLeaf >= 11) {
        for (std::uint32_t subLeaf = 0; subLeaf < hardwareMaxTopologyLevels; ++subLeaf) {
            const cpuid_t level = query(11, subLeaf);
            const std::uint32_t type = hardwareBits(level.ecx, 8, 8);
            // Type 0 ends the list; type 1 counts the threads of a core, type 2 the logical
            // processors of the package.
            if (type == 0)
                break;
            if (type == 1)
                mThreadsPerCore = static_cast<int>(hardwareBits(level.ebx, 0, 16));
            else if (type == 2)
                mLogicalCores = static_cast<int>(hardwareBits(level.ebx, 0, 16));
        }
        if (!mHTT) {
            mPhysicalCores = 1;
            mLogicalCores = 1;
        } else if (mLogicalCores >= 1 && mThreadsPerCore >= 1) {
            // With 16 logical processors and 2 threads per core this gives 8 cores.
            mPhysicalCores = mLogicalCores / mThreadsPerCore;
        } else {
            mPhysicalCores = 1;
            if (mLogicalCores < 3)
                mLogicalCores = 2;
        }
        return;
    }

    if (highestLeaf != 0) {
        mLogicalCores = leaf1Logical;
        // Both vendors' fields hold the count minus one: a field of 7 means 8 cores.
        if (intel && highestLeaf >= 4)
            mPhysicalCores = static_cast<int>(hardwareBits(query(4, 0).eax, 26, 6)) + 1;
        else if (amd && highestExtendedLeaf >= 0x80000008u)
            mPhysicalCores = static_cast<int>(hardwareBits(query(0x80000008u, 0).ecx, 0, 8)) + 1;
        else if (amd)
            mPhysicalCores = 1;
    }
    // mHTT is also false when leaf 1 was not read, so both counts then become 1.
    if (!mHTT) {
        mPhysicalCores = 1;
        mLogicalCores = 1;
    } else if (mPhysicalCores <= 1) {
        mPhysicalCores = 1;
        // The flag implies at least two logical processors, so a reported 0 or 1 is raised to 2; 3
        // or more is kept.
        if (mLogicalCores < 3)
            mLogicalCores = 2;
    }
}

std::uint64_t MemoryInfo::ram_size()
{
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf reports failure as -1, which the unsigned casts below would turn into a huge size.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Widening before multiplying keeps the product from overflowing where long has 32 bits.
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
#else
    return 0;
#endif
}

int usableProcessorCount()
{
    int processors = 0;
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    // Process id 0 means the calling thread; on failure processors stays 0 and the fallback below
    // applies.
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        processors = CPU_COUNT(&set);
#endif
    if (processors <= 0)
        processors = int(std::thread::hardware_concurrency());
    // hardware_concurrency() may itself answer 0 when the count is unknown.
    return processors > 0 ? processors : 1;
}

} // namespace tarn
