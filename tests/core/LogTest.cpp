/*
 * Checks the logging setup on top of spdlog: which loggers init() creates, how the --ntrace option
 * raises their level, and what the helpers and assertions write. Tests of the LogTest fixture call
 * init() themselves and read the output back from the ring buffer of a named logger. TearDown()
 * shuts logging down because spdlog keeps its loggers in a registry for the whole process, where
 * they would carry over into the next test. The remaining tests do without the fixture: one needs
 * logging to be off, the other only converts level names.
 */
#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <string>
#include <vector>

#include "core/Assert.h"
#include "core/log.h"

namespace tarn {
namespace {

// Every test starts from a fresh init() with the given arguments and shuts logging down after.
class LogTest : public ::testing::Test {
protected:
    // Puts a program name in front, as in a real argv, so the arguments given by a test start at
    // index 1.
    void init(std::vector<const char*> args)
    {
        args.insert(args.begin(), "program");
        log::init(static_cast<int>(args.size()), args.data());
    }
    void TearDown() override { log::shutdown(); }

    static std::vector<std::string> lines(const std::string& name)
    {
        auto buffer = log::getBuffer(name);
        // A limit of 0 asks the sink for everything it holds. The buffer can be null when no
        // logger exists.
        return buffer ? buffer->last_formatted(0) : std::vector<std::string>{};
    }
    static bool contains(const std::vector<std::string>& lines, const std::string& text)
    {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(LogTest, InitWithoutArgumentsMakesDefaultAndLogAtInfo)
{
    init({});
    auto def = spdlog::get("default");
    auto own = spdlog::get("log");
    ASSERT_TRUE(def);
    ASSERT_TRUE(own);
    EXPECT_EQ(spdlog::default_logger(), def);
    EXPECT_EQ(def->level(), spdlog::level::info);
    EXPECT_EQ(own->level(), spdlog::level::info);
    auto logged = lines("log");
    // init() itself writes this one line, so later tests count from 1 rather than 0.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Setting default verbosity to info"), std::string::npos);
}

TEST_F(LogTest, NtraceRaisesNamedLoggersInOrder)
{
    // The option may be repeated and may list several names. The empty name after the trailing
    // comma is skipped, which leaves the initial line and one for each of three loggers.
    init({"--ntrace=default,log", "--ntrace=extra,"});
    EXPECT_EQ(spdlog::get("default")->level(), spdlog::level::debug);
    EXPECT_EQ(spdlog::get("log")->level(), spdlog::level::debug);
    // No logger of this name exists by default, so the option has to create it.
    auto extra = spdlog::get("extra");
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->level(), spdlog::level::debug);
    EXPECT_EQ(extra->sinks().size(), 2u);
    auto logged = lines("log");
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_NE(logged[1].find("Setting debug verbosity for default"), std::string::npos);
    EXPECT_NE(logged[2].find("Setting debug verbosity for log"), std::string::npos);
    EXPECT_NE(logged[3].find("Setting debug verbosity for extra"), std::string::npos);
}

TEST_F(LogTest, MalformedNtraceOptionsChangeNothing)
{
    // In turn: no equals sign, no names, the option not at the start of the argument, and the
    // wrong case.
    init({"--ntrace", "--ntrace=", "x--ntrace=default", "--NTRACE=default"});
    EXPECT_EQ(spdlog::get("default")->level(), spdlog::level::info);
    EXPECT_EQ(lines("log").size(), 1u);
}

TEST_F(LogTest, UnknownLoggerFallsBackToDefaultWithError)
{
    init({});
    auto buffer = log::getBuffer("nobody");
    EXPECT_EQ(buffer, log::getBuffer("default"));
    EXPECT_TRUE(contains(lines("default"), "Logger named \"nobody\" not found, returning default logger."));
}

TEST_F(LogTest, CreateTwiceThrows)
{
    init({});
    // create() refuses a name that is already registered, whereas getOrCreate() returns the
    // existing logger.
    EXPECT_THROW(log::create("default", spdlog::level::info), spdlog::spdlog_ex);
    EXPECT_EQ(log::getOrCreate("default"), spdlog::get("default"));
}

TEST_F(LogTest, RingBufferKeepsTheLast256Messages)
{
    init({});
    for (int i = 0; i < 300; ++i)
        log::info("message {}", i);
    auto logged = lines("default");
    // Of 300 messages the first 300 - 256 = 44 are overwritten, so the oldest one left is number
    // 44.
    ASSERT_EQ(logged.size(), 256u);
    EXPECT_NE(logged.front().find("message 44"), std::string::npos);
    EXPECT_NE(logged.back().find("message 299"), std::string::npos);
}

TEST_F(LogTest, HelpersFormatOnlyWithArguments)
{
    init({});
    // Without further arguments the text is logged as it is. Treating it as a format string would
    // fail on the braces, which have no value to fill them.
    log::error("literal {} kept");
    log::error("value {}", 42);
    log::error("text {}", std::string("abc"));
    auto logged = lines("default");
    EXPECT_TRUE(contains(logged, "literal {} kept"));
    EXPECT_TRUE(contains(logged, "value 42"));
    EXPECT_TRUE(contains(logged, "[error] text abc"));
}

TEST_F(LogTest, FailedAssertionIsLoggedAndEvaluatesFalse)
{
    init({});
    int* target = nullptr;
    // The macro yields the condition's value, so callers can branch on it, and the log line quotes
    // the condition's source text.
    EXPECT_FALSE(TARN_ASSERT(target != nullptr, "no target"));
    EXPECT_TRUE(TARN_ASSERT(1 + 1 == 2, ""));
    EXPECT_TRUE(contains(lines("default"), "Assertion failed [target != nullptr] : no target"));
}

TEST(LogShutdown, HelpersLogNothingWithoutALogger)
{
    // Logging may already be off here, so shutdown() has to accept being called again.
    log::shutdown();
    ASSERT_EQ(spdlog::default_logger_raw(), nullptr);
    log::error("after shutdown");
    log::info("after shutdown {}", 1);
    EXPECT_FALSE(TARN_ASSERT(false, "after shutdown"));
    EXPECT_EQ(log::getBuffer("default"), nullptr);
}

TEST(LogLevels, Names)
{
    EXPECT_EQ(log::levelEnumToString(spdlog::level::trace), "trace");
    EXPECT_EQ(log::levelEnumToString(spdlog::level::err), "err");
    EXPECT_EQ(log::levelEnumToString(spdlog::level::critical), "critical");
    // off is a threshold and not the level of a message, so it has no name of its own.
    EXPECT_EQ(log::levelEnumToString(spdlog::level::off), "Invalid log level");
}

} // namespace
} // namespace tarn
