/*
 * Checks how SlicerParameterDictionary keeps its shared entries and, beside them, a list of stale
 * keys. Tests build a dictionary with dictionaryOf, then compare its keys and its stale list as
 * plain vectors. createJunkDatabase puts the present keys on the stale list, eraseFromJunkDatabase
 * takes a key that is still wanted off it, and cleanupJunk then drops from the map what is still
 * listed. Copying carries over both the entries and the stale list.
 */
#include "DictionaryTestSupport.h"

#include <stdexcept>
#include <vector>

namespace tarn::test {
namespace {

using Keys = std::vector<std::string>;

// Copies the stale list into a vector, so that comparisons cover order and repeats as well as
// content.
Keys junkOf(const SlicerParameterDictionary& dictionary)
{
    return Keys(dictionary.junkDatabase().begin(), dictionary.junkDatabase().end());
}

TEST(SlicerParameterDictionary, HoldsNoEmptyEntry)
{
    const auto first = std::make_shared<BindingPresentationData>();
    SlicerParameterDictionary dictionary = dictionaryOf({{"b", first}, {"a", first}});
    try {
        dictionary.set("b", nullptr);
        FAIL() << "an empty entry was stored";
    } catch (const std::invalid_argument& error) {
        // The message has to name the refused key; searching with the colon keeps a stray letter b
        // from passing.
        EXPECT_NE(std::string(error.what()).find(": b"), std::string::npos) << error.what();
    }
    // A refused set must leave the former entry in place, not an erased or empty one.
    EXPECT_EQ(dictionary.find("b"), first);
    EXPECT_EQ(keysOf(dictionary), (Keys{"a", "b"}));
    EXPECT_EQ(dictionary.size(), 2u);

    const auto second = std::make_shared<app::BoolBindingPresentationData>();
    dictionary.set("b", second);
    EXPECT_EQ(dictionary.find("b"), second);
    EXPECT_EQ(dictionary.find("c"), nullptr);
    EXPECT_TRUE(dictionary.contains("a"));
    EXPECT_TRUE(dictionary.erase("a"));
    EXPECT_FALSE(dictionary.erase("a"));
    EXPECT_FALSE(dictionary.contains("a"));
}

TEST(SlicerParameterDictionary, StaleKeysAreDroppedByTheCleanup)
{
    const auto entry = std::make_shared<BindingPresentationData>();
    SlicerParameterDictionary dictionary = dictionaryOf({{"b", entry}, {"a", entry}, {"c", entry}});
    dictionary.createJunkDatabase();
    // A second call appends the same keys again instead of merging them, so three keys give six
    // stale ones.
    dictionary.createJunkDatabase();
    EXPECT_EQ(junkOf(dictionary), (Keys{"a", "b", "c", "a", "b", "c"}));
    // Removes one occurrence, the first: a b c a b c becomes a c a b c. An unlisted key changes
    // nothing.
    dictionary.eraseFromJunkDatabase("b");
    dictionary.eraseFromJunkDatabase("missing");
    EXPECT_EQ(junkOf(dictionary), (Keys{"a", "c", "a", "b", "c"}));

    // Clearing the map keeps the stale keys.
    SlicerParameterDictionary cleared = dictionary;
    cleared.clear();
    EXPECT_EQ(junkOf(cleared), junkOf(dictionary));

    // With the second b gone the list is a c a c. The key c has already left the map and both keys
    // are listed twice, so the cleanup must cope with keys it no longer finds.
    dictionary.eraseFromJunkDatabase("b");
    dictionary.erase("c");
    dictionary.cleanupJunk();
    EXPECT_EQ(keysOf(dictionary), Keys{"b"});
    EXPECT_TRUE(junkOf(dictionary).empty());
}

TEST(SlicerParameterDictionary, CopiesShareTheEntries)
{
    const auto entry = std::make_shared<app::NumericBindingPresentationData>();
    SlicerParameterDictionary dictionary = dictionaryOf({{"k", entry}});
    dictionary.createJunkDatabase();
    const SlicerParameterDictionary copy = dictionary;
    EXPECT_EQ(copy.find("k"), entry);
    EXPECT_EQ(junkOf(copy), Keys{"k"});

    // A change through one dictionary is seen through the other.
    dictionary.find("k")->viewName = "Shared";
    EXPECT_EQ(copy.find("k")->viewName, "Shared");

    // Starts with a key of its own to show that assignment replaces the content and does not merge
    // it.
    SlicerParameterDictionary assigned = dictionaryOf({{"x", std::make_shared<BindingPresentationData>()}});
    assigned = copy;
    EXPECT_EQ(keysOf(assigned), Keys{"k"});
    EXPECT_EQ(junkOf(assigned), Keys{"k"});
}

} // namespace
} // namespace tarn::test
