/*
 * Checks how an object known by its base class is matched to a registered class, and how the
 * containers built on that behave. A table holds one entry per class and tests them in order, so a
 * derived class has to stand before its base. Lists and owning pointers of base objects use the
 * real class of each element to clone it on copying, and leave their source empty when moved from.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include <vector>

#include "LogCapture.h"
#include "TestTypes.h"
#include "reflection/Inheritance.h"
#include "reflection/InheritanceBuilder.h"
#include "reflection/TypeKeyedList.h"

namespace tarn::test {
namespace {

TEST(Inheritance, WalksNestedListsBeforeTheirOwner)
{
    std::vector<std::string> tags;
    for_all_inherited<Shape>([&](const InheritanceEntry<Shape>& entry) { tags.push_back(entry.tag); });
    // RoundedSquare comes before Square because a rounded square also passes the test for Square;
    // in the other order it would never be found as itself.
    EXPECT_EQ(tags, (std::vector<std::string>{"Circle", "RoundedSquare", "Square", "Dot"}));
}

TEST(Inheritance, DispatchesToTheMostDerivedRegisteredClass)
{
    LogCapture log;
    RoundedSquare rounded;
    Ellipse ellipse;
    Stranger stranger;
    EXPECT_EQ(inheritedTypeTag<Shape>(&rounded), "RoundedSquare");
    // Ellipse has no entry of its own and is reported as the nearest registered class it derives
    // from.
    EXPECT_EQ(inheritedTypeTag<Shape>(&ellipse), "Circle");
    // Null gives the same empty tag as an unregistered class but logs nothing, which the size
    // check confirms before the stranger is asked for.
    EXPECT_EQ(inheritedTypeTag<Shape>(nullptr), "");
    EXPECT_EQ(log.size(), 0u);
    EXPECT_EQ(inheritedTypeTag<Shape>(&stranger), "");
    EXPECT_EQ(log.count("Base class has inheritance tuple but no cast suceeded on tarn::test::Shape to "
                        "tarn::test::Stranger"),
              1);

    int calls = 0;
    EXPECT_FALSE(on_inherited<Shape>(static_cast<Shape*>(nullptr), [&](const auto&, const Shape&) { ++calls; }));
    EXPECT_FALSE(on_inheritedProp<Shape>(static_cast<Shape*>(nullptr), [&](const auto&, const Shape&) { ++calls; }));
    EXPECT_FALSE(on_inherited<Shape>(static_cast<Shape*>(&stranger), [&](const auto&, const Shape&) { ++calls; }));
    EXPECT_EQ(calls, 0);
    // The count spans both calls with null, so just one of them logs. Both return false and leave
    // the callback uncalled.
    EXPECT_EQ(log.count("inheritance can't be resolved on nullptr"), 1);
    EXPECT_EQ(log.count("no cast suceeded on container ptr"), 1);
}

// A table answers find from what each thread remembers of a class exactly as by testing the
// classes in walk order: for each table apart (two tables over the same classes in other orders),
// with entries of the table asked (a copy, a moved-to table), and for a table made where another
// one was.
TEST(Inheritance, FindRemembersAnswersPerTableAndClass)
{
    using Table = InheritanceTable<Shape>;
    // With Shape in front, the Circle entry is unreachable, since each circle passes the first
    // test. This gives a table whose answer for an ellipse differs from that of the next one.
    const auto baseFirst = [] {
        return buildInheritanceTable<Shape>(std::make_tuple(inheritedType<Shape>("Shape"), inheritedType<Circle>("Circle")));
    };
    const auto circleFirst = [] {
        return buildInheritanceTable<Shape>(std::make_tuple(inheritedType<Circle>("Circle"), inheritedType<Shape>("Shape")));
    };
    const auto tagOf = [](const Table& table, const Shape& shape) {
        const InheritanceEntry<Shape>* entry = table.find(shape);
        return entry != nullptr ? std::string(entry->tag) : std::string();
    };
    const Table shapes = baseFirst();
    const Table circles = circleFirst();
    Ellipse ellipse;
    Dot dot;
    // The first round has to test the classes, the later ones can use remembered answers. Asking
    // both tables about the same class in turn would expose an answer remembered by class alone.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(tagOf(shapes, ellipse), "Shape");
        EXPECT_EQ(tagOf(circles, ellipse), "Circle");
        EXPECT_EQ(tagOf(circles, dot), "Shape");
    }

    Table copy = circles;
    EXPECT_EQ(tagOf(copy, ellipse), "Circle");
    // The entry returned belongs to the table that was asked. One from the table copied from would
    // dangle once that table is gone.
    EXPECT_NE(copy.find(ellipse), circles.find(ellipse));
    const InheritanceEntry<Shape>* copied = copy.find(ellipse);
    const Table moved = std::move(copy);
    // Moving hands over the entries themselves, so pointers obtained earlier stay valid. The
    // source then finds nothing until it is assigned again.
    EXPECT_EQ(moved.find(ellipse), copied);
    EXPECT_EQ(copy.find(ellipse), nullptr);
    copy = shapes;
    EXPECT_EQ(tagOf(copy, ellipse), "Shape");

    std::optional<Table> reused;
    reused.emplace(circleFirst());
    EXPECT_EQ(tagOf(*reused, ellipse), "Circle");
    reused.reset();
    // The optional builds the second table in the storage of the first, at the same address. An
    // answer remembered by address alone would still say "Circle".
    reused.emplace(baseFirst());
    EXPECT_EQ(tagOf(*reused, ellipse), "Shape");
}

TEST(TypeKeyedList, FindsTheFirstOfEqualKeysExactly)
{
    TypeKeyedList<Shape> list;
    EXPECT_EQ(list.find("Dot"), list.items.end());
    auto* first = new Dot;
    auto* second = new Dot;
    list.add(first);
    list.add(new Circle);
    list.add(second);
    EXPECT_EQ(*list.find("Dot"), first);
    EXPECT_EQ(list.find("dot"), list.items.end());
    EXPECT_EQ(list.find("Dot "), list.items.end());
    auto it = list.find("Dot");
    // The object is deleted before its entry is removed, so remove() may only drop the pointer and
    // must not look at the object or delete it again. With the first one gone, the same key finds
    // the second.
    delete *it;
    list.remove(it);
    EXPECT_EQ(list["Dot"], second);
}

TEST(TypeKeyedList, CopiesOwnSeparateObjectsOfTheSameClasses)
{
    auto source = std::make_unique<TypeKeyedList<Shape>>();
    auto* circle = new Circle;
    circle->radius = 5.0f;
    source->add(circle);
    source->add(new RoundedSquare);

    TypeKeyedList<Shape> copy(*source);
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_NE(copy.items.front(), circle);
    EXPECT_EQ(dynamic_cast<Circle&>(*copy.items.front()).radius, 5.0f);
    EXPECT_NE(dynamic_cast<RoundedSquare*>(copy.items.back()), nullptr);
    // Changing the original and then destroying its whole list must both leave the copy at 5.0.
    circle->radius = 1.0f;
    source.reset();
    EXPECT_EQ(dynamic_cast<Circle&>(*copy.items.front()).radius, 5.0f);

    TypeKeyedList<Shape> assigned;
    assigned.add(new Dot);
    assigned = copy;
    EXPECT_EQ(assigned.size(), 2u);
    // Self-assignment: freeing the old elements before cloning the source would destroy the very
    // elements to be copied.
    assigned = std::as_const(assigned);
    EXPECT_EQ(assigned.size(), 2u);
    TypeKeyedList<Shape> moved(std::move(assigned));
    EXPECT_EQ(moved.size(), 2u);
    EXPECT_TRUE(assigned.empty());
}

TEST(OwningPtr, ClonesOnCopyAndReleasesOnReset)
{
    OwningPtr<Shape> owner(new RoundedSquare);
    OwningPtr<Shape> copy = owner;
    EXPECT_NE(copy.get(), owner.get());
    EXPECT_NE(dynamic_cast<RoundedSquare*>(copy.get()), nullptr);
    // Assigns over an object already held, and the reset after it replaces that one in turn. The
    // move then leaves copy null, so only moved refers to the Dot.
    copy = owner;
    copy.reset(new Dot);
    OwningPtr<Shape> moved(std::move(copy));
    EXPECT_FALSE(copy);
    EXPECT_NE(dynamic_cast<Dot*>(moved.get()), nullptr);
}

} // namespace
} // namespace tarn::test
