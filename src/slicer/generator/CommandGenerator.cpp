/*
 * Turns the sliced tool paths of a layer into a tree of printer commands: a layer node holds one
 * area node for each run of paths with the same area and polygon, between header and footer parts
 * that carry markers and scripts. The walk in generateLayerCommands drives the other methods and
 * keeps the printer state in step, since a leaf command passed through emit is applied to that
 * state at once and later moves are worked out from it. Points that extrude nothing gather in a
 * pending travel, and the travel level records the outermost change since then. Islands are timed
 * before their layer, either during the walk or later through timeLayer, and the layer's end part
 * is added only after that.
 */
#include "slicer/generator/CommandGenerator.h"

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Assert.h"
#include "geometry/Polygon2D.h"
#include "slicer/driver/Area.h"
#include "slicer/driver/Generations.h"
#include "slicer/driver/Layer.h"
#include "slicer/generator/IslandCrossings.h"
#include "slicer/paths/OptimizationLayer.h"

namespace tarn::slicer {

namespace {

// NaN marks a coordinate, amount or height that a command is to leave out. It passes through sums
// and products and fails every ordered comparison, which the code below relies on.
constexpr float notGiven = std::numeric_limits<float>::quiet_NaN();

// Top minus bottom, NaN for an inverted (or empty) range.
float rangeHeight(const HeightRange<float>& range)
{
    // A range from 0.2 to 0.5 gives 0.3 and one with equal ends gives 0. A NaN bound fails the
    // comparison too, so it also ends as not given.
    return range.bottom <= range.top ? range.top - range.bottom : notGiven;
}

// A node the walk fills without owning its children (the island collector): it lets go of them,
// without deleting, however the walk ends.
struct BorrowingNode {
    // The id only gives the node a kind. Its children belong to another node, so they must outlive
    // every use made of them through this one.
    explicit BorrowingNode(PrinterCommandId id) : node(id) {}
    BorrowingNode(const BorrowingNode&) = delete;
    BorrowingNode& operator=(const BorrowingNode&) = delete;
    ~BorrowingNode() { node.removeAllCommands(); }
    PrinterCommands node;
};

} // namespace

// The base class is constructed first, so mState and its printer exist when their address and head
// count go to the two timers. Those initialisers must not move to anything built before the base.
template <typename Printer>
CommandGenerator<Printer>::CommandGenerator(const Slicer<Printer>& slicer, Semaphore& semaphore,
                                            const std::set<int>& usedHeads, const Meshes& meshes,
                                            const Layers<float>* layers)
    : SlicerTask<Printer>(slicer, semaphore, layers),
      mMeshes(meshes),
      mUsedHeads(usedHeads),
      mIslandTime(&this->mState.printer, this->mState.printer.headCount()),
      mLayerTime(&this->mState.printer, this->mState.printer.headCount())
{
    this->mState.reset();
}

template <typename Printer>
CommandGenerator<Printer>::~CommandGenerator() = default;

// ---- Emitting -----------------------------------------------------------------------------------

template <typename Printer>
void CommandGenerator<Printer>::emit(PrinterCommands* node, PrinterCommand* command)
{
    // The command has an owner while push_back may throw, and is released only once the node holds
    // it. The caller gives up ownership in either case.
    std::unique_ptr<PrinterCommand> owned(command);
    node->container().push_back(owned.get());
    owned.release();
    // Nodes are not applied: their leaves were applied when they were emitted themselves, and
    // applying them again would count their effect twice.
    if (!command->isNode())
        command->applyOn(this->mState.printerState);
}

template <typename Printer>
void CommandGenerator<Printer>::addScript(PrinterCommands* node, StaticScript& script)
{
    // Neither an empty script nor one that yields no commands touches the node.
    if (script.empty())
        return;
    PrinterCommands commands = this->applyScript(script);
    if (!commands.container().empty())
        node->addScript(commands);
}

// Infinity is refused in every case, NaN only where the caller does not accept a missing value.
// The exception ends the walk, so no command is made from such a number.
template <typename Printer>
void CommandGenerator<Printer>::requireFinite(float value, bool allowNotGiven, const char* what) const
{
    if (std::isfinite(value) || (allowNotGiven && std::isnan(value)))
        return;
    // Before the first layer the index is a marker and not a number, so the message words that
    // case separately.
    const std::string layer = this->mState.layerIndex == SlicerStateBase::noLayer
                                  ? std::string("before the first layer")
                                  : "in layer " + std::to_string(this->mState.layerIndex);
    throw std::runtime_error(std::string("The printer commands cannot be made: ") + what + " is not a finite number "
                             + layer + ", area type \"" + this->mState.polyId.typeString() + "\"");
}

// Any of the five values may be NaN for not given. The check runs before the factory is called,
// and the returned command has no owner until it is passed to emit.
template <typename Printer>
PrinterCommand* CommandGenerator<Printer>::linearMove(float x, float y, float z, float e, float speed, const char* what)
{
    for (const float value : {x, y, z, e, speed})
        requireFinite(value, true, what);
    return mFactory.createLinearMoveCommand(x, y, z, e, speed);
}

// The same check as for a linear move, without an extrusion value.
template <typename Printer>
PrinterCommand* CommandGenerator<Printer>::rapidMove(float x, float y, float z, float speed, const char* what)
{
    for (const float value : {x, y, z, speed})
        requireFinite(value, true, what);
    return mFactory.createRapidMoveCommand(x, y, z, speed);
}

// The volume of the segment divided by the cross-section of the filament gives the length to feed,
// scaled by the flow rate. With thickness 0.2, width 0.4, length 10, filament area 2 and flow rate
// 1 this is 0.8 / 2 = 0.4. A filament area of 0 gives no finite amount and throws.
template <typename Printer>
float CommandGenerator<Printer>::extrusionAmount(float thickness, float width, float length, const char* what) const
{
    // An inverted area range gives no thickness: the move then carries no E.
    if (std::isnan(thickness))
        return notGiven;
    const Filament<float>& filament = activeFilament();
    const float amount = thickness * width * length / filament.area() * filament.flowRate;
    requireFinite(amount, false, what);
    return amount;
}

template <typename Printer>
const Filament<float>& CommandGenerator<Printer>::activeFilament() const
{
    // A negative index means that no head is active yet; the first head's filament stands in for
    // it.
    const int index = this->mState.printerState.getActHeadIndex();
    return this->mState.printer.safeHead(static_cast<std::size_t>(index < 0 ? 0 : index)).filament;
}

template <typename Printer>
HeadState<float>& CommandGenerator<Printer>::activeHeadState()
{
    return *this->mState.printerState.actHeadState();
}

// ---- Travel levels ------------------------------------------------------------------------------

template <typename Printer>
void CommandGenerator<Printer>::raiseTravelLevel(TravelLevel level)
{
    // The level that compares smaller wins, so several changes before one travel leave the
    // outermost of them, whatever order they are reported in.
    if (level < mTravelLevel)
        mTravelLevel = level;
}

// The pointer leads into mActualParameters, so what it shows changes along with the parameters.
// Level None has no group and gives null, which callers must check.
template <typename Printer>
const MidTraveled<float>* CommandGenerator<Printer>::travelGroup(TravelLevel level) const
{
    const SlicerParameters<float>& parameters = this->mActualParameters;
    switch (level) {
    case TravelLevel::Layer:
        return &parameters.layerParams;
    case TravelLevel::ToolHead:
        return &parameters.toolHeadParams;
    case TravelLevel::Strategy:
        return &parameters.strategyParams;
    case TravelLevel::Object:
        return &parameters.objectParams;
    case TravelLevel::Role:
        return &parameters.roleParams;
    case TravelLevel::Island:
        return &parameters.islandParameters;
    case TravelLevel::Area:
        return &parameters.areaParameters;
    case TravelLevel::None:
        break;
    }
    return nullptr;
}

// ---- The mesh of a sequence -----------------------------------------------------------------------

template <typename Printer>
const SliceMesh<float>& CommandGenerator<Printer>::mesh(const SequenceId& id) const
{
    // An exact match of the sequence is looked for under every strategy first. Without one, the
    // first mesh of the sequence's strategy serves, and a strategy without meshes throws.
    for (const auto& [strategy, meshes] : mMeshes) {
        for (const SliceMesh<float>& candidate : meshes) {
            if (candidate.seqId() == id)
                return candidate;
        }
    }
    const auto found = mMeshes.find(id.strategyString());
    if (found == mMeshes.end() || found->second.empty())
        throw std::out_of_range("No slice meshes of the strategy \"" + id.strategyString() + "\"");
    return found->second.front();
}

// ---- Layer and area parts -------------------------------------------------------------------------

template <typename Printer>
PrinterCommands* CommandGenerator<Printer>::generatePrinterLayerCommands(bool begin)
{
    using Type = CommandFactory::NodeCommandType;
    // The unique_ptr frees the unfinished part if a script or marker throws; the caller owns the
    // returned node.
    std::unique_ptr<PrinterCommands> node(
        mFactory.createNodeCommand(begin ? PrinterCommandId::HeaderNode : PrinterCommandId::FooterNode));
    const auto& state = this->mState;
    const int number = state.layerIndex;
    // The layer and object markers state the height the layer prints at, so that a reader of the
    // file places it there.
    const float z = std::isnan(mLayerPrintedZ) ? state.layerThickness.top : mLayerPrintedZ;
    // The layer's own thickness: the area the state holds at the begin part is still the previous
    // layer's last one.
    const float height = rangeHeight(state.layerThickness);
    const bool hasObject = state.seqId.strategy() >= 0;
    GcodeScripts& scripts = this->mActualParameters.scripts;
    if (begin) {
        // The begin and end parts mirror each other: the layer marker is outermost, the scripts
        // lie inside it, and the object marker is innermost. A change to one branch needs the
        // matching change in the other.
        emit(node.get(), mFactory.createLayerCommand(number, z, height, Type::Begin));
        addScript(node.get(), scripts.layerStart);
        if (hasObject)
            emit(node.get(), mFactory.createObjectCommand(state.seqId.strategyString(), z, height, 0, Type::Begin));
    } else {
        if (hasObject)
            emit(node.get(), mFactory.createObjectCommand(state.seqId.strategyString(), z, height, 0, Type::End));
        addScript(node.get(), scripts.layerEnd);
        emit(node.get(), mFactory.createLayerCommand(number, z, height, Type::End));
    }
    return node.release();
}

template <typename Printer>
PrinterCommands* CommandGenerator<Printer>::generatePrinterAreaCommands(bool begin)
{
    using Type = CommandFactory::NodeCommandType;
    std::unique_ptr<PrinterCommands> node(
        mFactory.createNodeCommand(begin ? PrinterCommandId::HeaderNode : PrinterCommandId::FooterNode));
    const auto& state = this->mState;
    // The name and the thickness come from the state, so the footer of an area must be made before
    // emitChangeArea moves the state on.
    const std::string name = state.polyId.typeString();
    // The height the area prints at, as the layer markers state theirs.
    const float z = std::isnan(mAreaPrintedZ) ? state.areaThickness.top : mAreaPrintedZ;
    const float height = rangeHeight(state.areaThickness);
    GcodeScripts& scripts = this->mActualParameters.scripts;
    if (begin) {
        emit(node.get(), mFactory.createAreaCommand(name, z, height, Type::Begin));
        // Every area counts its extrusion from 0.
        PrinterCommand* reset = mFactory.createCommand(PrinterCommandId::SetPosition);
        reset->addParameter(CommandParameter('E', 0.0f));
        // Going through emit sets the count in the printer state back as well; the extruding moves
        // add their amounts to that count.
        emit(node.get(), reset);
        addScript(node.get(), scripts.areaTypeStart);
    } else {
        addScript(node.get(), scripts.areaTypeEnd);
        emit(node.get(), mFactory.createAreaCommand(name, z, height, Type::End));
    }
    return node.release();
}

// ---- The layer walk -------------------------------------------------------------------------------

template <typename Printer>
void CommandGenerator<Printer>::generateLayerCommands(PrinterCommands* body, const OptimizationLayer& layer)
{
    using Id = PrinterCommandId;
    const int index = mLayerCount++;
    // The crossings prepared for this layer are taken over, and the source is cleared explicitly
    // because a moved-from container has no guaranteed content.
    mIslandCrossings = std::move(mPreparedIslands);
    mPreparedIslands.clear();
    // The change of layer comes before the header, whose markers read the layer index and
    // thickness from the state.
    this->emitChangeLayer(layer.thickness, index);
    mLayerStarted = true;
    mTravelLevel = TravelLevel::Layer;

    std::unique_ptr<PrinterCommands> layerNode(mFactory.createNodeCommand(Id::LayerNode));
    // While this is NaN the begin markers state the nominal top. They are kept in layerMarkers and
    // corrected after the walk if the areas printed at another height.
    mLayerPrintedZ = std::numeric_limits<float>::quiet_NaN();
    PrinterCommands* header = generatePrinterLayerCommands(true);
    layerNode->addHeaderCommands(header);
    // The markers whose height is known once the layer's areas are: the layer's and its object's.
    std::vector<PrinterCommand*> layerMarkers;
    for (PrinterCommand* command : header->container())
        if (command != nullptr && (command->getId() == Id::LayerBegin || command->getId() == Id::ObjectBegin))
            layerMarkers.push_back(command);
    // The highest height an area of the layer prints at (its top lifted by the height adjustment).
    float printedTop = std::numeric_limits<float>::quiet_NaN();
    // The area nodes of the current island; the layer node owns them.
    BorrowingNode islandCollector(Id::LayerNode);

    // The open area node is owned here until closeAreaNode hands it to the layer node. Whenever it
    // is set at the start of a step, previousArea is set too, since no step skips its end after
    // opening a node.
    std::unique_ptr<PrinterCommands> areaNode;
    const Area<float>* previousArea = nullptr;
    const Polygon2D<float>* previousPolygon = nullptr;
    const Polygon2D<float>* currentIsland = nullptr;
    float zOffset = 0.0f;

    // A polygon missing from the area's map has no island and gives null. Islands are compared by
    // address.
    const auto islandOf = [](const Area<float>* area, const Polygon2D<float>* polygon) -> const Polygon2D<float>* {
        const auto& islands = area->islandMap();
        const auto found = islands.find(polygon);
        return found != islands.end() ? found->second : nullptr;
    };
    const auto heightAdjustment = [this] {
        return this->mActualParameters.layerParams.heightAdjust + this->mState.printer.bedCalibrationOffset;
    };
    // Times the island whose area nodes were collected (now, or later with deferred timing, with
    // the minimum time and speed of this moment) and starts the next.
    mLayerTiming = LayerTiming();
    const auto timeIsland = [&] {
        if (mDeferTiming) {
            const IslandParameters<float>& parameters = this->mActualParameters.islandParameters;
            mLayerTiming.islands.push_back({islandCollector.node.container(), parameters.minimumTime, parameters.minimumSpeed});
        } else {
            mIslandTime.processIslandCommands(&islandCollector.node, this->mActualParameters);
        }
        islandCollector.node.removeAllCommands();
    };
    // Flushes the travel that trailed the run's last path, lifts the run to the adjusted height and
    // closes it.
    const auto closeAreaNode = [&] {
        // The pending travel goes in first, so that it is lifted together with the moves of the
        // run; the footer is added after the lift.
        processFarTravel(areaNode.get(), previousArea, islandOf(previousArea, previousPolygon), true);
        if (zOffset != 0.0f)
            areaNode->translate(glm::vec3(0.0f, 0.0f, zOffset));
        const float printed = previousArea->thickness.top + zOffset;
        // The negated comparison also holds while printedTop is still NaN, so the first finite
        // height is taken. With a top of 0.3 and an offset of 0.05 the run counts as printed at
        // 0.35.
        if (std::isfinite(printed) && !(printed <= printedTop))
            printedTop = printed;
        // The area's markers state the height it prints at (a head change may have moved it since
        // its begin marker was made).
        mAreaPrintedZ = printed;
        if (PrinterCommands* header = areaNode->header())
            for (PrinterCommand* command : header->container())
                if (command != nullptr && command->getId() == Id::AreaBegin && command->containsParameter('Z'))
                    command->getParameter('Z') = CommandParameter('Z', printed);
        areaNode->addFooterCommands(generatePrinterAreaCommands(false));
        mAreaPrintedZ = std::numeric_limits<float>::quiet_NaN();
        // Released only after push_back succeeded, so a throw there does not lose the node.
        layerNode->container().push_back(areaNode.get());
        areaNode.release();
    };

    for (const auto& [path, figure] : layer.toolPaths) {
        if (path == nullptr || !path->isValid())
            continue;
        const Area<float>* area = figure.area;
        if (!TARN_ASSERT(area != nullptr, "A tool path without area is left out of the printer commands"))
            continue;
        const bool hasHeight = path->hasProperty(PathPropType::Height);

        const Layer<float>* owner = area->layer();
        const SequenceId sequence = owner != nullptr ? owner->id() : SequenceId();
        // Each change raises the travel level to the group one step further out than what changed:
        // a new strategy to ToolHead, a new object to Strategy, a new role to Object.
        if (this->emitChangeStrategy(sequence.strategy()))
            raiseTravelLevel(TravelLevel::ToolHead);
        if (this->emitChangeObject(sequence.objectIndex()))
            raiseTravelLevel(TravelLevel::Strategy);
        if (this->emitChangeRole(sequence.objectRole()))
            raiseTravelLevel(TravelLevel::Object);

        if (area != previousArea || figure.poly != previousPolygon) {
            // The previous run is closed before the state learns of the new area, as its footer
            // still reads the old one.
            if (areaNode)
                closeAreaNode();
            const auto* generations = area->parent();
            this->emitChangeArea(generations != nullptr ? generations->polyId : PolyId(), area->thickness);
            this->emitChangeGeneration(area->generationValue());
            // Read after the changes of area and generation, so that it uses the parameters in
            // force for the new run.
            zOffset = heightAdjustment();
            areaNode.reset(mFactory.createNodeCommand(Id::AreaNode));
            mAreaPrintedZ = area->thickness.top + zOffset;
            areaNode->addHeaderCommands(generatePrinterAreaCommands(true));
            mAreaPrintedZ = std::numeric_limits<float>::quiet_NaN();
            const Polygon2D<float>* island = islandOf(area, figure.poly);
            // Two runs in a row whose polygons have no island both compare as null and count as
            // one island.
            if (island == currentIsland) {
                raiseTravelLevel(TravelLevel::Island);
            } else {
                currentIsland = island;
                raiseTravelLevel(TravelLevel::Role);
                // By now the last node of the finished island is closed, and the new node is not
                // collected yet, so exactly the finished island is timed.
                timeIsland();
            }
            // Only the pointer is collected here while the node is still empty; it is filled by
            // the time its island is timed.
            islandCollector.node.container().push_back(areaNode.get());
        }

        const int previousHead = this->mState.printerState.getActHeadIndex();
        const bool changed = this->emitChangeHead(path->head);
        // On a printer with two or more heads, having no active head also counts as a change, even
        // if emitChangeHead reports none.
        mHeadChanged = changed || (this->mState.printer.headCount() >= 2 && this->mState.printerState.getActHeadIndex() < 0);

        generatePrinterHeaderCommands();

        if (mHeadChanged) {
            // The overrides of the new head apply now.
            zOffset = heightAdjustment();
            // The pending travel is dealt with before the head change commands are appended, so it
            // stands ahead of them in the node.
            processFarTravel(areaNode.get(), area, currentIsland, false);
            areaNode->container().push_back(generatePrinterHeadChangeCommands(previousHead));
            mTravelLevel = TravelLevel::Layer;
            // The next travel starts where the new head is, not where the previous one stopped.
            // Segment lengths added to the largest float later round back to it, so the mark
            // survives further travel points.
            mTravelStart = activeHeadState().getPosition();
            // Every far-travel threshold is exceeded by the first travel of the new head.
            mTravelLength = std::numeric_limits<float>::max();
            if (previousHead >= 0) {
                const int active = this->mState.printerState.getActHeadIndex();
                const glm::vec2 park = this->mState.printer.safeHead(static_cast<std::size_t>(active < 0 ? 0 : active)).parkPosition;
                if (HeadState<float>* parked = this->mState.printerState.headState(previousHead))
                    parked->move(park);
            }
        } else {
            insertFanAndTemperatureCommands(areaNode.get(), false);
        }

        // Widths are worked out only for a path that does not bring its own, and they stay stored
        // in the path.
        if (!path->hasProperty(PathPropType::SegmentWidth)) {
            path->requestProperties(PathPropType::SegmentWidth);
            path->calculateSegmentWidths();
        }
        const SlicerParameters<float>& parameters = this->mActualParameters;
        for (int i = 0; i < static_cast<int>(path->size()); ++i) {
            if (hasHeight && !mTravelPath.hasProperty(PathPropType::Height))
                mTravelPath.requestProperties(PathPropType::Height);
            const float width = path->segmentWidth(i);
            const float length = path->calculatedSegmentLength(i);
            const glm::vec2 point = path->pos(i);
            // A segment belongs to the point it ends at. It extrudes only if both its width and
            // its length are positive, which also keeps the division by the width below valid; any
            // other point joins the pending travel.
            if (width > 0.0f && length > 0.0f) {
                // The travel collected so far must reach the node before the extrusion that starts
                // at its end.
                processFarTravel(areaNode.get(), area, currentIsland, true);
                const float thickness = rangeHeight(area->thickness);
                const float amount = extrusionAmount(thickness, width, length, "the extrusion of a segment");
                HeadState<float>& head = activeHeadState();
                // Keeps the running E at 9999 or below by restarting the count. At 9998.7 an
                // amount of 0.5 would give 9999.2, so the count is reset and the move carries 0.5.
                // A missing amount is NaN, fails the comparison and causes no reset.
                if (head.getE() + amount > 9999.0f) {
                    PrinterCommand* reset = mFactory.createCommand(PrinterCommandId::SetPosition);
                    reset->addParameter(CommandParameter('E', 0.0f));
                    emit(areaNode.get(), reset);
                }
                // Read again because head refers to the live state, which the reset above may just
                // have changed.
                const float e = head.getE() + amount;
                const float z = hasHeight ? path->height(i) : notGiven;
                float speed = parameters.segmentParams.speed;
                // Speed falls as the width grows, so that width times speed stays constant: with
                // ew 0.4 and speed 60, a segment 0.8 wide is printed at 30.
                if (parameters.pathParams.extrusionModulation == ExtrusionModulationType::Speed)
                    speed = speed * parameters.segmentParams.ew / width;
                emit(areaNode.get(), linearMove(point.x, point.y, z, e, speed, "an extruding move"));
                mTravelStart = activeHeadState().getPosition();
            } else {
                // Nothing is emitted for a travel point yet; the path waits for the next extruding
                // segment, a head change or the end of the run.
                mTravelPath.push_back(point);
                if (hasHeight && !mTravelPath.empty())
                    mTravelPath.height(static_cast<int>(mTravelPath.size()) - 1) = path->height(i);
                mTravelLength += length;
            }
        }
        previousArea = area;
        previousPolygon = figure.poly;
    }

    if (areaNode) {
        // The order matters: the last island can be timed only after its last node has its
        // trailing travel and footer. A layer without usable paths has no open node and skips
        // both.
        closeAreaNode();
        timeIsland();
    }
    // If the nominal top is 0.4 and the highest area printed at 0.45, the begin markers are
    // rewritten to 0.45, and the end markers made below read the same value from mLayerPrintedZ.
    if (std::isfinite(printedTop) && printedTop != this->mState.layerThickness.top) {
        mLayerPrintedZ = printedTop;
        for (PrinterCommand* marker : layerMarkers)
            if (marker->containsParameter('Z'))
                marker->getParameter('Z') = CommandParameter('Z', printedTop);
    }
    if (mDeferTiming) {
        const LayerParameters<float>& parameters = this->mActualParameters.layerParams;
        // This is a plain pointer to a node that body is about to own, so body must keep the node
        // until timeLayer has run.
        mLayerTiming.layer = layerNode.get();
        mLayerTiming.minimumTime = parameters.minimumTime;
        mLayerTiming.minimumSpeed = parameters.minimumSpeed;
        // The end part is made now, while the state and scripts are still those of this layer, but
        // held back so that the timing sees the layer without it.
        mLayerTiming.end.reset(generatePrinterLayerCommands(false));
    } else {
        mLayerTime.processLayerCommands(layerNode.get(), this->mActualParameters);
        layerNode->container().push_back(generatePrinterLayerCommands(false));
    }
    mLayerPrintedZ = std::numeric_limits<float>::quiet_NaN();
    body->container().push_back(layerNode.get());
    layerNode.release();
    // The islands' graphs point into the layer's outlines, which may go once the layer is done.
    mIslandCrossings.clear();
}

template <typename Printer>
void CommandGenerator<Printer>::timeLayer(LayerTiming& timing)
{
    // A null layer means that there is nothing to time or that it was done already; the pointer is
    // cleared at the end, so a second call does nothing.
    if (timing.layer == nullptr)
        return;
    BorrowingNode island(PrinterCommandId::LayerNode);
    for (typename LayerTiming::Island& collected : timing.islands) {
        island.node.container() = std::move(collected.areas);
        // The minimum time and speed saved during the walk are used, as the current parameters may
        // belong to a later layer by now.
        mIslandTime.process(&island.node, collected.minimumTime, collected.minimumSpeed);
        island.node.removeAllCommands();
    }
    // The same order as with immediate timing: all islands, then the whole layer, then the end
    // part.
    mLayerTime.process(timing.layer, timing.minimumTime, timing.minimumSpeed);
    timing.layer->container().push_back(timing.end.release());
    timing.layer = nullptr;
}

// The member definitions live in this source file, so another printer type needs its own
// instantiation here or its users fail to link.
template class CommandGenerator<FdmPrinter<float>>;

} // namespace tarn::slicer
