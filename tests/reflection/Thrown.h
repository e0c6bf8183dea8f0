#pragma once

#include <exception>
#include <string>

namespace tarn::test {

// The text of a plain std::string exception, or "" when the call does not throw one. A bare C
// string thrown instead is not caught here, so the test fails on the wrong type.
template <typename F>
std::string thrownText(F&& f)
{
    try {
        f();
    } catch (const std::string& text) {
        return text;
    }
    return {};
}

// The text of a bare C-string exception (const char*), or "" when the call does not throw one. A
// std::string thrown instead is not caught here, so the test fails on the wrong type.
template <typename F>
std::string thrownCText(F&& f)
{
    try {
        f();
    } catch (const char* text) {
        return text;
    }
    return {};
}

// The what() of a standard exception, or "" when the call does not throw one.
template <typename F>
std::string thrownWhat(F&& f)
{
    try {
        f();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

} // namespace tarn::test
