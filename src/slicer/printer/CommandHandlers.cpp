/*
 * Turns the lettered parameters of a command into calls on the printer state passed in. The
 * handlers keep nothing between calls, so whatever one command leaves for the next, such as the
 * active head or the relative modes, lives in that state. Moves gather their letters first and
 * hand over one complete move, while area headings apply letters as they come. Two helpers filter
 * numbers: a coordinate may come out as not given, a stored setting is dropped unless finite. A
 * tool change is built from the others, running the temperature handler and then the move handler.
 */
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "core/Assert.h"
#include "core/log.h"
#include "slicer/printer/CommandFactory.h"
#include "slicer/printer/FeedRates.h"

// The handlers of the command factory: what each command does to the simulated printer.
namespace tarn::slicer {

namespace {

using State = FdmPrinterState<float>;
using Vec3 = glm::vec3;


// Only reports; the caller carries on with its next parameter, so one odd letter does not cost the
// command its other values.
void logUnrecognized(const char* command, char letter)
{
    reportAssertion("false", std::string("Unrecognized Gcode parameter for ") + command + ": " + std::string(1, letter));
}

// A coordinate or E: the value as a number (a text reads as NaN, "not given"); an infinite value
// is logged and not given either.
float positional(const CommandParameter& parameter)
{
    // NaN passes the test below without a log entry, because a text in place of a coordinate
    // counts as not given; only infinities are reported.
    const float value = parameter.number();
    if (std::isinf(value)) {
        reportAssertion("std::isfinite(value)", std::string("Parameter ") + std::string(1, parameter.letter())
                                                    + " beyond the float range is ignored");
        return notGivenReal;
    }
    return value;
}

// A value the state stores as it is (temperature, thickness, height): only finite numbers pass;
// anything else is logged and ignored.
bool finiteSetting(const CommandParameter& parameter, float& value)
{
    // The output is overwritten even when the check fails, so callers may use it only after a true
    // result.
    value = parameter.number();
    if (std::isfinite(value))
        return true;
    reportAssertion("std::isfinite(value)", std::string("Parameter ") + std::string(1, parameter.letter())
                                                + " is not a finite number and is ignored");
    return false;
}

// The heading of a layer, object, island or area: H the thickness, Z the height (announced, no
// head moves), NUL the area type where the marker names one.
void announceArea(State& state, const CommandParameters& parameters, const char* handler, const char* ignored,
                  bool namesArea)
{
    // Values are applied in the order they are listed, so with a repeated letter the last accepted
    // one stands. H 0.2 followed by an infinite H leaves the thickness at 0.2.
    for (const CommandParameter& parameter : parameters) {
        const char letter = parameter.letter();
        float value = 0.0f;
        if (namesArea && letter == '\0') {
            state.setAreaType(parameter.text());
        } else if (letter == 'H') {
            if (finiteSetting(parameter, value))
                state.setAreaThickness(value);
        } else if (letter == 'Z') {
            // The view over the ignored letters ends before the terminating NUL, so a NUL letter
            // is not found in it. A heading that names no area therefore logs a NUL parameter
            // instead of passing over it.
            if (finiteSetting(parameter, value))
                state.setStateBedHeight(value);
        } else if (std::string_view(ignored).find(letter) == std::string_view::npos) {
            logUnrecognized(handler, letter);
        }
    }
}

// Shared by the bed and chamber handlers; the flag picks which temperature is read and written.
void setPrinterTemperature(State& state, const CommandParameters& parameters, const char* handler, bool bed)
{
    // Starting from the current temperature makes the write at the end harmless when no usable S
    // is given: the old value is simply set again. With S 60 and then S 70, only 70 reaches the
    // state.
    float temperature = bed ? state.getBedTemperature() : state.getChamberTemperature();
    for (const CommandParameter& parameter : parameters) {
        float value = 0.0f;
        if (parameter.letter() == ';')
            continue;
        if (parameter.letter() == 'S') {
            if (finiteSetting(parameter, value))
                temperature = value;
        } else {
            logUnrecognized(handler, parameter.letter());
        }
    }
    if (bed)
        state.setBedTemperature(temperature);
    else
        state.setChamberTemperature(temperature);
}

} // namespace

// A rapid move has no rules of its own here: E and F are honoured just as in a linear move.
void CommandFactory::rapidMove(State& state, const CommandParameters& parameters)
{
    linearMove(state, parameters);
}

void CommandFactory::linearMove(State& state, const CommandParameters& parameters)
{
    // Without an F the move takes the feed the active head already has. With no active head the
    // feed starts as not given, and only an F in the command can supply one.
    const HeadState<float>* head = state.actHeadState();
    float feed = head != nullptr ? head->gCodeFeed() : notGivenReal;
    // Axes the command does not name stay not given, which keeps them distinct from a move to 0. X
    // 10 alone gives a target of 10 with Y, Z and E not given.
    Vec3 target(notGivenReal);
    float e = notGivenReal;
    for (const CommandParameter& parameter : parameters) {
        switch (parameter.letter()) {
        case ';':
        // H may accompany a move but plays no part in it, so it is skipped without being logged.
        case 'H':
            break;
        case 'E':
            e = positional(parameter);
            break;
        case 'F': {
            float value = 0.0f;
            // A rejected F leaves the feed found so far, unlike an infinite X, Y, Z or E, which
            // turns that value into not given.
            if (finiteSetting(parameter, value))
                feed = value;
            break;
        }
        case 'X':
            target.x = positional(parameter);
            break;
        case 'Y':
            target.y = positional(parameter);
            break;
        case 'Z':
            target.z = positional(parameter);
            break;
        default:
            logUnrecognized("LinearMove", parameter.letter());
            break;
        }
    }
    // One call after the loop, so the order of the letters in the command makes no difference to
    // the move.
    state.extrude(target, e, feedToSpeed(feed));
}

void CommandFactory::clockWiseArc(State&, const CommandParameters&) {}
void CommandFactory::cClockWiseArc(State&, const CommandParameters&) {}
void CommandFactory::dwell(State&, const CommandParameters&) {}
void CommandFactory::directStepperMove(State&, const CommandParameters&) {}
void CommandFactory::retract(State&, const CommandParameters&) {}
void CommandFactory::unRetract(State&, const CommandParameters&) {}
void CommandFactory::cleanTool(State&, const CommandParameters&) {}
void CommandFactory::setUnitsToInches(State&, const CommandParameters&) {}
void CommandFactory::setUnitsToMillimeters(State&, const CommandParameters&) {}
void CommandFactory::pauseKestrel(State&, const CommandParameters&) {}
void CommandFactory::stopUnconditional(State&, const CommandParameters&) {}
void CommandFactory::displayMessage(State&, const CommandParameters&) {}
void CommandFactory::setLinearAdvance(State&, const CommandParameters&) {}
void CommandFactory::comment(State&, const CommandParameters&) {}
void CommandFactory::empty(State&, const CommandParameters&) {}

void CommandFactory::moveToOrigin(State& state, const CommandParameters& parameters)
{
    // Only the presence of a letter counts, not its value: the makers write X, Y and Z as the
    // integer 0, and X 5 would select the X axis just the same.
    state.home(parameters.contains('X'), parameters.contains('Y'), parameters.contains('Z'));
}

void CommandFactory::setAbsolutePositioning(State& state, const CommandParameters&)
{
    // Both modes switch together. To combine absolute moves with relative extrusion, the extruder
    // mode command has to come after this one, or its setting is overwritten.
    state.setRelativeMovement(false);
    state.setRelativeExtrusion(false);
}

void CommandFactory::setRelativePositioning(State& state, const CommandParameters&)
{
    state.setRelativeMovement(true);
    state.setRelativeExtrusion(true);
}

void CommandFactory::setPosition(State& state, const CommandParameters& parameters)
{
    Vec3 position(notGivenReal);
    float e = notGivenReal;
    // A command with no parameters, or with just a comment, declares the present position to be
    // zero on all axes and E. Once another letter is present, the unnamed values are passed as not
    // given: E 0 alone sends 0 for E and no X, Y or Z.
    if (parameters.empty() || (parameters.size() == 1 && parameters[0].letter() == ';')) {
        position = Vec3(0.0f);
        e = 0.0f;
    } else {
        for (const CommandParameter& parameter : parameters) {
            switch (parameter.letter()) {
            case ';':
                break;
            case 'E':
                e = positional(parameter);
                break;
            case 'X':
                position.x = positional(parameter);
                break;
            case 'Y':
                position.y = positional(parameter);
                break;
            case 'Z':
                position.z = positional(parameter);
                break;
            default:
                logUnrecognized("SetPosition", parameter.letter());
                break;
            }
        }
    }
    if (HeadState<float>* head = state.actHeadState())
        head->reset(position, e);
}

void CommandFactory::setExtruderToAbsoluteMode(State& state, const CommandParameters&)
{
    state.setRelativeExtrusion(false);
}

void CommandFactory::setExtruderToRelativeMode(State& state, const CommandParameters&)
{
    state.setRelativeExtrusion(true);
}

void CommandFactory::setExtruderTemperature(State& state, const CommandParameters& parameters)
{
    // The lookup takes the first S, where the bed and chamber handlers let the last one win. A
    // missing S, a text or a NaN ends the handler quietly; an infinite value is reported.
    const CommandParameter* s = parameters.find('S');
    if (s == nullptr || s->isText())
        return;
    const float temperature = s->number();
    if (std::isnan(temperature))
        return;
    if (!TARN_ASSERT_TEXT(std::isfinite(temperature), "std::isfinite(value)",
                          "Parameter S is not a finite number and is ignored"))
        return;
    // T addresses a head by its index, but only as an integer. A T holding a real or a text is
    // passed over, and the temperature is set without an index.
    const CommandParameter* t = parameters.find('T');
    if (t != nullptr && t->isInteger())
        state.setHeadTemperature(static_cast<int>(t->integer()), temperature);
    else
        state.setHeadTemperature(temperature);
}

void CommandFactory::setExtruderTemperatureAndWait(State& state, const CommandParameters& parameters)
{
    setExtruderTemperature(state, parameters);
}

void CommandFactory::fanON(State& state, const CommandParameters& parameters)
{
    const CommandParameter* s = parameters.find('S');
    if (s == nullptr)
        return;
    // The kind of the value decides its scale. An integer counts in 255ths, so 51 gives 0.2 and 1
    // gives about 0.004, not full speed; 256 gives just over 1 and is logged.
    if (s->isInteger()) {
        const float fraction = static_cast<float>(s->integer()) / 255.0f;
        if (fraction <= 1.0f)
            state.setObjectFan(fraction);
        else
            log::error("Fan value is out of range {}", s->integer());
    } else if (s->isReal()) {
        // A real strictly between the small threshold and 1 is taken as a fraction already, so 0.5
        // stays 0.5. Others up to 255 are divided, so 127.5 gives 0.5 too. NaN fails both
        // comparisons and is logged, and the finite check is what catches minus infinity.
        const float value = s->real();
        if (value > 1.1920929e-7f && value < 1.0f)
            state.setObjectFan(value);
        else if (value <= 255.0f && std::isfinite(value))
            state.setObjectFan(value / 255.0f);
        else
            log::error("Fan value is out of range: {}", value);
    } else {
        log::error("Incorrect fan speed parameter type");
    }
}

void CommandFactory::fanOFF(State& state, const CommandParameters&)
{
    state.setObjectFan(0.0f);
}

void CommandFactory::setBedTemperature(State& state, const CommandParameters& parameters)
{
    setPrinterTemperature(state, parameters, "setBedTemperature", true);
}

void CommandFactory::setBedTemperatureAndWait(State& state, const CommandParameters& parameters)
{
    setBedTemperature(state, parameters);
}

void CommandFactory::setChamberTemperature(State& state, const CommandParameters& parameters)
{
    setPrinterTemperature(state, parameters, "setChamberTemperature", false);
}

void CommandFactory::setChamberTemperatureAndWait(State& state, const CommandParameters& parameters)
{
    setChamberTemperature(state, parameters);
}

void CommandFactory::selectTool(State& state, const CommandParameters& parameters)
{
    // A tool change names its head in NUL; without one the lookup throws (std::out_of_range).
    const CommandParameter& tool = parameters.get('\0');
    // The change comes first because the later steps work from the state it leaves: the park
    // position and height filled in below belong to the active head. A head given as a real or a
    // text selects head 0.
    state.changeHead(tool.isInteger() ? static_cast<int>(tool.integer()) : 0);
    setExtruderTemperature(state, parameters);
    CommandParameters park;
    // Room for the X, Y and Z that may be filled in, so adding them does not reallocate the list.
    park.reserve(parameters.size() + 3);
    for (const CommandParameter& parameter : parameters) {
        // NUL and S have been used by now, and the move handler would log them as unrecognized.
        // With NUL 1, S 210 and F 6000, head 1 is selected, 210 is set, and the move receives F
        // 6000 plus the park position. An X, Y or Z in the command is kept and takes precedence
        // over the park value.
        if (parameter.letter() != '\0' && parameter.letter() != 'S')
            park.push_back(parameter);
    }
    fillHeadChangeParams(state, park);
    linearMove(state, park);
}

void CommandFactory::beginLayer(State& state, const CommandParameters& parameters)
{
    // N and W are accepted without effect, while a NUL is logged because a layer names no area.
    announceArea(state, parameters, "beginLayer", ";@NW", false);
}

void CommandFactory::setThickness(State& state, const CommandParameters& parameters)
{
    announceArea(state, parameters, "setThickness", ";@NW", false);
}

void CommandFactory::beginObject(State& state, const CommandParameters& parameters)
{
    // W is not in the ignored list here, so it is logged; islands and area types ignore W and log
    // N instead.
    announceArea(state, parameters, "beginObject", ";@N", true);
}

void CommandFactory::beginIsland(State& state, const CommandParameters& parameters)
{
    announceArea(state, parameters, "beginIsland", ";@W", true);
}

void CommandFactory::beginAreaType(State& state, const CommandParameters& parameters)
{
    announceArea(state, parameters, "beginAreaType", ";@W", true);
}

} // namespace tarn::slicer
