#pragma once

#include <functional>
#include <string>

#include "reflection/Thrown.h"

namespace tarn::slicer::test {

using tarn::test::thrownCText;
using tarn::test::thrownText;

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
