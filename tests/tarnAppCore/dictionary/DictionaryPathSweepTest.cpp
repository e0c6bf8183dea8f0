// Paths come from stored bindings: every path built from the pieces below, well formed or not, is
// read and written without reading out of bounds, adding or replacing an entry, or failing in any
// other way than the reflection's own failures.
#include "DictionaryPathSupport.h"

#include <stdexcept>

namespace tarn::test {
namespace {

// Every sequence of up to four pieces.
std::vector<std::string> sweptPaths()
{
    const std::vector<std::string> pieces{"dictionary", "[", "]", ".", "k", "a.b", "paths", "stringPairs", "-1", "0",
                                          "99999999999", "object", "value", "key", "minValue"};
    std::vector<std::string> paths{""};
    std::vector<std::string> shorter{""};
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::string> longer;
        for (const auto& start : shorter) {
            for (const auto& piece : pieces)
                longer.push_back(start + piece);
        }
        paths.insert(paths.end(), longer.begin(), longer.end());
        shorter = std::move(longer);
    }
    return paths;
}

// Runs f and reports which of the reflection's failures it threw ("" for none).
template <typename F>
std::string failureOf(F&& f)
{
    try {
        f();
    } catch (const std::string&) {
        return "text";
    } catch (const std::bad_any_cast&) {
        return "bad_any_cast";
    } catch (const std::invalid_argument&) {
        return "invalid_argument";
    } catch (const std::out_of_range&) {
        return "out_of_range";
    }
    return "";
}

TEST(DictionaryPathSweep, MalformedPathsNeitherAddNorReplaceEntries)
{
    auto numeric = filledEntry<app::NumericBindingPresentationData>();
    numeric->minValue = nullptr;
    SlicerParameterDictionary dictionary = dictionaryOf({{"k", filledEntry<app::EnumBindingPresentationData>()},
                                                         {"a.b", filledEntry<app::BindingPresentationDataGroup>()},
                                                         {"", numeric}});
    const EntryMap entries = dictionary.container();
    const heterogenous_value text(std::string("x"));
    std::map<std::string, int> failures;
    LogCapture log;
    for (const auto& path : sweptPaths()) {
        SCOPED_TRACE(path);
        ++failures[failureOf([&] { getProperty(dictionary, path); })];
        // A text is neither a map nor an entry: whatever the path, no key changes.
        ++failures[failureOf([&] { setProperty(dictionary, path, text); })];
        ASSERT_EQ(dictionary.container(), entries);
    }
    // Each kind of failure occurs, and so does success.
    for (const char* kind : {"", "text", "bad_any_cast", "invalid_argument", "out_of_range"})
        EXPECT_GT(failures[kind], 0) << kind;
}

} // namespace
} // namespace tarn::test
