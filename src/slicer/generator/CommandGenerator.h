#pragma once

#include <limits>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "geometry/Path2D.h"
#include "slicer/driver/SliceMesh.h"
#include "slicer/driver/SlicerTask.h"
#include "slicer/printer/CommandFactory.h"
#include "slicer/printer/LayerTimeProcessor.h"
#include "slicer/printer/PrinterCommands.h"

namespace tarn::slicer {

template <typename T>
class Area;
template <typename T>
class Polygon2D;
template <typename T>
struct MidTraveled;
class IslandCrossings;
struct OptimizationLayer;

// Turns the ordered tool paths of a slice, layer after layer in ascending height, into the
// printer command tree: a layer node per layer holding an area node per run of tool paths of one
// area and polygon, with travels, head changes, fan and temperature adjustments and the
// extruding moves, and the print's header and footer with the printer's scripts at their places.
//
// The generator is a complete copy of the pipeline slicer taken at construction (parameters
// handler, live parameters, state with its own printer and simulated printer). While it walks the
// paths it raises the slicer's change events, so that the overrides of the current place apply to
// its own live parameters, and it applies every plain command it emits to its simulated printer at
// once, so that E, temperatures, fans and positions read back are what the printer will have.
//
// Units: millimetres, millimetres per second in parameters (the factory writes F per minute),
// degrees Celsius, fan fractions 0 to 1 (0 to 255 in commands). E is absolute and restarts at 0
// in every area node and whenever it would pass 9999.
//
// Values that are not finite never reach a command: a move whose coordinate, E or F would not be
// a finite number (a filament of zero cross-section, say) stops the slice with a
// std::runtime_error naming the layer and the area type. NaN stays the "not given" of a value
// that the commands leave out (no Z while the nozzle stays at its height, no E for an area whose
// range is inverted).
//
// One generator serves one slice on the slicing thread; it runs no work items of its own.
template <typename Printer>
class CommandGenerator : public SlicerTask<Printer> {
public:
    using Meshes = std::map<std::string, DynamicArray<SliceMesh<float>>>;

    // The levels of the print hierarchy whose travel groups rule a travel, coarsest first; None
    // until the first layer starts.
    enum class TravelLevel : std::uint8_t { Layer, ToolHead, Strategy, Object, Role, Island, Area, None };

    // usedHeads and meshes are the pipeline's (not owned; the pipeline outlives the generator);
    // layers is the pipeline's layer tree, in which the overrides' layer conditions count layers
    // (may be null).
    CommandGenerator(const Slicer<Printer>& slicer, Semaphore& semaphore, const std::set<int>& usedHeads,
                     const Meshes& meshes, const Layers<float>* layers = nullptr);
    ~CommandGenerator() override;

    // The print header node, owned by the result tree, filled at the first tool path (null: no
    // header is made).
    void setHeader(PrinterCommands* header)
    {
        mHeader = header;
        mHeaderFilled = header != nullptr && !header->container().empty();
    }
    PrinterCommands* header() const { return mHeader; }
    // Whether the header is set and holds commands. Once the call that filled it has returned, the
    // generator neither reads nor changes it again, so that another thread may then work on it.
    bool headerFilled() const { return mHeaderFilled; }

    // Appends the layer node of the layer to body (which owns it). Call once per layer, in
    // ascending height.
    void generateLayerCommands(PrinterCommands* body, const OptimizationLayer& layer);

    // What slows the nodes of one layer down to their minimum times, left for later: the islands'
    // area nodes in order with the minimum time and speed each island met, then the layer node
    // with the layer's, and the layer's end part, which goes on the layer node once it is timed
    // (owned until then).
    struct LayerTiming {
        struct Island {
            PrinterCommands::Children areas;
            float minimumTime = 0.0f;
            float minimumSpeed = 0.0f;
        };
        std::vector<Island> islands;
        PrinterCommands* layer = nullptr;
        float minimumTime = 0.0f;
        float minimumSpeed = 0.0f;
        std::unique_ptr<PrinterCommands> end;
    };
    // With deferred timing each layer node comes out of generateLayerCommands without its timing
    // and without its end part; takeLayerTiming hands both over, and timeLayer (on any one thread,
    // layer after layer in order) finishes the node as generateLayerCommands would have. The
    // timing works on the nodes and the generator's two time processors alone, which the walk
    // leaves to it while timing is deferred.
    void deferTiming(bool defer) { mDeferTiming = defer; }
    LayerTiming takeLayerTiming() { return std::move(mLayerTiming); }
    void timeLayer(LayerTiming& timing);

    // The crossing tests of the islands of one layer's tool paths, made before the layer's walk
    // (on any thread: they read only the layer's island outlines, which must stay as they are).
    using IslandTests = std::unordered_map<const Polygon2D<float>*, std::unique_ptr<IslandCrossings>>;
    static IslandTests islandTestsOf(const OptimizationLayer& layer);
    // The tests the next generateLayerCommands starts with (those islandTestsOf made for its layer);
    // it makes the others it needs itself.
    void useIslandTests(IslandTests tests) { mPreparedIslands = std::move(tests); }

    // A new node (the caller owns it): the begin part (a HeaderNode) or the end part (a FooterNode)
    // of a layer node, from the current layer of the state.
    PrinterCommands* generatePrinterLayerCommands(bool begin);
    // The same for an area node, from the current area of the state.
    PrinterCommands* generatePrinterAreaCommands(bool begin);
    // The slice mesh of the sequence: the first whose sequence id equals it, else the first of its
    // strategy. std::out_of_range naming the strategy when the slice input has no mesh for it.
    const SliceMesh<float>& mesh(const SequenceId& id) const;

    // Turns the pending travel into commands appended to node: retraction, lift, the travel moves,
    // lowering and priming, with the travel parameters that the travel's length, its level and its
    // crossing of the island outline select. With travel false only retraction and lift (before a
    // head change). area: the area the travel is made in; island: its island outline in slice
    // coordinates (may be null).
    void processFarTravel(PrinterCommands* node, const Area<float>* area, const Polygon2D<float>* island, bool travel);

    // Fills the header the first time it is called while the header is set and empty.
    void generatePrinterHeaderCommands();
    // A new FooterNode (the caller owns it) with the end of the print.
    PrinterCommands* generatePrinterFooterCommands();
    // A new HeadNode (the caller owns it) handing over from the previous head to the active one;
    // empty unless the active head is a real head other than previous.
    PrinterCommands* generatePrinterHeadChangeCommands(int previous);
    // Appends to node what brings bed, chamber, fan and the active head's temperature to the live
    // values (the waiting forms with wait); nothing while the header is set and still empty.
    void insertFanAndTemperatureCommands(PrinterCommands* node, bool wait);

    // The generator's working state, for the tests of the travel rules.
    TravelLevel travelLevel() const { return mTravelLevel; }
    float travelLength() const { return mTravelLength; }
    const Path2D<float>& travelPath() const { return mTravelPath; }

private:
    // Appends the command to the node (which owns it) and, unless it is a node, applies it to the
    // simulated printer.
    void emit(PrinterCommands* node, PrinterCommand* command);
    // Appends the commands of the script at the current place; an empty script adds nothing.
    void addScript(PrinterCommands* node, StaticScript& script);
    // Makes the level the travel level unless it holds that level or a coarser one.
    void raiseTravelLevel(TravelLevel level);
    const MidTraveled<float>* travelGroup(TravelLevel level) const;
    // Whether the pending travel, from the travel start, crosses or touches the island outline;
    // with `leaves` given, also whether it passes over a point outside the island more than the
    // tolerance away from the outline (asked only of a travel that crosses).
    bool travelCrosses(const Area<float>* area, const Polygon2D<float>* island, float tolerance = 0.0f,
                       bool* leaves = nullptr) const;
    // The filament of the active head (the printer's own head object).
    const Filament<float>& activeFilament() const;
    HeadState<float>& activeHeadState();
    // A move with the value checks: positions given (x, y), no infinity anywhere.
    PrinterCommand* linearMove(float x, float y, float z, float e, float speed, const char* what);
    PrinterCommand* rapidMove(float x, float y, float z, float speed, const char* what);
    // Stops the slice when the value is not finite (NaN allowed when allowNotGiven).
    void requireFinite(float value, bool allowNotGiven, const char* what) const;
    // The filament length that fills a bead of the thickness, width and length.
    float extrusionAmount(float thickness, float width, float length, const char* what) const;
    // The emitting forms of a temperature or fan command: S as integer or real, T when given.
    PrinterCommand* temperatureCommand(PrinterCommandId id, float value, bool integer, int head = -1);

    const Meshes& mMeshes;
    const std::set<int>& mUsedHeads;
    int mLayerCount = 0;
    bool mHeadChanged = false;
    bool mLayerStarted = false;
    // The height the layer being generated prints at (its top lifted as its areas are); NaN:
    // its top.
    float mLayerPrintedZ = std::numeric_limits<float>::quiet_NaN();
    // The same for the area whose markers are being made.
    float mAreaPrintedZ = std::numeric_limits<float>::quiet_NaN();
    Path2D<float> mTravelPath;
    float mTravelLength = 0.0f;
    glm::vec3 mTravelStart{0.0f};
    TravelLevel mTravelLevel = TravelLevel::None;
    CommandFactory mFactory;
    // Not owned: the result tree's header node.
    PrinterCommands* mHeader = nullptr;
    bool mHeaderFilled = false;
    LayerTimeProcessor<float> mIslandTime;
    LayerTimeProcessor<float> mLayerTime;
    bool mDeferTiming = false;
    LayerTiming mLayerTiming;
    // The crossing test of each island of the current layer that a travel was tested against
    // (the islands belong to the layer's areas, which outlive the layer's walk); cleared at every
    // layer.
    mutable IslandTests mIslandCrossings;
    IslandTests mPreparedIslands;
};

extern template class CommandGenerator<FdmPrinter<float>>;

} // namespace tarn::slicer
