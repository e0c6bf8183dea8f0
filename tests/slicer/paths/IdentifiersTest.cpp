/*
 * Checks that path identifiers pair names with indices into process-wide name tables, and which of
 * the two counts in each operation. Looking up a new, non-empty name registers it at the end of
 * its table, so an index depends on the order of registration. Comparison goes by index, stored
 * JSON is read by name, and deserialized() brings the index back in line with the name. The last
 * test registers the same names from several threads at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../reflection/LogCapture.h"
#include "reflection/Reflection.h"
#include "slicer/paths/PolyId.h"
#include "slicer/paths/SequenceId.h"

namespace tarn::test {
namespace {

using Json = nlohmann::json;
using slicer::PolyId;
using slicer::SequenceId;

// The name tables are process-wide: every test uses names of its own.

TEST(PolyId, TypeTableLookupsAndReplacement)
{
    const std::size_t before = PolyId::typeStrings().size();
    EXPECT_EQ(PolyId::typeIdx(""), -1);
    EXPECT_EQ(PolyId::typeStrings().size(), before);
    EXPECT_EQ(PolyId("", PolyId::Contour).typeIndex(), -1);

    // Indices are checked relative to this one, since other tests in the process may already have
    // filled the table. Case matters: the lower-case spelling is a third name and gets first + 2.
    const int first = PolyId::typeIdx("Lookup-Perimeter");
    EXPECT_EQ(PolyId::typeIdx("Lookup-Infill"), first + 1);
    EXPECT_EQ(PolyId::typeIdx("Lookup-Perimeter"), first);
    EXPECT_EQ(PolyId::typeIdx("lookup-perimeter"), first + 2);
    EXPECT_EQ(PolyId::typeString(first + 1), "Lookup-Infill");

    // Replacing the table renumbers it; an id made before keeps its index until it is deserialized.
    PolyId made("Lookup-Infill", PolyId::InnerContour);
    // Duplicates and empty names are dropped, so these four entries leave two, and Lookup-Infill
    // ends up at index 1.
    PolyId::setTypeStrings({"A-type", "Lookup-Infill", "A-type", ""});
    EXPECT_EQ(PolyId::typeStrings(), (DynamicArray<std::string>{"A-type", "Lookup-Infill"}));
    EXPECT_EQ(made.typeIndex(), first + 1);
    made.deserialized();
    EXPECT_EQ(made.typeIndex(), 1);
    EXPECT_EQ(PolyId::typeString(7), "");
}

TEST(PolyId, StoredFormTrustsTheNameOnly)
{
    PolyId::setTypeStrings({"Stored-First", "Stored-Second"});
    PolyId id;
    EXPECT_EQ(createPropertiesJson(id), (Json{{"type", ""}, {"type_idx", -1}, {"role", "Contour"}}));
    // The stored index 7 is ignored: Stored-Second is looked up in the table set above and gives
    // 1.
    fillPropertiesFromJson(id, Json{{"type", "Stored-Second"}, {"type_idx", 7}, {"role", "InnerContour"}});
    EXPECT_EQ(id.typeIndex(), 1);
    EXPECT_EQ(id.role(), PolyId::InnerContour);
    EXPECT_EQ(createPropertiesJson(id)["role"], "InnerContour");
    EXPECT_EQ(enumKeys<PolyId::Role>(), (DynamicArray<std::string>{"Contour", "InnerContour", "OuterContour"}));

    // Equality is the index and the role; the name written by path does not take part.
    PolyId renamed = id;
    EXPECT_FALSE(setProperty(renamed, "type", heterogenous_value(std::string("Stored-First"))));
    EXPECT_EQ(renamed.typeIndex(), 1);
    EXPECT_EQ(renamed, id);
    EXPECT_NE(PolyId(id, PolyId::OuterContour), id);
    EXPECT_EQ(PolyId(id, PolyId::OuterContour).typeString(), "Stored-Second");
}

TEST(SequenceId, NamesIndicesAndText)
{
    const SequenceId none;
    EXPECT_EQ(none.to_string(), "[Strategy: , ObjectIdx: -1, Role: ]");
    EXPECT_EQ(none.strategy(), -1);
    EXPECT_EQ(none.objectRole(), -1);

    const SequenceId id("Text-Fine", 4, "Text-Support");
    EXPECT_EQ(id.to_string(), "[Strategy: Text-Fine, ObjectIdx: 4, Role: Text-Support]");
    EXPECT_EQ(SequenceId::strategyString(id.strategy()), "Text-Fine");
    EXPECT_EQ(SequenceId::objectRoleString(id.objectRole()), "Text-Support");
    EXPECT_EQ(createPropertiesJson(id), (Json{{"strategy", "Text-Fine"}, {"objectIdx", 4}, {"objectRole", "Text-Support"}}));

    LogCapture log;
    EXPECT_EQ(SequenceId::strategyString(-1), "");
    EXPECT_EQ(log.size(), 0u);
    // The table's size is the first index past its end. It is logged and answered with an empty
    // name, while -1 stands for no name and stays silent.
    const int outside = static_cast<int>(SequenceId::strategyNames().size());
    EXPECT_EQ(SequenceId::strategyString(outside), "");
    EXPECT_TRUE(log.contains("Assertion failed [i == -1] : Trying to access an invalid group Id: " + std::to_string(outside)));
    EXPECT_EQ(SequenceId::objectRoleString(-5), "");
    EXPECT_TRUE(log.contains("Assertion failed [i == -1] : Trying to access an invalid role Id: -5"));

    SequenceId changed = id;
    changed.setStrategy(outside);
    EXPECT_EQ(changed.strategy(), outside);
    EXPECT_EQ(changed.strategyString(), "");
}

TEST(SequenceId, PathWritesStoreTheNameAndReadingRecomputesTheIndices)
{
    SequenceId id("Path-A", 1, "Path-Role");
    const SequenceId original = id;
    // The false result does not mean that the write was refused: the next check reads the new
    // name.
    EXPECT_FALSE(setProperty(id, "strategy", heterogenous_value(std::string("Path-B"))));
    EXPECT_EQ(id.strategyString(), "Path-B");
    EXPECT_EQ(id, original); // the index still is Path-A's
    id.deserialized();
    EXPECT_EQ(id.strategy(), SequenceId::strategyIdx("Path-B"));

    SequenceId read;
    // The JSON holds no table indices. The result equals the original because the same names are
    // looked up again in an unchanged table.
    fillPropertiesFromJson(read, Json{{"strategy", "Path-A"}, {"objectIdx", 1}, {"objectRole", "Path-Role"}});
    EXPECT_EQ(read, original);
    // The whole value carries indices and names together.
    SequenceId whole;
    EXPECT_FALSE(setProperty(whole, "", heterogenous_value(original)));
    EXPECT_EQ(whole, original);
    EXPECT_EQ(whole.strategyString(), "Path-A");
}

TEST(SequenceId, OrderFollowsRegistrationNotTheAlphabet)
{
    const SequenceId b("Order-B", 0, "Order-Role");
    // Order-B was registered first and so has the lower index. Registering either name earlier in
    // the process could flip the order.
    const SequenceId a("Order-A", 0, "Order-Role");
    EXPECT_LT(b, a);
    EXPECT_GT(a, b);

    const auto at = [](int strategy, int object, int role) {
        SequenceId id;
        id.setObjectIndex(object);
        LogCapture quiet; // indices outside the tables are logged
        id.setStrategy(strategy);
        id.setObjectRole(role);
        return id;
    };
    // The strategy decides first (1 before 2, though object 5 is above 0), then the object index
    // (5 before 6, though role 0 is above -1).
    EXPECT_LT(at(1, 5, 0), at(2, 0, 0));
    EXPECT_LT(at(1, 5, 0), at(1, 6, -1));
    EXPECT_LE(at(1, 5, 0), at(1, 5, 0));
    EXPECT_FALSE(at(1, 5, 0) < at(1, 5, 0));
}

// Slice tasks register names on their own threads: every name gets one index, and every index one
// name.
TEST(NameTables, ConcurrentRegistrationGivesEachNameOneIndex)
{
    constexpr int threadCount = 4;
    constexpr int names = 50;
    // The rows get their full size before the threads start, and each thread writes only its own
    // row, so the results need no lock.
    std::vector<std::vector<int>> seen(threadCount, std::vector<int>(names));
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < names; ++i) {
                // 7 and 50 share no factor, so each thread visits all 50 names once, from its own
                // offset: thread 0 goes 0, 7, 14, thread 1 goes 13, 20, 27.
                const int n = (i * 7 + t * 13) % names;
                seen[t][n] = SequenceId::objectRoleIdx("Concurrent-" + std::to_string(n));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::set<int> distinct;
    for (int i = 0; i < names; ++i) {
        for (int t = 1; t < threadCount; ++t)
            EXPECT_EQ(seen[t][i], seen[0][i]);
        distinct.insert(seen[0][i]);
        EXPECT_EQ(SequenceId::objectRoleString(seen[0][i]), "Concurrent-" + std::to_string(i));
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(names));
}

} // namespace
} // namespace tarn::test
