#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "../../reflection/LogCapture.h"
#include "../gcode/GCodeTestSupport.h"
#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "slicer/driver/Area.h"
#include "slicer/driver/Generations.h"
#include "slicer/driver/Layer.h"
#include "slicer/driver/Semaphore.h"
#include "slicer/driver/SliceMesh.h"
#include "slicer/driver/Slicer.h"
#include "slicer/driver/WorldTransformator.h"
#include "slicer/generator/CommandGenerator.h"
#include "slicer/paths/OptimizationLayer.h"

namespace tarn::slicer::test {

using Printer = FdmPrinter<float>;
using Parameters = SlicerParameters<float>;
using Handler = SlicerParamsHandler<Printer>;
using Generator = CommandGenerator<Printer>;
using Path = Path2D<float>;
using Poly = Polygon2D<float>;
using AreaF = Area<float>;
using LayerF = Layer<float>;
using Range = HeightRange<float>;

inline constexpr float notGiven = std::numeric_limits<float>::quiet_NaN();

// A closed square outline (clockwise) with its lower left corner at (x, y).
inline Path squareOutline(float x, float y, float side)
{
    return Path(DynamicArray<glm::vec2>{{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}}, true);
}

// A polygon tree: a root without outline holding one square.
inline std::shared_ptr<Poly> squareTree(float x, float y, float side)
{
    auto root = std::make_shared<Poly>();
    root->attach(new Poly(squareOutline(x, y, side)));
    return root;
}

// An open tool path; widths[i] is the width of the segment that ends at point i (the first
// point's is 0: it is where the path starts). One width for all segments when only one is given.
inline Path* toolPath(std::initializer_list<glm::vec2> points, std::vector<float> widths = {0.4f}, int head = 0)
{
    auto* path = new Path(DynamicArray<glm::vec2>(points), false);
    path->requestProperties(PathPropType::SegmentWidth);
    for (int i = 0; i < static_cast<int>(path->size()); ++i) {
        const float width = widths.size() == 1 ? widths.front() : widths.at(static_cast<std::size_t>(i));
        path->segmentWidth(i) = i == 0 ? 0.0f : width;
    }
    path->head = head;
    return path;
}

// One print height: a layer of one sequence whose areas hold the paths, and the optimisation
// layer that lists them in print order.
struct TestLayer {
    explicit TestLayer(const Range& range, const std::string& strategy = "S", int object = 1,
                       const std::string& role = "Contour")
        : layer(std::make_unique<LayerF>(range))
    {
        layer->setId(SequenceId(strategy, object, role));
        optimization.thickness = range;
    }

    // A new area of the type (generation 0) over one square; its island is the square itself.
    AreaF* area(const std::string& type, float x = -50.0f, float y = -50.0f, float side = 100.0f)
    {
        AreaF made;
        made.polygon = squareTree(x, y, side);
        made.thickness = layer->thickness();
        const PolyId id(type, PolyId::Contour);
        layer->addArea(made, id, 0.0f);
        AreaF* stored = layer->findAreas(id)->find(0.0f);
        Poly* outline = stored->polygon->children.front();
        stored->islandMap()[outline] = outline;
        optimization.areas.push_back(stored);
        return stored;
    }
    static Poly* outlineOf(AreaF* area) { return area->polygon->children.front(); }

    // Hands the path to the area and appends it to the print order.
    Path* add(AreaF* area, Path* path, Poly* polygon = nullptr)
    {
        Poly* figure = polygon != nullptr ? polygon : outlineOf(area);
        area->addFillPath(figure, path);
        optimization.toolPaths.push_back({path, Figure<float>{area, figure}});
        return path;
    }

    std::unique_ptr<LayerF> layer;
    OptimizationLayer optimization;
};

// A generator on a plain slicer with a printer, a strategy and one slice mesh of the strategy "S"
// (object 1) whose G-code mapping is the identity, and the result tree it fills.
struct GeneratorScene {
    explicit GeneratorScene(const Printer& printer = Printer(1), const std::function<void(Parameters&)>& edit = {})
    {
        source.state().setPrinter(printer);
        Handler handler;
        if (edit)
            edit(handler.baseParameters());
        source.setParams(handler);
        SliceMesh<float> mesh(nullptr, glm::mat4(1.0f), "S", 1, "Contour");
        mesh.mTransformator = std::make_shared<WorldTransformator<float>>();
        mesh.mTransformator->bboxMin = glm::vec3(0.0f);
        mesh.mTransformator->bboxMax = glm::vec3(0.0f);
        meshes["S"].push_back(mesh);
        generator = std::make_unique<Generator>(source, semaphore, usedHeads, meshes);
        root.addHeaderCommands(new PrinterCommands(PrinterCommandId::HeaderNode));
        generator->setHeader(root.header());
    }

    // The layers in order, then the footer. With deferred timing each layer is timed after it
    // was made, as the printer command stage does it on its timing thread.
    void run(std::initializer_list<TestLayer*> layers, bool deferredTiming = false)
    {
        generator->deferTiming(deferredTiming);
        for (TestLayer* layer : layers) {
            generator->generateLayerCommands(&root, layer->optimization);
            if (deferredTiming) {
                auto timing = generator->takeLayerTiming();
                generator->timeLayer(timing);
            }
        }
        root.addFooterCommands(generator->generatePrinterFooterCommands());
    }

    Slicer<Printer> source;
    Semaphore semaphore{1};
    std::set<int> usedHeads{0};
    std::map<std::string, DynamicArray<SliceMesh<float>>> meshes;
    std::unique_ptr<Generator> generator;
    PrinterCommands root{PrinterCommandId::RootNode};
};

// The nesting of a command tree: a node as its name with its children in brackets, a leaf as its
// code ("G1", "M104", "T1" for the tool change to head 1) or, for markers and comments, its
// identifier's name.
inline std::string shape(const PrinterCommand& command)
{
    const char* name = enumName(command.getId());
    std::string text = name != nullptr ? name : command.getCode();
    switch (command.getCategory()) {
    case PrinterCommandCategory::G:
    case PrinterCommandCategory::M:
        text = command.getCode();
        break;
    case PrinterCommandCategory::T:
        // The tool is the command's NUL parameter.
        text = "T" + std::to_string(command.getParameterInt('\0'));
        break;
    default:
        break;
    }
    if (!command.isNode())
        return text;
    text += '[';
    const auto& children = static_cast<const PrinterCommands&>(command).container();
    for (std::size_t i = 0; i < children.size(); ++i)
        text += (i > 0 ? "," : "") + shape(*children[i]);
    return text + ']';
}

// The leaves below the node in depth-first order, described with their parameters.
inline std::vector<std::string> leaves(const PrinterCommands& node)
{
    std::vector<std::string> texts;
    for (const PrinterCommand* child : node.container()) {
        if (child->isNode()) {
            const auto below = leaves(static_cast<const PrinterCommands&>(*child));
            texts.insert(texts.end(), below.begin(), below.end());
        } else {
            texts.push_back(describe(*child));
        }
    }
    return texts;
}

// The leaves whose description starts with the prefix.
inline std::vector<std::string> leavesStartingWith(const PrinterCommands& node, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& text : leaves(node))
        if (text.rfind(prefix, 0) == 0)
            found.push_back(text);
    return found;
}

// The node's child nodes of the identifier, in order.
inline std::vector<const PrinterCommands*> childNodes(const PrinterCommands& node, PrinterCommandId id)
{
    std::vector<const PrinterCommands*> found;
    for (const PrinterCommand* child : node.container())
        if (child->isNode() && child->getId() == id)
            found.push_back(static_cast<const PrinterCommands*>(child));
    return found;
}

} // namespace tarn::slicer::test
