/*
 * Object names are made unique by a number in brackets at their end, and these tests follow that
 * from plain strings up to whole trees. The first two work on strings alone: splitting off the
 * number, counting it up and finding a free name in a list. The others build small trees, where
 * the names to avoid come from the ancestors and siblings of an object. Objects are renamed as
 * they enter a tree unless resolving is switched off, so the tests that need duplicates switch it
 * off first.
 */
#include "ProjectTestSupport.h"
#include "tarnAppCore/project/ObjectNameGenerator.h"

namespace tarn::test {
namespace {

using app::ObjectNameGenerator;

TEST(ObjectNames, NextNamesAndTheNumberedForm)
{
    struct Case {
        const char* name;
        const char* next;
    };
    // Only a last group made of a space and digits in brackets is a number: "A(2)" lacks the space
    // and "Box ()" the digits, so both get " (1)". Leading zeros go, so 007 is followed by 8. The
    // largest number read is 2147483647; its successor 2147483648 can be written but counts as
    // plain text when read again.
    const Case cases[] = {
        {"Box", "Box (1)"},
        {"Box (1)", "Box (2)"},
        {"Box (007)", "Box (8)"},
        {"A(2)", "A(2) (1)"},
        {"A (1) (2)", "A (1) (3)"},
        {"A (x)", "A (x) (1)"},
        {"(3)", "(3) (1)"},
        {" (3)", " (4)"},
        {"", " (1)"},
        {"Box ()", "Box () (1)"},
        {"Box (99999999999)", "Box (99999999999) (1)"},
        {"Box (2147483647)", "Box (2147483648)"},
        {"Box (2147483648)", "Box (2147483648) (1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjectNameGenerator::generateName(c.name), c.next) << c.name;

    std::uint64_t number = 0;
    EXPECT_EQ(ObjectNameGenerator::breakNameIntoPrefixNumber("A (1) (2)", number), "A (1)");
    EXPECT_EQ(number, 2u);
    EXPECT_EQ(ObjectNameGenerator::breakNameIntoPrefixNumber("Box ()", number), "Box ()");
    // The output is written even when there is no number, so the 2 from the call before does not
    // linger.
    EXPECT_EQ(number, ObjectNameGenerator::noNumber);
}

TEST(ObjectNames, ResolvingAgainstAList)
{
    const DynamicArray<std::string> names{"Box", "Box (1)", "Part (3)", "Part (03)", "Box (2147483647)",
                                          "Big (2147483647)", "Big (2147483648)"};
    struct Case {
        const char* name;
        const char* resolved;
    };
    // A free name stays as it is, and a taken one counts up to the first gap: "Box" passes "Box
    // (1)" and stops at 2, however high other numbers are. For "Big (2147483647)" the next name is
    // taken too and can't be counted further, so it gets its own " (1)".
    const Case cases[] = {
        {"Box", "Box (2)"},
        {"Box (1)", "Box (2)"},
        {"Box (5)", "Box (5)"},
        {"Part (2)", "Part (2)"},
        {"Part (3)", "Part (4)"},
        {"Part (03)", "Part (4)"},
        {"Big (2147483647)", "Big (2147483648) (1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjectNameGenerator::resolveNameIn(names, c.name), c.resolved) << c.name;
}

TEST(ObjectNames, TheNeighbourhoodIsTheAncestorsBelowTheProjectAndTheSiblings)
{
    ProjectBase page(0);
    ProjectObject* tray = makeObject("Tray", &page, ProjectObjectType::Printer);
    ProjectObject* leg = makeObject("Leg", tray, ProjectObjectType::Group);
    // Switched off only now, so that the second "Leg" and the two objects named "Part" keep the
    // names they are given.
    page.setNameResolvingEnabled(false);
    ProjectObject* inner = makeObject("Leg", leg);
    ProjectObject* part = makeObject("Part", leg);
    ProjectObject* partOne = makeObject("Part (1)", leg);
    ProjectObject* third = makeObject("Part", leg);

    EXPECT_TRUE(ObjectNameGenerator::collidesName(*inner, "Leg")) << "the parent counts";
    EXPECT_TRUE(ObjectNameGenerator::collidesName(*inner, "Tray"));
    EXPECT_FALSE(ObjectNameGenerator::collidesName(*inner, "New Project")) << "the project does not";
    EXPECT_EQ(ObjectNameGenerator::resolveName(*inner), "Leg (1)");
    // "Part" and "Part (1)" are both siblings of this object, so 2 is the first free number.
    EXPECT_EQ(ObjectNameGenerator::resolveName(*third), "Part (2)");
    EXPECT_EQ(ObjectNameGenerator::resolveName(*partOne), "Part (1)") << "an object's own name is not its neighbour";
    (void)part;

    // The short path leaves out the tray above an object, while the full path names it; neither
    // contains the project.
    EXPECT_EQ(ObjectNameGenerator::shortPath(*inner), "Leg.Leg");
    EXPECT_EQ(ObjectNameGenerator::shortPath(*tray), "Tray");
    EXPECT_EQ(ObjectNameGenerator::fullPath(*part), "Tray.Leg.Part");

    ProjectObject* alone = makeObject("Alone", &page);
    EXPECT_EQ(ObjectNameGenerator::resolveName(*alone), "Alone");
    EXPECT_EQ(ObjectNameGenerator::resolvedPostfix(*alone, {"Alone"}), "");
    EXPECT_EQ(ObjectNameGenerator::resolvedPostfix(*alone, {"Tray"}), " (1)") << "the tray is a sibling";

    ProjectObject group;
    ProjectObject* probe = makeObject("probe", &group);
    EXPECT_EQ(ObjectNameGenerator::resolvedPostfix(*probe, {"A", "B"}), "") << "no neighbours";
    makeObject("B", &group);
    makeObject("A (1)", &group);
    // One postfix has to suit all the names at once: without any, "B" is taken, and with " (1)" it
    // is "A (1)", so " (2)" is the first that fits both.
    EXPECT_EQ(ObjectNameGenerator::resolvedPostfix(*probe, {"A", "B"}), " (2)");
    EXPECT_EQ(ObjectNameGenerator::resolvedPostfix(*probe, {}), "");
}

TEST(ObjectNames, ObjectsEnteringATreeAreRenamedAgainstTheirSiblings)
{
    ProjectBase page(0);
    ProjectObject* group = makeObject("Group", &page, ProjectObjectType::Group);
    for (int i = 0; i < 3; ++i)
        makeObject("Part", group);
    EXPECT_EQ(walkedNames(*group), (std::vector<std::string>{"Part", "Part (1)", "Part (2)"}));

    // A whole subtree entering is resolved from the bottom up, the moved object last.
    ProjectObject* moved = makeObject("Part");
    makeObject("Part", moved);
    // The child goes first and meets only its parent "Part" and "Group", so it becomes "Part (1)"
    // although the group already has an object of that name. The moved object then meets "Part",
    // "Part (1)" and "Part (2)" and becomes "Part (3)".
    moved->setParent(group);
    EXPECT_EQ(moved->name(), "Part (3)");
    EXPECT_EQ(walkedNames(*moved), std::vector<std::string>{"Part (1)"})
        << "the child's neighbours are its parent, still named Part, and the group";
}

} // namespace
} // namespace tarn::test
