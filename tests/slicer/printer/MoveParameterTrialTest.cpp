#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PrinterTestSupport.h"
#include "slicer/printer/MoveParameterTrial.h"

namespace tarn::slicer::test {
namespace {

// The trials on copies of the state, as the clean pass makes them for any command: the letters
// it takes off, in order.
std::string trialsOnCopies(const State& state, const PrinterCommand& original)
{
    std::unique_ptr<PrinterCommand> move(original.clone());
    State target(state);
    move->applyOn(target);
    std::vector<char> letters;
    for (const CommandParameter& parameter : move->getParameters()) {
        if (!parameter.isText())
            letters.push_back(parameter.letter());
    }
    std::string removed;
    for (const char letter : letters) {
        CommandParameters reduced;
        for (const CommandParameter& parameter : move->getParameters()) {
            if (parameter.letter() != letter)
                reduced.push_back(parameter);
        }
        if (reduced.size() == move->getParameters().size())
            continue;
        State trial(state);
        move->getHandler()(trial, reduced);
        if (trial == target) {
            move->tryRemoveParameter(letter);
            removed += letter;
        }
    }
    return removed;
}

std::string quickTrials(const State& state, const PrinterCommand& move, bool& decided)
{
    RemovedLetters removed;
    decided = trialMoveParameters(state, move, removed);
    return std::string(removed.letters, removed.count);
}

// Every move of the values on every state of the values: where the quick trials decide, they take
// off what the trials on copies take off, and those trials logged nothing; they decide wherever the
// values are finite and the feed rate positive.
TEST(MoveParameterTrial, TakesOffWhatTheTrialsOnCopiesTakeOff)
{
    const Printer printer = printerWithHeads(2);
    // 0.1 mm/s does not come back from F 6 (6 / 60 != 0.1f), 10 mm/s does from F 600; the largest
    // float (an unlimited speed) passes as it is.
    const float speeds[] = {0.1f, 10.0f, fmax};
    const float coordinates[] = {nan, 0.0f, -0.0f, 5.0f, 7.5f};
    const float extrusions[] = {nan, 0.0f, 1.0f, 1.5f};
    const float feeds[] = {nan, 6.0f, 600.0f};
    int decisions = 0;
    int removals = 0;
    for (const bool relative : {false, true}) {
        for (const float speed : speeds) {
            for (const int active : {0, 1}) {
                for (const float otherZ : {5.0f, 7.5f}) {
                    State state(printer);
                    state.changeHead(active);
                    state.setRelativeMovement(relative);
                    state.setRelativeExtrusion(relative);
                    state.headState(1 - active)->setBedHeight(otherZ);
                    state.setStateBedHeight(5.0f);
                    HeadState<float>& head = *state.actHeadState();
                    head.extrude(glm::vec3(5.0f, 7.5f, 5.0f), 1.0f, speed);
                    head.reset(glm::vec3(nan), 1.5f);
                    for (const float x : coordinates) {
                        for (const float z : coordinates) {
                            for (const float e : extrusions) {
                                for (const float feed : feeds) {
                                    for (const Id id : {Id::LinearMove, Id::RapidMove}) {
                                        std::unique_ptr<PrinterCommand> move(g1(x, 7.5f, z, e, feed));
                                        if (id == Id::RapidMove) {
                                            std::unique_ptr<PrinterCommand> rapid(command(Id::RapidMove));
                                            rapid->getParameters() = move->getParameters();
                                            move = std::move(rapid);
                                        }
                                        bool decided = false;
                                        const std::string quick = quickTrials(state, *move, decided);
                                        LogCapture log;
                                        const std::string copies = trialsOnCopies(state, *move);
                                        const std::string what = "relative " + std::to_string(relative) + " speed "
                                                                 + std::to_string(speed) + " head " + std::to_string(active)
                                                                 + " other z " + std::to_string(otherZ) + " move "
                                                                 + std::to_string(x) + " " + std::to_string(z) + " "
                                                                 + std::to_string(e) + " " + std::to_string(feed);
                                        EXPECT_TRUE(decided) << what;
                                        if (!decided)
                                            continue;
                                        ++decisions;
                                        removals += quick.empty() ? 0 : 1;
                                        EXPECT_EQ(quick, copies) << what;
                                        EXPECT_EQ(log.size(), 0u) << what;
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(decisions, 1000);
    EXPECT_GT(removals, 100);
}

// The letters besides the move's own, texts, repeated letters and integers are read as the handler
// reads them.
TEST(MoveParameterTrial, ReadsEveryParameterAsTheHandlerDoes)
{
    const Printer printer = printerWithHeads(1);
    State state(printer);
    state.actHeadState()->extrude(glm::vec3(5.0f, 7.0f, 0.0f), 1.0f, 10.0f);
    const std::vector<std::vector<CommandParameter>> moves = {
        {CommandParameter('X', 5.0f), CommandParameter('X', 6.0f), CommandParameter('Y', 7.0f)},
        {CommandParameter('X', 6.0f), CommandParameter('X', 5.0f)},
        {CommandParameter('X', "ten"), CommandParameter('Y', 7.0f)},
        {CommandParameter('X', 5), CommandParameter('Y', 8), CommandParameter('F', 600)},
        {CommandParameter('H', 0.2f), CommandParameter(';', "note"), CommandParameter('E', 1.0f)},
        {CommandParameter('Y', 7.0f), CommandParameter(';', 3.0f)},
    };
    for (std::size_t i = 0; i < moves.size(); ++i) {
        std::unique_ptr<PrinterCommand> move(command(Id::LinearMove));
        for (const CommandParameter& parameter : moves[i])
            move->addParameter(parameter);
        bool decided = false;
        const std::string quick = quickTrials(state, *move, decided);
        ASSERT_TRUE(decided) << i;
        EXPECT_EQ(quick, trialsOnCopies(state, *move)) << i;
    }
}

// Where an application would log, or the move or head state is of another kind, the trials are
// left to the copies.
TEST(MoveParameterTrial, LeavesToTheCopiesWhatWouldLog)
{
    const Printer printer = printerWithHeads(1);
    State state(printer);
    state.actHeadState()->extrude(glm::vec3(5.0f, 7.0f, 0.0f), 1.0f, 10.0f);
    const float infinity = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<CommandParameter>> moves = {
        {CommandParameter('X', infinity)},
        {CommandParameter('E', -infinity)},
        {CommandParameter('F', nan)},
        {CommandParameter('F', "fast")},
        {CommandParameter('F', 0.0f)},
        {CommandParameter('F', -60.0f)},
        {CommandParameter('Q', 1.0f)},
        {CommandParameter('\0', 1.0f)},
    };
    for (std::size_t i = 0; i < moves.size(); ++i) {
        std::unique_ptr<PrinterCommand> move(command(Id::LinearMove));
        for (const CommandParameter& parameter : moves[i])
            move->addParameter(parameter);
        bool decided = true;
        LogCapture log;
        quickTrials(state, *move, decided);
        EXPECT_FALSE(decided) << i;
        EXPECT_EQ(log.size(), 0u) << i;
    }

    // A relative move past the float range.
    State relative(state);
    relative.setRelativeMovement(true);
    std::unique_ptr<PrinterCommand> far(g1(fmax, nan, nan, nan));
    relative.actHeadState()->extrude(glm::vec3(fmax, 0.0f, 0.0f), 1.0f, 10.0f);
    bool decided = true;
    quickTrials(relative, *far, decided);
    EXPECT_FALSE(decided);

    // A head without a position; another command; a set-position command.
    State unplaced(printer);
    unplaced.actHeadState()->getPosition().x = nan;
    std::unique_ptr<PrinterCommand> move(g1(nan, 1.0f, nan, nan));
    quickTrials(unplaced, *move, decided);
    EXPECT_FALSE(decided);
    // The move gives the feed rate, the trial without F would take the head's, which is none.
    for (const float headSpeed : {0.0f, nan}) {
        State still(printer);
        still.actHeadState()->extrude(glm::vec3(5.0f, 7.0f, 0.0f), 1.0f, headSpeed);
        std::unique_ptr<PrinterCommand> feeding(g1(1.0f, 2.0f, nan, nan, 600.0f));
        decided = true;
        quickTrials(still, *feeding, decided);
        EXPECT_FALSE(decided) << headSpeed;
    }
    // The move gives the extrusion, the trial without E would take the head's, which is none.
    {
        State dry(printer);
        {
            LogCapture refused;
            dry.actHeadState()->extrude(glm::vec3(5.0f, 7.0f, 0.0f), nan, 10.0f);
        }
        ASSERT_TRUE(std::isnan(dry.actHeadState()->getE()));
        std::unique_ptr<PrinterCommand> extruding(g1(1.0f, 2.0f, nan, 1.0f));
        decided = true;
        quickTrials(dry, *extruding, decided);
        EXPECT_FALSE(decided);
    }
    // The move places the head, the trial without X or Y would not.
    for (const int axis : {0, 1}) {
        State half(printer);
        half.actHeadState()->extrude(glm::vec3(5.0f, 7.0f, 0.0f), 1.0f, 10.0f);
        half.actHeadState()->getPosition()[axis] = nan;
        std::unique_ptr<PrinterCommand> placing(g1(1.0f, 2.0f, nan, nan));
        decided = true;
        quickTrials(half, *placing, decided);
        EXPECT_FALSE(decided) << axis;
    }
    std::unique_ptr<PrinterCommand> arc(command(Id::ClockWiseArc, {CommandParameter('X', 1.0f)}));
    quickTrials(state, *arc, decided);
    EXPECT_FALSE(decided);
    std::unique_ptr<PrinterCommand> reset(command(Id::SetPosition, {CommandParameter('E', 0.0f)}));
    quickTrials(state, *reset, decided);
    EXPECT_FALSE(decided);
}

// A value the move leaves alone that equals nothing (a NaN temperature) makes every trial unequal,
// on copies as here.
TEST(MoveParameterTrial, ANaNTheMoveLeavesAloneKeepsEveryParameter)
{
    const Printer printer = printerWithHeads(2);
    for (const int head : {0, 1}) {
        State state(printer);
        state.actHeadState()->extrude(glm::vec3(5.0f, 7.0f, 0.0f), 1.0f, 10.0f);
        state.setHeadTemperature(head, nan);
        std::unique_ptr<PrinterCommand> move(g1(5.0f, 7.0f, nan, 1.0f, 600.0f));
        bool decided = false;
        EXPECT_EQ(quickTrials(state, *move, decided), "");
        EXPECT_TRUE(decided);
        EXPECT_EQ(trialsOnCopies(state, *move), "");
    }
    State state(printer);
    state.actHeadState()->extrude(glm::vec3(5.0f, 7.0f, 0.0f), 1.0f, 10.0f);
    std::unique_ptr<PrinterCommand> move(g1(5.0f, 7.0f, nan, 1.0f, 600.0f));
    bool decided = false;
    EXPECT_EQ(quickTrials(state, *move, decided), "XYEF");
    EXPECT_EQ(trialsOnCopies(state, *move), "XYEF");
}

} // namespace
} // namespace tarn::slicer::test
