/*
 * Checks that Any owns one value whose type and size may change, and that Identifiable draws its
 * uids from one shared counter.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <memory>
#include <string>

#include "core/Any.h"
#include "core/Identifiable.h"

namespace tarn {
namespace {

TEST(Any, HoldsOneValueWithItsSize)
{
    Any any;
    EXPECT_FALSE(any.has_value());
    EXPECT_EQ(any.size(), 0u);
    EXPECT_EQ(any.type(), typeid(void));

    // The use count reveals the stored copy: two owners while it is held, one after it is
    // replaced.
    auto tracked = std::make_shared<int>(1);
    any = tracked;
    EXPECT_EQ(tracked.use_count(), 2);

    any = glm::vec4(1, 2, 3, 4);
    EXPECT_EQ(tracked.use_count(), 1); // the previous value was destroyed
    EXPECT_TRUE(any.has_value());
    EXPECT_EQ(any.size(), 16u);
    EXPECT_EQ(any.get<glm::vec4>(), glm::vec4(1, 2, 3, 4));

    any = glm::vec2(5, 6);
    EXPECT_EQ(any.size(), 8u);
    EXPECT_EQ(any.type(), typeid(glm::vec2));
    EXPECT_THROW(any.get<glm::vec4>(), std::bad_any_cast);

    // The copy has its own value, so resetting the source leaves it intact.
    Any copy = any;
    any.reset();
    EXPECT_FALSE(any.has_value());
    EXPECT_EQ(any.size(), 0u);
    EXPECT_EQ(any.type(), typeid(void));
    EXPECT_EQ(copy.get<glm::vec2>(), glm::vec2(5, 6));

    const Any text(std::string("name"));
    EXPECT_EQ(std::any_cast<std::string>(text.value()), "name");
    EXPECT_EQ(text.size(), sizeof(std::string));
}

TEST(Identifiable, IdsComeFromOneIncreasingCounter)
{
    struct Override : Identifiable {};
    Override first;
    Override second;
    // Compared relatively, because other code in the process may already have drawn ids.
    EXPECT_EQ(second.uid(), first.uid() + 1);
    EXPECT_EQ(Identifiable::acquireUID(), second.uid() + 1);
    Override third;
    EXPECT_EQ(third.uid(), second.uid() + 2);

    third.setUID(7);
    EXPECT_EQ(third.uid(), 7u);
    Override fourth;
    // With second at n, acquireUID() took n+1 and third n+2; setUID(7) did not move the counter.
    EXPECT_EQ(fourth.uid(), second.uid() + 3);

    Override copy = fourth;
    EXPECT_EQ(copy.uid(), fourth.uid());
    copy.setNewUID();
    EXPECT_EQ(copy.uid(), fourth.uid() + 1);
}

} // namespace
} // namespace tarn
