#include "slicer/printer/MoveParameterTrial.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "slicer/printer/CommandFactory.h"
#include "slicer/printer/FeedRates.h"

namespace tarn::slicer {

namespace {

// The parameters of a move as its handler reads them: the letter and the value as a number (a
// text reads as NaN).
struct MoveValues {
    char letter[RemovedLetters::capacity];
    float number[RemovedLetters::capacity];
    bool text[RemovedLetters::capacity];
    std::size_t count = 0;
};

// What a move changes: the values of the active head, and whether it gave every head (and the
// bed) the height it moved the active head to.
struct MoveResult {
    glm::vec3 position;
    double extrusion;
    float extrusionState;
    float speed;
    double sumE;
    bool heightGiven;
};

// The head update's extrusion values (HeadState::extrude) for a move to the extrusion value.
void extrudeTo(const HeadState<float>& head, float extrusion, MoveResult& result)
{
    const float advance = static_cast<float>(static_cast<double>(extrusion) - head.getExactE());
    const float balance = head.getExtrusionState() + advance;
    result.sumE = advance > -head.getExtrusionState() ? head.getSumE() + balance : head.getSumE();
    result.extrusionState = balance > 0.0f ? 0.0f : balance;
    result.extrusion = extrusion;
}

// The move handler (CommandFactory::linearMove), the printer update (FdmPrinterState::extrude) and
// the head update (HeadState::extrude) on the parameters whose bits are set in present, step for
// step as they compute; false where any of them would log.
bool applyMove(const HeadState<float>& head, bool relativeMovement, bool relativeExtrusion, const MoveValues& move,
               std::uint32_t present, MoveResult& result)
{
    float feed = head.gCodeFeed();
    glm::vec3 given(notGivenReal);
    float e = notGivenReal;
    for (std::size_t i = 0; i < move.count; ++i) {
        if ((present & (1u << i)) == 0)
            continue;
        const float value = move.number[i];
        switch (move.letter[i]) {
        case ';':
        case 'H':
            break;
        case 'F':
            if (!std::isfinite(value))
                return false;
            feed = value;
            break;
        case 'E':
        case 'X':
        case 'Y':
        case 'Z': {
            if (std::isinf(value))
                return false;
            const char letter = move.letter[i];
            (letter == 'E' ? e : given[letter - 'X']) = value;
            break;
        }
        default:
            return false;
        }
    }
    const float f = feedToSpeed(feed);

    const glm::vec3 current = head.getPosition();
    const float currentE = head.getE();
    glm::vec3 target = current;
    bool heightGiven = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::isnan(given[axis]))
            continue;
        const float value = relativeMovement ? given[axis] + current[axis] : given[axis];
        if (!std::isfinite(value))
            return false;
        target[axis] = value;
        heightGiven = heightGiven || axis == 2;
    }
    float extrusion = currentE;
    if (!std::isnan(e)) {
        const float value = relativeExtrusion ? e + currentE : e;
        if (!std::isfinite(value))
            return false;
        extrusion = value;
    }
    if (!std::isfinite(f) || !(f > 0.0f) || isInvalid(target) || std::isnan(extrusion))
        return false;

    result.position = target;
    result.speed = f;
    result.heightGiven = heightGiven;
    extrudeTo(head, extrusion, result);
    return true;
}

template <typename V>
bool selfEqual(V value)
{
    return value == value;
}

// Whether every value of the state that a move leaves alone equals itself (is no NaN), as
// operator== finds it: else no two states after a move compare equal.
bool unmovedValuesEqual(const FdmPrinterState<float>& state, int active)
{
    for (std::size_t i = 0; i < state.headCount(); ++i) {
        const HeadState<float>& head = *state.headState(static_cast<int>(i));
        if (!(selfEqual(head.getTemperature()) && selfEqual(head.getObjectFan()) && selfEqual(head.getExtruderFan())))
            return false;
        if (static_cast<int>(i) == active)
            continue;
        // The height of every other head is compared with the move.
        if (!(selfEqual(head.getExtrusionState()) && selfEqual(head.getPosition().x) && selfEqual(head.getPosition().y)
              && selfEqual(static_cast<double>(head.getE())) && selfEqual(head.getF()) && selfEqual(head.getSumE())))
            return false;
    }
    return selfEqual(state.getBedTemperature()) && selfEqual(state.getChamberTemperature())
           && selfEqual(state.getAreaThickness());
}

// Whether the states after the two moves compare equal, given that the values no move changes do.
bool sameAfter(const MoveResult& a, const MoveResult& b, const FdmPrinterState<float>& state, int active)
{
    if (!(a.extrusionState == b.extrusionState && a.position.x == b.position.x && a.position.y == b.position.y
          && a.position.z == b.position.z
          && static_cast<double>(static_cast<float>(a.extrusion)) == static_cast<double>(static_cast<float>(b.extrusion))
          && a.speed == b.speed && a.sumE == b.sumE))
        return false;
    // A move that gives a height gives it to every head and to the bed.
    const auto heightAfter = [](const MoveResult& result, float before) {
        return result.heightGiven ? result.position.z : before;
    };
    for (std::size_t i = 0; i < state.headCount(); ++i) {
        if (static_cast<int>(i) == active)
            continue;
        const float before = state.headState(static_cast<int>(i))->getPosition().z;
        if (!(heightAfter(a, before) == heightAfter(b, before)))
            return false;
    }
    return heightAfter(a, state.getBedHeight()) == heightAfter(b, state.getBedHeight());
}

} // namespace

bool trialMoveParameters(const FdmPrinterState<float>& state, const PrinterCommand& move, RemovedLetters& removed)
{
    removed.count = 0;
    const CommandHandler handler = move.getHandler();
    if (handler != &CommandFactory::linearMove && handler != &CommandFactory::rapidMove)
        return false;
    const int active = state.getActHeadIndex();
    if (active < 0 || active >= static_cast<int>(state.headCount()))
        return false;
    const HeadState<float>* head = state.actHeadState();
    if (head == nullptr || typeid(*head) != typeid(HeadState<float>))
        return false;
    const CommandParameters& parameters = move.getParameters();
    if (parameters.size() > RemovedLetters::capacity)
        return false;
    MoveValues values;
    for (const CommandParameter& parameter : parameters) {
        values.letter[values.count] = parameter.letter();
        values.number[values.count] = parameter.number();
        values.text[values.count] = parameter.isText();
        ++values.count;
    }

    const bool relativeMovement = state.relativeMovement();
    const bool relativeExtrusion = state.relativeExtrusion();
    const std::uint32_t all = (std::uint32_t{1} << values.count) - 1;
    MoveResult whole;
    if (!applyMove(*head, relativeMovement, relativeExtrusion, values, all, whole))
        return false;
    const bool comparable = unmovedValuesEqual(state, active);
    std::uint32_t present = all;
    for (std::size_t i = 0; i < values.count; ++i) {
        if (values.text[i])
            continue;
        const char letter = values.letter[i];
        std::uint32_t reduced = present;
        for (std::size_t j = 0; j < values.count; ++j) {
            if (values.letter[j] == letter)
                reduced &= ~(std::uint32_t{1} << j);
        }
        if (reduced == present)
            continue;
        const auto takeOff = [&] {
            present = reduced;
            removed.letters[removed.count++] = letter;
        };
        // The letter's one parameter goes: the rest of the move is the whole move's (what was
        // taken off before left the same state).
        const bool single = std::popcount(present ^ reduced) == 1;
        // Without its one X or Y the move leaves that axis where the head stands: the trial is the
        // whole move's state with the head's coordinate on the axis, invalid where that is NaN.
        if (single && (letter == 'X' || letter == 'Y')) {
            const float standing = head->getPosition()[letter - 'X'];
            if (std::isnan(standing))
                return false;
            if (comparable && standing == whole.position[letter - 'X'])
                takeOff();
            continue;
        }
        // Without its one F the move takes the head's feed rate.
        if (single && letter == 'F') {
            const float speed = feedToSpeed(head->gCodeFeed());
            if (!std::isfinite(speed) || !(speed > 0.0f))
                return false;
            if (comparable && speed == whole.speed)
                takeOff();
            continue;
        }
        // Without its one E the head keeps its extrusion value, failed where that is NaN.
        if (single && letter == 'E') {
            const float standing = head->getE();
            if (std::isnan(standing))
                return false;
            MoveResult trial = whole;
            extrudeTo(*head, standing, trial);
            if (comparable && sameAfter(trial, whole, state, active))
                takeOff();
            continue;
        }
        MoveResult trial;
        if (!applyMove(*head, relativeMovement, relativeExtrusion, values, reduced, trial))
            return false;
        if (comparable && sameAfter(trial, whole, state, active))
            takeOff();
    }
    return true;
}

} // namespace tarn::slicer
