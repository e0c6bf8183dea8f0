// Formatting G-code numbers: appendFloatToString against fmt::format_to and std::to_chars, each
// writing the same 10 million floats with 3 decimals into a reused line buffer.
#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "reflection/NumberText.h"

namespace {

constexpr std::size_t numberCount = 10'000'000;

const std::vector<float>& benchInputs()
{
    // The fixed seed gives the three formatters the same values, built once per process.
    static const std::vector<float> inputs = [] {
        std::mt19937 random(20081202);
        std::uniform_real_distribution<float> coordinate(-300.0f, 300.0f);
        // A power of two, so that i & 4095 below wraps without a division: i = 4095 takes the last
        // value and i = 4096 the first again.
        std::vector<float> values(4096);
        for (float& value : values)
            value = coordinate(random);
        return values;
    }();
    return inputs;
}

// The formatter is a template parameter, so each one is called directly rather than through a
// function pointer.
template <typename Append>
void formatAll(benchmark::State& state, Append append)
{
    const auto& inputs = benchInputs();
    std::string line;
    line.reserve(256);
    for (auto _ : state) {
        for (std::size_t i = 0; i < numberCount; ++i) {
            // A number takes at most 8 characters ("-299.999") and a space, so a line of 200 grows
            // to 209 at most. That stays within the 256 reserved, and clear() keeps the capacity,
            // so no allocation is timed.
            if (line.size() > 200)
                line.clear();
            append(line, inputs[i & 4095]);
            line.push_back(' ');
        }
        benchmark::DoNotOptimize(line.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numberCount));
}

void BM_AppendFloatToString(benchmark::State& state)
{
    formatAll(state, [](std::string& line, float value) { tarn::appendFloatToString(line, value, std::uint8_t{3}); });
}

void BM_FmtFormatTo(benchmark::State& state)
{
    formatAll(state, [](std::string& line, float value) { fmt::format_to(std::back_inserter(line), "{:.3f}", value); });
}

void BM_StdToChars(benchmark::State& state)
{
    formatAll(state, [](std::string& line, float value) {
        char buffer[32];
        // With three decimals these values fit easily in 32 characters; result.ptr marks the end
        // of the text, which has no terminating zero.
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 3);
        line.append(buffer, result.ptr);
    });
}

} // namespace

BENCHMARK(BM_AppendFloatToString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FmtFormatTo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdToChars)->Unit(benchmark::kMillisecond);
