#pragma once

#include <functional>
#include <string>

namespace tarn::slicer::test {

// The text of a std::string thrown by f, or "<nothing thrown>" / "<other exception>".
inline std::string thrownText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::string& text) {
        return text;
    } catch (...) {
        return "<other exception>";
    }
    return "<nothing thrown>";
}

// The what() of a standard exception of type E thrown by f, or an empty text.
template <typename E>
std::string thrownMessage(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& error) {
        return error.what();
    } catch (...) {
    }
    return {};
}

} // namespace tarn::slicer::test
