#pragma once

#include <spdlog/spdlog.h>

// Included once by each harness: before the first input the program's log stops writing anywhere.
// Messages are still formatted (the logger keeps its level), so their formatting is exercised;
// only the output, which would slow the run to a crawl, goes.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    spdlog::default_logger()->sinks().clear();
    return 0;
}
