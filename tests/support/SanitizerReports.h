#pragma once

#include <string>

namespace tarn::test {

// The line that opens the first sanitizer report in what a child process wrote (AddressSanitizer,
// LeakSanitizer, UndefinedBehaviorSanitizer, ThreadSanitizer); empty when it wrote none. A child's
// status alone cannot tell: AddressSanitizer ends it with status 1, which the program's own
// refusals share.
inline std::string sanitizerReport(const std::string& output)
{
    for (const char* opening : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                                "WARNING: ThreadSanitizer", "ERROR: ThreadSanitizer"}) {
        const std::size_t at = output.find(opening);
        if (at == std::string::npos)
            continue;
        const std::size_t begin = output.rfind('\n', at);
        const std::size_t start = begin == std::string::npos ? 0 : begin + 1;
        return output.substr(start, output.find('\n', at) - start);
    }
    return {};
}

} // namespace tarn::test
