/*
 * Checks that polygon type indices are stable and that the factory strategy therefore serializes
 * to the same text every time. The table tests cover seeding, repeated seeding and refusal. The
 * text tests compare a stored strategy with its read-back form and with one written by a child
 * process. That child is this same executable, started with a filter for one test and an
 * environment variable naming the output file.
 */
#include "DefaultsTestSupport.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "slicer/paths/NameTable.h"
#include "tarnAppCore/defaults/AreaType.h"

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace tarn::test {
namespace {

TEST(PolygonTypeTable, AreaTypesComeFirstInEnumerationOrder)
{
    const DynamicArray<std::string> names = enumKeys<app::AreaType>();
    ASSERT_EQ(names.size(), 19u);
    EXPECT_EQ(names.front(), "Travel");
    EXPECT_EQ(names.back(), "Unknown");
    // An index must equal the enumeration position, because the enumerator cast to int is used as
    // a polygon type index.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(PolyId::typeIdx(names[i]), static_cast<int>(i)) << names[i];
    // Seeding again changes nothing and is no failure.
    LogCapture log;
    EXPECT_TRUE(app::seedPolygonTypeTable());
    EXPECT_EQ(log.size(), 0u);
    EXPECT_EQ(PolyId::typeIdx("BladeWall"), static_cast<int>(app::AreaType::BladeWall));
}

TEST(PolygonTypeTable, ATableFilledFirstIsLeftAsItIs)
{
    slicer::NameTable table;
    const DynamicArray<std::string> names{"Travel", "Perimeter"};
    // Looking up an unknown name adds it: "Final" takes index 0, the place the seed needs for
    // "Travel", so the seed is refused and adds nothing.
    EXPECT_EQ(table.indexOf("Final"), 0);
    EXPECT_FALSE(table.seed(names));
    EXPECT_EQ(table.indexOf("Final"), 0);
    EXPECT_EQ(table.size(), 1u);

    slicer::NameTable fresh;
    EXPECT_TRUE(fresh.seed(names));
    EXPECT_EQ(fresh.indexOf("Final"), 2);
    // A name appended after the seeded ones does not hinder seeding again: "Travel" and
    // "Perimeter" still hold 0 and 1, and the size stays 3 with "Final".
    EXPECT_TRUE(fresh.seed(names));
    EXPECT_EQ(fresh.size(), 3u);
}

// The factory strategy's stored form: the handler as a strategy stores it.
std::string storedStrategy()
{
    const Handler handler = appliedHandler();
    return createPropertiesJson(handler).dump(1);
}

const char* const dumpVariable = "TARN_DEFAULTS_STRATEGY_DUMP";

// Writes the stored strategy to the file the variable names (run in a second process by the test
// below); nothing without the variable.
TEST(FactoryStrategyText, DumpForASecondProcess)
{
    const char* path = std::getenv(dumpVariable);
    // In an ordinary run the variable is unset and the test skips, so no file is written.
    if (path == nullptr)
        GTEST_SKIP() << "only run by FactoryStrategyText.SameTextReadBackAndInASecondProcess";
    std::ofstream(path) << storedStrategy();
}

TEST(FactoryStrategyText, SameTextReadBackAndInASecondProcess)
{
    const std::string text = storedStrategy();
    Handler read;
    fillPropertiesFromJson(read, Json::parse(text));
    EXPECT_EQ(createPropertiesJson(read).dump(1), text);

    // The same text from a process that did nothing else.
    const auto dump = std::filesystem::temp_directory_path() / ("tarn-defaults-" + std::to_string(getpid()) + ".json");
    // On Linux this link leads to the running binary, so the child has the same tests and
    // defaults.
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=FactoryStrategyText.DumpForASecondProcess";
    const std::string variable = std::string(dumpVariable) + "=" + dump.string();
    // posix_spawn takes arrays of non-const char pointers ending in a null pointer, hence the
    // casts. The strings behind them must outlive the call.
    std::vector<char*> argv{const_cast<char*>(executable.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry)
        envp.push_back(*entry);
    envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, executable.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A skipped test also exits with 0, so this alone does not prove that the dump was written;
    // the text comparison at the end does.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::stringstream second;
    second << std::ifstream(dump).rdbuf();
    std::filesystem::remove(dump);
    EXPECT_EQ(second.str(), text);
}

} // namespace
} // namespace tarn::test
