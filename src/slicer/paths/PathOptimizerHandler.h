#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "core/DynamicArray.h"
#include "slicer/paths/Figure.h"
#include "slicer/paths/OptimizableElement.h"
#include "slicer/paths/OptimizationLayer.h"

namespace tarn::slicer {

template <typename T>
struct SlicerParameters;

// The name of the strategy element under which a head draws its share of the multi-head paths,
// first in its layer.
inline const std::string headStartStrategyName = "__HeadStart__";
// The name of the area group that holds an island's warm-up pieces.
inline const std::string warmupGroupName = "__Warmup__";

// The paths of one layer in a tree keyed by tool head, strategy, object, role, sub-layer, island,
// area drawing group, area type and figure, with the drawing orders of the parameters in force for
// each figure; orders them (greedy, k-opt, warm-up, first head and multi-head shares) and hands
// out the ordered tool paths.
//
// Ownership: the handler owns every element of its tree and the key records (node-based maps,
// so that element data pointers stay valid); the paths stay owned by their areas. The parameter
// set is the slicer's live set, read only while figures are inserted and during the greedy pass
// (on the driver's thread); the multi-head merge changes it for one insertion and restores it.
// One thread at a time: the driver's until optimizeGreedy returns, then the layer's task.
template <typename T>
class PathOptimizerHandler {
public:
    using Vec2 = glm::vec<2, T>;
    using Element = OptimizableElementBase<T>;
    using Leaf = typename Element::Leaf;
    using ToolPaths = DynamicArray<OptimizationLayer::ToolPath>;

    PathOptimizerHandler(SlicerParameters<T>& parameters, int currentHead, const DynamicArray<Vec2>& positions,
                         bool aboveLastHeadChange);
    PathOptimizerHandler(const PathOptimizerHandler&) = delete;
    PathOptimizerHandler& operator=(const PathOptimizerHandler&) = delete;
    ~PathOptimizerHandler();

    // Inserts every valid path of the figure (head: the printer's active head; strategy: empty for
    // the strategy of the figure's layer).
    void insertFigure(const Figure<T>& figure, int head, const std::string& strategy);
    void insertPath(Path2D<T>* path, const Figure<T>& figure, int head, const std::string& strategy);

    // Orders the layer and hands the next layer its head and start positions.
    void optimizeGreedy(int& lastHead, DynamicArray<Vec2>& positions);
    OptimizableElement<ToolHead>* selectFirstToolHeadElement();
    Leaf* selectFirstLeaf(Element* toolHead);
    void mergeMultiHeadAreas(int selectedFirstHead);
    // Warm-up moves on every island.
    void prependWarmup();
    // K-opt refinement of every tool-head subtree.
    void optimizeKOpt(T threshold = T(0.1), int limit = 10);

    // The ordered tool paths, taken out of the tree (called once, after ordering).
    ToolPaths& toolPaths();
    void clear();

    Element& root() { return mRoot; }
    const Element& root() const { return mRoot; }
    int currentHead() const { return mCurrentHead; }
    void setCurrentHead(int head) { mCurrentHead = head; }
    const DynamicArray<Vec2>& positions() const { return mPositions; }
    const std::set<int>& usedHeads() const { return mUsedHeads; }
    // Whether a tool-head element of the tree has a head index of 0 or more.
    bool hasRealToolHead() const;

private:
    void fillToolPaths(Element* element, const Figure<T>* figure, bool headStart);
    void shareMultiHeadPaths(Element* multiHead, const DynamicArray<int>& heads);
    void copyFigureForHead(OptimizableElement<Figure<T>>* figureElement, int head, T& start, T& end);
    void prependIslandWarmup(OptimizableElement<const Polygon2D<T>>* island, Group* warmupGroup);
    template <typename Data>
    static OptimizableElement<Data>* makeElement(Data* data, DrawingOrder order)
    {
        return new OptimizableElement<Data>(data, order);
    }

    SlicerParameters<T>& mParameters;
    int mCurrentHead;
    DynamicArray<Vec2> mPositions;
    bool mAboveLastHeadChange;
    Element mRoot;
    std::unordered_map<std::string, Strategy> mStrategies;
    std::unordered_map<int, Object> mObjects;
    std::unordered_map<std::string, Role> mRoles;
    std::unordered_map<float, SubLayer> mSubLayers;
    std::unordered_map<std::string, Group> mGroups;
    // Ordered by head index: the head shares go to the heads in ascending order.
    std::map<int, ToolHead> mToolHeads;
    std::unordered_map<Figure<T>, Figure<T>, FigureHash<T>> mFigures;
    AreaDrawingGroup<T> mDefaultAreaGroup;
    // Copies of the configured area drawing groups, made as island elements are created.
    std::map<std::size_t, AreaDrawingGroup<T>> mAreaGroups;
    std::size_t mAreaGroupCount = 0;
    ToolPaths mToolPaths;
    std::set<int> mUsedHeads;
    T mCurrentHeight = std::numeric_limits<T>::lowest();
};

extern template class PathOptimizerHandler<float>;

} // namespace tarn::slicer
