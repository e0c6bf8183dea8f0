/*
 * Feeds CPUInfo with made-up CPUID answers and checks the vendor, brand, core counts, frequencies
 * and feature flags it derives. A FakeCpu maps leaf and sub-leaf to register values, and info()
 * hands CPUInfo a reader over that map. The tests fill in the leaves first and call info()
 * afterwards. The last test reads the machine it runs on, so it checks only relations that hold on
 * differing processors.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "core/HardwareInfo.h"

namespace tarn {
namespace {

// Copies four characters in memory order, so the register holds the same bytes that CPUID would
// deliver. The argument must have at least four readable bytes.
std::uint32_t word(const char* four)
{
    std::uint32_t value = 0;
    std::memcpy(&value, four, 4);
    return value;
}

// A processor described by the answers of its CPUID leaves; other leaves answer 0.
struct FakeCpu {
    std::map<std::pair<std::uint32_t, std::uint32_t>, cpuid_t> leaves;

    FakeCpu(const char* vendor, std::uint32_t highestLeaf, bool htt)
    {
        cpuid_t leaf0;
        leaf0.eax = highestLeaf;
        // CPUID spreads the vendor name over EBX, EDX and ECX in that order: "Genu", "ineI",
        // "ntel".
        leaf0.ebx = word(vendor);
        leaf0.edx = word(vendor + 4);
        leaf0.ecx = word(vendor + 8);
        set(0, 0, leaf0);
        cpuid_t leaf1;
        // Bit 28 is the HTT flag and bit 0 the FPU flag, so the FPU is reported in either case.
        leaf1.edx = (htt ? 1u << 28 : 0u) | 1u;
        set(1, 0, leaf1);
    }
    void set(std::uint32_t leaf, std::uint32_t subLeaf, cpuid_t value) { leaves[{leaf, subLeaf}] = value; }
    void setEbx(std::uint32_t leaf, std::uint32_t subLeaf, std::uint32_t ebx, std::uint32_t ecx = 0)
    {
        cpuid_t value;
        value.ebx = ebx;
        value.ecx = ecx;
        set(leaf, subLeaf, value);
    }
    CPUInfo info() const
    {
        // The reader captures this, so it is usable only while the FakeCpu lives.
        return CPUInfo([this](std::uint32_t leaf, std::uint32_t subLeaf) {
            auto found = leaves.find({leaf, subLeaf});
            return found == leaves.end() ? cpuid_t() : found->second;
        });
    }
};

TEST(CPUInfo, IntelTopologyGivesPhysicalCores)
{
    FakeCpu cpu("GenuineIntel", 0x16, true);
    cpu.setEbx(11, 0, 2, 1u << 8);  // SMT level: 2 threads per core
    cpu.setEbx(11, 1, 16, 2u << 8); // core level: 16 logical processors
    cpuid_t frequencies;
    frequencies.eax = 2400;
    frequencies.ebx = 4800;
    frequencies.ecx = 100;
    cpu.set(0x16, 0, frequencies);
    const auto info = cpu.info();
    EXPECT_EQ(info.vendor(), "GenuineIntel");
    EXPECT_EQ(info.threadsPerCore(), 2);
    EXPECT_EQ(info.logicalCores(), 16);
    // 16 logical processors with 2 threads per core give 16 / 2 = 8 physical cores.
    EXPECT_EQ(info.physicalCores(), 8);
    EXPECT_EQ(info.baseFrequency(), 2400);
    EXPECT_EQ(info.maxFrequency(), 4800);
    EXPECT_EQ(info.busFrequency(), 100);
    EXPECT_TRUE(info.hasFPU());
    EXPECT_TRUE(info.hasHTT());
}

TEST(CPUInfo, CoreCountsByVendorAndLeaves)
{
    struct Case {
        const char* what;
        FakeCpu cpu;
        int physical;
        int logical;
    };
    FakeCpu noHtt("GenuineIntel", 11, false);
    noHtt.setEbx(11, 0, 2, 1u << 8);
    noHtt.setEbx(11, 1, 16, 2u << 8);
    FakeCpu endlessTopology("GenuineIntel", 11, true);
    // Level type 3 is neither SMT (1) nor core (2), and no sub-leaf up to 99 reports an end. The
    // walk over the levels must still finish, with the counts 1 and 2.
    for (std::uint32_t sub = 0; sub < 100; ++sub)
        endlessTopology.setEbx(11, sub, 0, 3u << 8);
    FakeCpu oldIntel("GenuineIntel", 4, true);
    // Bits 16 to 23 of EBX give 8 logical processors. setEbx replaces the whole leaf and thereby
    // clears EDX, so the HTT bit has to be set again below.
    oldIntel.setEbx(1, 0, 8u << 16);
    oldIntel.leaves[{1, 0}].edx = 1u << 28;
    cpuid_t leaf4;
    // Bits 26 to 31 of EAX hold the number of cores minus one: 3 stands for 4 cores.
    leaf4.eax = 3u << 26;
    oldIntel.set(4, 0, leaf4);
    FakeCpu amd("AuthenticAMD", 0xd, true);
    amd.leaves[{1, 0}].ebx = 12u << 16;
    cpuid_t extended;
    extended.eax = 0x80000008u;
    amd.set(0x80000000u, 0, extended);
    // The low byte of ECX is also a count minus one, so 5 gives 6 cores beside the 12 logical
    // processors from leaf 1.
    amd.setEbx(0x80000008u, 0, 0, 5);
    FakeCpu singleCoreAmd("AuthenticAMD", 0xd, true);

    const Case cases[] = {
        {"no HTT", noHtt, 1, 1},
        {"topology without levels", endlessTopology, 1, 2},
        {"Intel before the topology leaf", oldIntel, 4, 8},
        {"AMD", amd, 6, 12},
        {"AMD with one core", singleCoreAmd, 1, 2},
        {"other vendor", FakeCpu("HygonGenuine", 0x16, true), 0, 0},
        {"no leaves", FakeCpu("GenuineIntel", 0, true), 1, 1},
    };
    for (const auto& c : cases) {
        const auto info = c.cpu.info();
        EXPECT_EQ(info.physicalCores(), c.physical) << c.what;
        EXPECT_EQ(info.logicalCores(), c.logical) << c.what;
        // No case fills in leaf 0x16, so even the one whose highest leaf reaches it has a
        // frequency of 0.
        EXPECT_EQ(info.baseFrequency(), 0) << c.what;
    }
}

TEST(CPUInfo, BrandEndsAtItsFirstNul)
{
    FakeCpu cpu("GenuineIntel", 1, false);
    cpuid_t extended;
    // The highest extended leaf has to reach 0x80000004, the last of the three that carry the
    // brand text.
    extended.eax = 0x80000004u;
    cpu.set(0x80000000u, 0, extended);
    cpuid_t part;
    part.eax = word("Test");
    part.ebx = word(" CPU");
    part.ecx = word(" @ 3");
    // The NUL comes after 15 characters, and the two remaining brand leaves answer zeros. None of
    // those bytes may end up in the string.
    part.edx = word("GHz\0");
    cpu.set(0x80000002u, 0, part);
    const auto info = cpu.info();
    EXPECT_EQ(info.brand(), "Test CPU @ 3GHz");
    EXPECT_EQ(info.brand().find('\0'), std::string::npos);
}

TEST(CPUInfo, ReadsTheRealProcessor)
{
    const CPUInfo info;
#if defined(__x86_64__)
    EXPECT_FALSE(info.vendor().empty());
    EXPECT_TRUE(info.hasSSE2());
#endif
    EXPECT_GE(info.logicalCores(), info.physicalCores());
    const auto bytes = MemoryInfo::ram_size();
    EXPECT_GT(bytes / (1u << 20), 0u);
}

} // namespace
} // namespace tarn
