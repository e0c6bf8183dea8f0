/*
 * Checks commands and their parameters: how an id splits into category, number and code text, how
 * a parameter holds an integer, a real or a text, and how a parameter list stores its entries
 * inside itself or on the heap. The later tests join these parts: a command carries an id, a
 * parameter list and a handler, and applying it runs the handler on a printer state. Copies, moves
 * and clones are tried at each level, since parameters can own text and lists can own a heap
 * block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "PrinterTestSupport.h"

namespace tarn::slicer::test {
namespace {

TEST(PrinterCommandId, CategoriesNumbersAndCodeTexts)
{
    // The rows cover the kinds of code text: a letter with its number for G, M and T, a bare
    // semicolon for generic and node commands, and nothing for an empty line. commandId builds an
    // id from its two parts, so G29 needs no enumerator of its own.
    const std::vector<std::tuple<Id, PrinterCommandCategory, int, std::string>> table = {
        {Id::LinearMove, PrinterCommandCategory::G, 1, "G1"},
        {Id::PauseKestrel, PrinterCommandCategory::G, 197, "G197"},
        {commandId(PrinterCommandCategory::G, 29), PrinterCommandCategory::G, 29, "G29"},
        {Id::SetExtruderTemperature, PrinterCommandCategory::M, 104, "M104"},
        {Id::SetDualMode, PrinterCommandCategory::M, 9006, "M9006"},
        {Id::SelectTool, PrinterCommandCategory::T, 0, "T0"},
        {Id::SetThickness, PrinterCommandCategory::Generic, 2, ";"},
        {Id::AreaNode, PrinterCommandCategory::Node, 8, ";"},
        {Id::LayerBegin, PrinterCommandCategory::NodeBegin, 5, ";"},
        {Id::HeadEnd, PrinterCommandCategory::NodeEnd, 9, ";"},
        {Id::EmptyLine, PrinterCommandCategory::EmptyLine, 0, ""},
    };
    for (const auto& [id, category, number, code] : table) {
        const PrinterCommand command(id);
        EXPECT_EQ(command.getCategory(), category) << code;
        EXPECT_EQ(command.getCommandNum(), number) << code;
        EXPECT_EQ(command.getCode(), code);
    }
}

TEST(PrinterCommandId, UnknownHasNoCategory)
{
    LogCapture log;
    const PrinterCommand unknown(Id::Unknown);
    // A category is the id with its lower 16 bits cleared, which is why Unknown yields 0xFFFF0000
    // and not one of the named categories.
    EXPECT_EQ(static_cast<std::uint32_t>(unknown.getCategory()), 0xFFFF0000u);
    EXPECT_EQ(unknown.getCode(), "");
    EXPECT_TRUE(log.contains("Assertion failed [false] : Unknown PrinterCommandCategory"));
    const PrinterCommand other(static_cast<Id>(0x90001));
    // The capture has been open since before the first command, so the two messages are the total
    // for both commands.
    EXPECT_EQ(log.count("Unknown PrinterCommandCategory"), 2);
}

TEST(PrinterCommandId, Names)
{
    LogCapture log;
    // The lower 16 bits are the command number: 0x35E is 862 and, below, 0x384 is 900.
    EXPECT_EQ(std::to_string(static_cast<Id>(0x2035E)), "PrintChecking");
    EXPECT_EQ(std::to_string(static_cast<Id>(0x20384)), "SetLinearAdvance");
    EXPECT_EQ(std::to_string(Id::Unknown), "Unknown");
    EXPECT_EQ(std::to_string(Id::IslandEnd), "IslandEnd");
    EXPECT_EQ(std::to_string(PrinterCommandCategory::NodeBegin), "NodeBegin");
    // Has to come before the next lookup: names found in the table log nothing, while the fallback
    // does.
    EXPECT_EQ(log.size(), 0u);
    // No enumerator has this value, so the text is the whole id in decimal: 0x10005 = 65536 + 5 =
    // 65541.
    EXPECT_EQ(std::to_string(static_cast<Id>(0x10005)), "65541");
    EXPECT_TRUE(log.contains("There is no string provided for this enum value, using fallback integer conversion: "));
    EXPECT_TRUE(log.contains(" - 65541"));
    // Ties the test to the size of the enum: adding or removing a named id means changing this
    // number too.
    EXPECT_EQ(enumNameTable<PrinterCommandId>().size(), 68u);
}

TEST(CommandParameter, KindsAndTypedReads)
{
    static_assert(sizeof(CommandParameter) <= 16, "a slice holds millions of parameters");
    // Without a value a parameter is the integer 0, not an empty state of its own.
    EXPECT_TRUE(CommandParameter('X').isInteger());
    EXPECT_EQ(CommandParameter('X').integer(), 0);
    EXPECT_EQ(CommandParameter('\0', "text").text(), "text");

    PrinterCommand command(Id::LinearMove);
    command.addParameter(CommandParameter('Z', 5));
    command.addParameter(CommandParameter('N', 2.5f));
    command.addParameter(CommandParameter('\0', "name"));
    // Typed reads do not convert between integer and real. A value of another kind reads as NaN,
    // as the largest int or as an empty text, and a letter that is absent gives the same NaN or
    // largest int, so these reads alone cannot tell the two cases apart.
    EXPECT_TRUE(std::isnan(command.getParameterFloat('Z')));
    EXPECT_EQ(command.getParameterInt('Z'), 5);
    EXPECT_EQ(command.getParameterInt('N'), 2147483647);
    EXPECT_EQ(command.getParameterFloat('N'), 2.5f);
    EXPECT_EQ(command.getParameterString('\0'), "name");
    EXPECT_EQ(command.getParameterString('Z'), "");
    EXPECT_TRUE(std::isnan(command.getParameterFloat('Q')));
    EXPECT_EQ(command.getParameterInt('Q'), 2147483647);
    // The untyped reads have no value to fall back on and throw instead.
    EXPECT_EQ(thrownWhat([&] { command.getParameter('Q'); }), "no such code");
    EXPECT_THROW(command.getParameters().get('Q'), std::out_of_range);

    // A text value changes kind in place and copies deeply.
    CommandParameter parameter('S', "hot");
    CommandParameter copy = parameter;
    parameter.setReal(210.0f);
    // The copy was taken while the parameter held text, so turning the source into a real must
    // leave this text alone.
    EXPECT_EQ(copy.text(), "hot");
    EXPECT_EQ(parameter.real(), 210.0f);
    copy = parameter;
    EXPECT_EQ(copy.real(), 210.0f);
    copy.setText("again");
    CommandParameter moved = std::move(copy);
    EXPECT_EQ(moved.text(), "again");
    // A parameter that was moved from is an integer again and no longer holds the text.
    EXPECT_TRUE(copy.isInteger());
}

TEST(CommandParameter, ValuesKeepTheirBitsThroughCopiesAndMoves)
{
    // Compares the stored words, because == on floats takes -0.0 for 0.0 and finds a NaN unequal
    // to itself.
    const auto bits = [](float value) {
        std::uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        return word;
    };
    float quietWithPayload;
    // A quiet NaN: the exponent bits are all ones, the top mantissa bit is set and 0x12345 is the
    // payload that has to survive.
    const std::uint32_t payload = 0x7fc12345u;
    std::memcpy(&quietWithPayload, &payload, sizeof payload);
    for (const float value : {-0.0f, std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::max(), quietWithPayload}) {
        const CommandParameter parameter('E', value);
        CommandParameter copy(parameter);
        const CommandParameter moved(std::move(copy));
        EXPECT_EQ(bits(moved.real()), bits(value));
        EXPECT_EQ(bits(parameter.real()), bits(value));
    }
    // Takes in both signs, and 2147483646, one below the value that getParameterInt gives when it
    // has no integer to return.
    for (const std::int32_t value : {std::numeric_limits<std::int32_t>::min(), -1, 0, 65536, 2147483646}) {
        CommandParameter parameter('T', value);
        // Starts as text so that the assignment has to replace a text by a number, not just one
        // number by another.
        CommandParameter other('\0', "text");
        other = parameter;
        EXPECT_EQ(other.integer(), value);
        parameter = std::move(other);
        EXPECT_EQ(parameter.integer(), value);
    }
    // Texts beside numbers in a list grown onto the heap keep their own copies.
    CommandParameters list;
    // Entries 0, 3 and 6 are texts of 20, 23 and 26 characters; the others are reals, such as 0.5
    // for entry 1.
    for (int i = 0; i < 9; ++i) {
        if (i % 3 == 0)
            list.push_back(CommandParameter('\0', std::string(static_cast<std::size_t>(20 + i), static_cast<char>('a' + i))));
        else
            list.push_back(CommandParameter('X', static_cast<float>(i) * 0.5f));
    }
    const CommandParameters copied(list);
    // Emptying the source before the checks shows that the copy does not lean on the source's
    // texts.
    list.clear();
    ASSERT_EQ(copied.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        const CommandParameter& parameter = copied[static_cast<std::size_t>(i)];
        if (i % 3 == 0)
            EXPECT_EQ(parameter.text(), std::string(static_cast<std::size_t>(20 + i), static_cast<char>('a' + i)));
        else
            EXPECT_EQ(parameter.real(), static_cast<float>(i) * 0.5f);
    }
}

TEST(CommandParameters, RepeatedLettersAndLetterText)
{
    CommandParameters parameters;
    parameters.emplace_back('F', 1200.0f);
    parameters.emplace_back('X', 1.5f);
    parameters.emplace_back('F', 600.0f);
    // With a letter given twice the first entry wins: 1200, not 600.
    EXPECT_EQ(parameters.get('F').real(), 1200.0f);
    CommandParameter out('Q', "untouched");
    EXPECT_FALSE(parameters.tryGet('Y', out));
    EXPECT_EQ(out.text(), "untouched");
    EXPECT_TRUE(parameters.tryGet('F', out));
    EXPECT_EQ(out.real(), 1200.0f);
    std::string text = "kept";
    // The letter is there but holds a real, so the read into a string fails and leaves its target
    // as it was.
    EXPECT_FALSE(parameters.tryGetValue('F', text));
    EXPECT_EQ(text, "kept");
    // One call removes both F entries, which is why the second call finds nothing and X alone
    // remains.
    EXPECT_TRUE(parameters.tryRemove('F'));
    EXPECT_FALSE(parameters.tryRemove('F'));
    EXPECT_EQ(parameters.size(), 1u);

    CommandParameters letters{CommandParameter('X', 1.5f), CommandParameter('Y', 2), CommandParameter('E', 0.1f)};
    EXPECT_EQ(letters.toString(), "XYE");
    letters.emplace_back('\0', "comment");
    // Entries whose letter is '\0' add nothing to the letter text.
    EXPECT_EQ(letters.toString(), "XYE");
    EXPECT_EQ(CommandParameter('X').toString("<%s>"), "<X>");
    // Only "%s" and "%%" mean anything in the format.
    EXPECT_EQ(CommandParameter('X').toString("%s%d%%%n"), "X%d%%n");
}

// Lists short enough to stay inside the command and long enough to move to the heap keep their
// order and their texts through growth, copies, moves and removals.
TEST(CommandParameters, InlineAndHeapListsKeepOrderAndTexts)
{
    // Letters run from 'A'. Even places hold texts of 20 equal letters and odd places hold reals,
    // so an entry that is lost, swapped or given another kind shows up in the description.
    const auto filled = [](std::size_t count) {
        CommandParameters parameters;
        for (std::size_t i = 0; i < count; ++i) {
            const char letter = static_cast<char>('A' + i);
            if (i % 2 == 0)
                parameters.emplace_back(letter, std::string(20, letter));
            else
                parameters.emplace_back(letter, static_cast<float>(i));
        }
        return parameters;
    };
    // "A:AAAA...;B:1.000000;..." from the first'th parameter on.
    const auto describe = [](const CommandParameters& parameters, std::size_t first = 0) {
        std::string text;
        for (std::size_t i = first; i < parameters.size(); ++i) {
            const CommandParameter& parameter = parameters[i];
            text += parameter.toString("%s:") + (parameter.isText() ? parameter.text() : std::to_string(parameter.real()))
                    + ";";
        }
        return text;
    };
    for (const std::size_t count : {0u, 3u, 4u, 5u, 9u}) {
        SCOPED_TRACE(count);
        CommandParameters original = filled(count);
        // Described from a fresh list, so damage to the original cannot slip into the expected
        // text.
        const std::string expected = describe(filled(count));
        EXPECT_EQ(original.size(), count);
        EXPECT_GE(original.capacity(), std::max<std::size_t>(count, CommandParameters::inlineCapacity));

        CommandParameters copy(original);
        // The targets of both assignments start with entries of their own, 2 here and 7 below, so
        // old contents have to go whether the new list is shorter or longer.
        CommandParameters assigned = filled(2);
        assigned = original;
        CommandParameters moved(std::move(copy));
        EXPECT_TRUE(copy.empty());
        CommandParameters moveAssigned = filled(7);
        moveAssigned = std::move(assigned);
        for (const CommandParameters* list : {&original, &moved, &moveAssigned})
            EXPECT_EQ(describe(*list), expected);

        // Copies are deep: changing a text of one leaves the others alone.
        if (count > 0) {
            moved[0].setText("changed");
            EXPECT_EQ(describe(original), expected);
        }
        // Appending a parameter of the list itself while the list grows copies it first.
        const std::size_t before = original.size();
        // The guard on before keeps the empty list from reading an entry 0 that it does not have.
        for (std::size_t i = 0; i < 6 && before > 0; ++i)
            original.push_back(original[0]);
        for (std::size_t i = before; i < original.size(); ++i)
            EXPECT_EQ(original[i].text(), original[0].text());
        // Removing every 'A' keeps the others in order.
        original.tryRemove('A');
        // The six appended copies carry the letter 'A' as well, so they go along with the first
        // entry and the rest equals a fresh list from place 1 on. For a count of 0 both sides are
        // empty.
        EXPECT_EQ(describe(original), describe(filled(count), 1));
    }
}

// A list that outgrew the command keeps its count and room in its heap block: removals, clearing
// and refilling change the count only, and a move hands the block over whole.
TEST(CommandParameters, HeapListsKeepCountAndRoomThroughRemovalAndRefill)
{
    CommandParameters parameters;
    for (char letter : std::string("ABCDEFG"))
        parameters.emplace_back(letter, std::string(1, letter));
    const std::size_t room = parameters.capacity();
    ASSERT_GT(room, CommandParameters::inlineCapacity);

    // The range is half open: places 1 and 2, B and C, go, while D stays.
    parameters.erase(parameters.begin() + 1, parameters.begin() + 3);
    EXPECT_EQ(parameters.toString(), "ADEFG");
    parameters.pop_back();
    EXPECT_EQ(parameters.size(), 4u);
    EXPECT_EQ(parameters.back().text(), "F");
    parameters.clear();
    EXPECT_TRUE(parameters.empty());
    EXPECT_EQ(parameters.capacity(), room);
    // Six letters fit in the room made for seven, so refilling needs no new block.
    for (char letter : std::string("XYZEFS"))
        parameters.emplace_back(letter, 1.0f);
    EXPECT_EQ(parameters.toString(), "XYZEFS");
    EXPECT_EQ(parameters.capacity(), room);

    // The address taken before the move shows that the entries stay where they are and are not
    // moved one by one.
    const CommandParameter* first = &parameters[0];
    CommandParameters moved(std::move(parameters));
    EXPECT_EQ(&moved[0], first);
    EXPECT_EQ(moved.size(), 6u);
    EXPECT_TRUE(parameters.empty());
    // With its block given away, the source falls back to its inline room and can be used again at
    // once.
    EXPECT_EQ(parameters.capacity(), CommandParameters::inlineCapacity);
    parameters.emplace_back('Q', 2);
    EXPECT_EQ(parameters.toString(), "Q");

    // A reserved list starts on the heap empty and fills without moving.
    CommandParameters reserved;
    reserved.reserve(9);
    EXPECT_TRUE(reserved.empty());
    EXPECT_GE(reserved.capacity(), 9u);
    for (int i = 0; i < 9; ++i)
        reserved.emplace_back(static_cast<char>('a' + i), i);
    EXPECT_EQ(reserved[8].integer(), 8);
}

// The bodies are empty since this file compares only the addresses of these three functions and
// never runs them.
void slotTestHandlerOne(FdmPrinterState<float>&, const CommandParameters&) {}
void slotTestHandlerTwo(FdmPrinterState<float>&, const CommandParameters&) {}
void slotTestHandlerThree(FdmPrinterState<float>&, const CommandParameters&) {}

// Commands hold their handler as a slot of a table shared by all threads: every command, made on
// any thread in any order, copied, cloned or assigned, gives back the handler it was made with.
TEST(PrinterCommand, EveryCommandKeepsTheHandlerItWasMadeWithOnAnyThread)
{
    const std::vector<CommandHandler> handlers = {&slotTestHandlerOne, nullptr, &slotTestHandlerTwo,
                                                  &slotTestHandlerThree, &CommandFactory::linearMove};
    std::vector<std::thread> threads;
    // One counter per thread: each thread writes its own element, so no lock is needed, and the
    // counters are read only after the joins.
    std::vector<int> wrong(4, 0);
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([&handlers, &wrong, t] {
            for (std::size_t i = 0; i < 200; ++i) {
                // The offset t makes the threads begin at different handlers: thread 0 with the
                // first, thread 1 with the null one. A command without a handler is thus part of
                // the check.
                const CommandHandler handler = handlers[(i + t) % handlers.size()];
                const PrinterCommand command(Id::Comment, handler);
                const PrinterCommands node(Id::AreaNode, handler);
                const std::unique_ptr<PrinterCommand> clone(command.clone());
                if (command.getHandler() != handler || node.getHandler() != handler || clone->getHandler() != handler)
                    ++wrong[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));

    PrinterCommand target(Id::LinearMove, &slotTestHandlerTwo);
    PrinterCommand source(Id::Comment, &slotTestHandlerThree);
    // Move assignment takes over the handler and the id together; the target's own are replaced.
    target = std::move(source);
    EXPECT_EQ(target.getHandler(), &slotTestHandlerThree);
    EXPECT_EQ(target.getId(), Id::Comment);
    EXPECT_FALSE(target.isNode());
}

TEST(PrinterCommand, ApplyCloneAndMove)
{
    const Printer printer = printerWithHeads(1);
    const State start(printer);
    // The NaN stands for a Z that is not given: the parameter text further down reads XYEF, with
    // no Z.
    std::unique_ptr<PrinterCommand> move(g1(10.0f, 0.0f, nan, 1.0f, 1200.0f));
    const State after = move->apply(start);
    // apply works on a copy and returns it, so the start state still equals a fresh one.
    EXPECT_EQ(start, State(printer));
    EXPECT_EQ(after.actHeadState()->getPosition().x, 10.0f);
    // F is given per minute and kept per second: 1200 / 60 = 20.
    EXPECT_EQ(after.actHeadState()->getF(), 20.0f);

    State untouched(printer);
    // This command has no handler, and applying it leaves the state as it is.
    PrinterCommand(Id::LinearMove).applyOn(untouched);
    EXPECT_EQ(untouched, start);

    std::unique_ptr<PrinterCommand> copy(move->clone());
    EXPECT_EQ(copy->getId(), Id::LinearMove);
    EXPECT_EQ(copy->getHandler(), move->getHandler());
    EXPECT_EQ(copy->getParameters().toString(), "XYEF");
    EXPECT_FALSE(copy->isNode());

    PrinterCommand target(Id::Comment);
    target = std::move(*copy);
    EXPECT_EQ(target.getId(), Id::LinearMove);
    EXPECT_EQ(target.getParameters().size(), 4u);
    EXPECT_EQ(target.getHandler(), move->getHandler());
    EXPECT_TRUE(target.tryRemoveParameter('X'));
    target.clearParameters();
    EXPECT_TRUE(target.getParameters().empty());
}

} // namespace
} // namespace tarn::slicer::test
