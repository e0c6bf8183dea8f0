/*
 * Checks that the call sets GALLIVM_PERF to nopt when the variable is absent and keeps a value
 * that is already there, while a scope guard restores the real environment afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "render/device/SoftwareShaderCompiles.h"

namespace {

// The variable as it was before the test, put back after it.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : mName(name)
    {
        // Copied, because a later setenv may invalidate the pointer from getenv.
        if (const char* value = std::getenv(name))
            mValue = value;
    }
    ~SavedVariable()
    {
        if (mValue)
            ::setenv(mName, mValue->c_str(), 1);
        else
            ::unsetenv(mName);
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    const char* mName;
    std::optional<std::string> mValue;
};

} // namespace

TEST(SoftwareShaderCompiles, AskedForOnlyWhereTheEnvironmentDoesNotSayHowTheRasteriserCompiles)
{
    const SavedVariable saved("GALLIVM_PERF");
    struct Case {
        std::optional<std::string> before;
        std::string after;
    };
    // An empty value counts as set: it stays empty and does not become nopt.
    const Case cases[] = {
        {std::nullopt, "nopt"},
        {std::string("brilinear"), "brilinear"},
        {std::string(), ""},
    };
    for (const Case& c : cases) {
        if (c.before)
            ::setenv("GALLIVM_PERF", c.before->c_str(), 1);
        else
            ::unsetenv("GALLIVM_PERF");
        tarn::preferQuickSoftwareShaderCompiles();
        const char* value = std::getenv("GALLIVM_PERF");
        // Must stop here on null, since a std::string cannot be built from it; the guard still
        // restores the variable.
        ASSERT_NE(value, nullptr) << c.after;
        EXPECT_EQ(std::string(value), c.after);
    }
}
