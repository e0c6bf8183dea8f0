/*
 * Builds the start, end, head change and per-path adjustment commands as nodes filled in output
 * order from the live parameters, the printer state and the user's scripts. The header fills a
 * node that already exists, while the footer and the head change return a new node that the caller
 * owns. Until the header is filled, the adjustment step emits nothing; after that it emits just
 * the values in which state and parameters differ, and the head change reuses it once the new head
 * is selected. Code that needs another head's values switches to that head with emitChangeHead and
 * switches back afterwards, so the order of these calls decides which overrides are read.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "core/Assert.h"
#include "slicer/generator/CommandGenerator.h"
#include "slicer/printer/FeedRates.h"

// The commands that prepare the machine and hold its temperatures and fan at the parameter
// values: the print header, the print footer, the node of a head change and the fan and
// temperature adjustment before each tool path.
namespace tarn::slicer {

namespace {

// The first line of every print this program makes.
constexpr const char* headerComment = "Created with Marlow Pro - every layer planned, every move simulated";

// A finite value truncated towards zero, within the range of the integer parameters.
std::int32_t truncatedInteger(float value)
{
    // One step further, 2^31 itself, would no longer fit the integer. NaN must be ruled out by the
    // caller: clamp passes it through and its conversion is undefined. 210.9 gives 210, and -0.5
    // gives 0.
    constexpr float limit = 2147483520.0f; // the largest float below 2^31
    return static_cast<std::int32_t>(std::clamp(value, -limit, limit));
}

} // namespace

// The value becomes the S parameter, truncated if integer is set, and a head of 0 or more becomes
// T; a negative head leaves T out, so the command names no tool. The caller owns the returned
// command.
template <typename Printer>
PrinterCommand* CommandGenerator<Printer>::temperatureCommand(PrinterCommandId id, float value, bool integer, int head)
{
    requireFinite(value, true, "a temperature or fan value");
    std::unique_ptr<PrinterCommand> command(mFactory.createCommand(id));
    // NaN stands for a value that is not given: the command is still made, but without S.
    if (!std::isnan(value)) {
        if (integer)
            command->addParameter(CommandParameter('S', truncatedInteger(value)));
        else
            command->addParameter(CommandParameter('S', value));
    }
    if (head >= 0)
        command->addParameter(CommandParameter('T', static_cast<std::int32_t>(head)));
    return command.release();
}

template <typename Printer>
void CommandGenerator<Printer>::generatePrinterHeaderCommands()
{
    using Id = PrinterCommandId;
    // A second call, or one without a header node, changes nothing.
    if (mHeader == nullptr || mHeaderFilled)
        return;
    PrinterCommands* node = mHeader;
    GcodeScripts& scripts = this->mActualParameters.scripts;
    emit(node, mFactory.createCommentCommand(headerComment));
    // From here on insertFanAndTemperatureCommands no longer holds back its commands.
    mHeaderFilled = true;
    addScript(node, scripts.printerStart);
    emit(node, mFactory.createCommand(Id::SetAbsolutePositioning));
    emit(node, mFactory.createCommand(Id::SetExtruderToAbsoluteMode));
    emit(node, mFactory.createCommand(Id::MoveToOrigin));

    // Every heater is switched on before the first wait.
    const auto& printer = this->mState.printer;
    // The first pass sets targets, the second repeats them as waiting commands, so all heaters
    // warm up at the same time. With heads 0 and 1 the order is head 0, head 1, bed, chamber (if
    // present), then the same again with waiting.
    for (const bool wait : {false, true}) {
        const Id headId = wait ? Id::SetExtruderTemperatureAndWait : Id::SetExtruderTemperature;
        if (printer.headCount() < 2) {
            TARN_ASSERT_TEXT(mUsedHeads.size() == 1, "mUsedHeads.size() == 1",
                             "Multiple toolheads used on a single-head machine");
            emit(node, temperatureCommand(headId, this->mActualParameters.segmentParams.temperature, true));
        } else {
            // Remembered before the loop switches heads, both to choose stand-by temperatures and
            // to switch back.
            const int active = this->mState.printerState.getActHeadIndex();
            for (const int head : mUsedHeads) {
                // The overrides of the head apply while its temperature is read.
                this->emitChangeHead(head);
                float temperature = this->mActualParameters.segmentParams.temperature;
                // The clamp keeps a negative head from turning into a huge index.
                const Filament<float>& filament = printer.safeHead(static_cast<std::size_t>(std::max(head, 0))).filament;
                // Heads that do not print first need only stand-by heat: with head 0 active at 210
                // and head 1 on a stand-by of 150, the commands are T0 S210 and T1 S150.
                if (head != active && filament.useStandByTemperature)
                    temperature = filament.standByTemperature;
                emit(node, temperatureCommand(headId, temperature, false, head));
            }
            // Must come before the bed and chamber values are read below, which are then those of
            // the active head.
            this->emitChangeHead(active);
        }
        const auto& segment = this->mActualParameters.segmentParams;
        emit(node, temperatureCommand(wait ? Id::SetBedTemperatureAndWait : Id::SetBedTemperature, segment.bedTemperature,
                                      false));
        if (printer.heatedChamberPresent)
            emit(node, temperatureCommand(wait ? Id::SetChamberTemperatureAndWait : Id::SetChamberTemperature,
                                          segment.chamberTemperature, false));
    }

    addScript(node, scripts.gcodeStart);
    // Set again because the start script may have changed the modes, and later coordinates and
    // extrusion values are absolute.
    emit(node, mFactory.createCommand(Id::SetAbsolutePositioning));
    emit(node, mFactory.createCommand(Id::SetExtruderToAbsoluteMode));
}

template <typename Printer>
PrinterCommands* CommandGenerator<Printer>::generatePrinterFooterCommands()
{
    using Id = PrinterCommandId;
    // Held by the unique_ptr until the release at the end, so an exception on the way does not
    // leak the node.
    std::unique_ptr<PrinterCommands> node(mFactory.createNodeCommand(Id::FooterNode));
    GcodeScripts& scripts = this->mActualParameters.scripts;
    const TravelParameter<float>& far = this->mActualParameters.travelParameters.crossingFarTravel.travel;
    const float flowRate = activeFilament().flowRate;
    addScript(node.get(), scripts.gcodeEnd);

    // Lengths are scaled by the filament's flow rate: a retraction of 2 at a rate of 0.5 takes 1
    // off the absolute E position, so 100 becomes 99.
    const float retraction = far.retract.extrusion * flowRate;
    if (retraction > 0.0f)
        emit(node.get(), linearMove(notGivenReal, notGivenReal, notGivenReal, activeHeadState().getE() - retraction,
                                    far.retract.speed, "the final retraction"));
    // At least one layer up, so that the nozzle leaves the last layer even without a hop.
    const HeightRange<float>& layer = this->mState.layerThickness;
    // An empty layer range gives NaN, which loses the comparison below, so the hop alone is used.
    // A layer of 0.2 lifts by 0.2 with a hop of 0, and by 0.6 with a hop of 0.6.
    const float layerHeight = layer.bottom <= layer.top ? layer.top - layer.bottom : std::numeric_limits<float>::quiet_NaN();
    const float lift = layerHeight > far.zHop ? layerHeight : far.zHop;
    emit(node.get(), rapidMove(notGivenReal, notGivenReal, activeHeadState().getPosition().z + lift,
                               far.zHopUpParams.speed, "the final lift"));
    emit(node.get(), mFactory.createMoveToOriginCommand(true, true, false));
    const float prime = far.prime.extrusion * flowRate;
    if (prime > 0.0f)
        emit(node.get(), linearMove(notGivenReal, notGivenReal, notGivenReal, activeHeadState().getE() + prime,
                                    far.prime.speed, "the final priming"));

    emit(node.get(), temperatureCommand(Id::SetBedTemperature, 0.0f, true));
    const auto& printer = this->mState.printer;
    if (printer.heatedChamberPresent)
        emit(node.get(), temperatureCommand(Id::SetChamberTemperature, 0.0f, true));
    auto& state = this->mState.printerState;
    if (printer.headCount() < 2) {
        if (activeHeadState().getTemperature() > 0.0f)
            emit(node.get(), temperatureCommand(Id::SetExtruderTemperature, 0.0f, true));
        if (activeHeadState().getObjectFan() > 0.0f)
            emit(node.get(), mFactory.createCommand(Id::FanOFF));
    } else {
        for (const int head : mUsedHeads) {
            // A used head without a state has nothing recorded to switch off.
            const HeadState<float>* headState = state.headState(head);
            if (headState == nullptr)
                continue;
            const bool fanOn = headState->getObjectFan() > 0.0f;
            if (headState->getTemperature() > 0.0f)
                emit(node.get(), temperatureCommand(Id::SetExtruderTemperature, 0.0f, true, head));
            if (fanOn)
                emit(node.get(), mFactory.createCommand(Id::FanOFF));
        }
    }
    addScript(node.get(), scripts.printerEnd);
    return node.release();
}

template <typename Printer>
PrinterCommands* CommandGenerator<Printer>::generatePrinterHeadChangeCommands(int previous)
{
    using Id = PrinterCommandId;
    std::unique_ptr<PrinterCommands> node(mFactory.createNodeCommand(Id::HeadNode));
    const int active = this->mState.printerState.getActHeadIndex();
    // The node is returned empty rather than null when there is no active head or no change.
    if (active < 0 || active == previous)
        return node.release();
    GcodeScripts& scripts = this->mActualParameters.scripts;
    if (previous >= 0) {
        // The state and the overrides are those of the previous head while it is handed over.
        this->emitChangeHead(previous);
        addScript(node.get(), scripts.headChangeFrom);
        emit(node.get(), mFactory.createCommand(Id::FanOFF));
        const Filament<float>& filament = this->mState.printer.safeHead(static_cast<std::size_t>(previous)).filament;
        const HeadState<float>* previousState = this->mState.printerState.headState(previous);
        // Without a recorded state the head counts as cold, so any stand-by temperature other than
        // 0 is sent.
        const float temperature = previousState != nullptr ? previousState->getTemperature() : 0.0f;
        // The previous head is still the selected tool: no head parameter.
        if (filament.useStandByTemperature && !(temperature == filament.standByTemperature))
            emit(node.get(), temperatureCommand(Id::SetExtruderTemperature, filament.standByTemperature, false));
        // Back to the new head before it is selected, so that the adjustment below compares its
        // own state with its own overrides.
        this->emitChangeHead(active);
    }
    emit(node.get(), mFactory.createSelectToolheadCommand(active));
    // Follows the selection because these commands carry no T parameter and act on the selected
    // tool. It waits for the temperatures, so the script after it starts with the head heated.
    insertFanAndTemperatureCommands(node.get(), true);
    addScript(node.get(), scripts.headChangeTo);
    return node.release();
}

template <typename Printer>
void CommandGenerator<Printer>::insertFanAndTemperatureCommands(PrinterCommands* node, bool wait)
{
    using Id = PrinterCommandId;
    // The header carries the start temperatures.
    if (mHeader != nullptr && !mHeaderFilled)
        return;
    const auto& live = this->mActualParameters.segmentParams;
    auto& state = this->mState.printerState;
    // A NaN on either side counts as a difference.
    if (!(state.getBedTemperature() == live.bedTemperature))
        emit(node, temperatureCommand(wait ? Id::SetBedTemperatureAndWait : Id::SetBedTemperature, live.bedTemperature,
                                      false));
    if (this->mState.printer.heatedChamberPresent && !(state.getChamberTemperature() == live.chamberTemperature))
        emit(node, temperatureCommand(wait ? Id::SetChamberTemperatureAndWait : Id::SetChamberTemperature,
                                      live.chamberTemperature, false));
    const float scaled = live.fan * 255.0f;
    // Checked after the scaling, so that an overflow of the product is noticed too.
    requireFinite(scaled, true, "the fan value");
    if (!std::isnan(scaled)) {
        const std::int32_t steps = truncatedInteger(scaled);
        // Compares with the truncated step, not with the requested fraction: 0.5 gives 127.5,
        // hence 127, and a state of 127/255 matches. Compared with 0.5 it would differ every time
        // and the command would be repeated.
        if (!(activeHeadState().getObjectFan() == static_cast<float>(steps) / 255.0f)) {
            // A fraction too small for one step, such as 0.003 (0.765 of a step), turns the fan
            // off.
            if (steps != 0)
                emit(node, temperatureCommand(Id::FanON, static_cast<float>(steps), true));
            else
                emit(node, mFactory.createCommand(Id::FanOFF));
        }
    }
    if (!(activeHeadState().getTemperature() == live.temperature))
        emit(node, temperatureCommand(wait ? Id::SetExtruderTemperatureAndWait : Id::SetExtruderTemperature,
                                      live.temperature, false));
}

// The template bodies live in this source file, so other sources can link only to what is
// instantiated here; another printer type needs its own lines.
template void CommandGenerator<FdmPrinter<float>>::generatePrinterHeaderCommands();
template PrinterCommands* CommandGenerator<FdmPrinter<float>>::generatePrinterFooterCommands();
template PrinterCommands* CommandGenerator<FdmPrinter<float>>::generatePrinterHeadChangeCommands(int);
template void CommandGenerator<FdmPrinter<float>>::insertFanAndTemperatureCommands(PrinterCommands*, bool);
template PrinterCommand* CommandGenerator<FdmPrinter<float>>::temperatureCommand(PrinterCommandId, float, bool, int);

} // namespace tarn::slicer
