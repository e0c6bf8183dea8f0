#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "reflection/Property.h"
#include "slicer/contours/ContourAddresser.h"
#include "slicer/contours/ContourEvaluator.h"
#include "slicer/contours/ContourOperatorList.h"
#include "slicer/contours/IterativeContourOperator.h"
#include "slicer/contours/ProgramHolder.h"
#include "slicer/driver/Contour.h"
#include "slicer/driver/Layer.h"
#include "slicer/paths/PolyId.h"
#include "slicer/paths/SequenceId.h"

namespace tarn::test {

using Range = slicer::HeightRange<float>;
using Poly = slicer::Polygon2D<float>;
using Path = slicer::Path2D<float>;
using ContourF = slicer::Contour<float>;
using LayerF = slicer::Layer<float>;
using Evaluator = slicer::ContourEvaluator<float>;
using Operator = slicer::ContourOperator<float>;
using Operators = slicer::ContourOperatorList<float>;
using Thicknesses = slicer::ContourThicknesses<float>;

// A closed square path with its lower left corner at (x, y), clockwise seen from above (an outer
// boundary); reversed, a hole.
inline Path squarePath(float x, float y, float side, bool hole = false)
{
    std::vector<glm::vec2> points{{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}};
    if (hole)
        points = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    return Path(points.begin(), points.end(), true);
}

// A root without outline holding one square boundary, as contours hold them.
inline std::shared_ptr<Poly> squareTree(float x, float y, float side)
{
    auto root = std::make_shared<Poly>();
    root->attach(new Poly(squarePath(x, y, side)));
    return root;
}

inline ContourF squareContour(float x, float y, float side, const Range& range = Range(0.0f, 0.2f))
{
    return ContourF(squareTree(x, y, side), range);
}

// The sum of the outline areas of a polygon tree (holes negative).
inline double treeArea(const Poly& tree)
{
    double area = tree.contour.isValid() ? tree.contour.area() : 0.0;
    for (const Poly* child : tree.children)
        area += treeArea(*child);
    return area;
}

// Owns a program for a test.
class Program {
public:
    Program(std::initializer_list<Operator*> operators) : ops(operators) {}
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() { slicer::destroyOperators(ops); }

    Operators ops;
};

// An evaluator of a layer from 0.8 to 1.2 (centre 1.0) of the sequence ("Strategy-A", 0,
// "Contour"), producing "Perimeter" contours with the layer's thickness.
struct EvaluationFixture {
    LayerF layer{Range(0.8f, 1.2f)};
    Evaluator evaluator{&layer, slicer::PolyId("Perimeter", slicer::PolyId::Contour), Range(0.8f, 1.2f)};

    EvaluationFixture() { layer.setId(slicer::SequenceId("Strategy-A", 0, "Contour")); }

    void setOperands(const std::vector<ContourF>& contours)
    {
        evaluator.operands().clear();
        for (const ContourF& contour : contours)
            evaluator.operands().push_back(contour);
    }
    // The polygons of the operands, in order.
    std::vector<const Poly*> operandPolygons() const
    {
        std::vector<const Poly*> polygons;
        for (const ContourF& contour : evaluator.operands())
            polygons.push_back(contour.polygon.get());
        return polygons;
    }
};

// An addresser that finds a fixed list of contours (given in code) on any layer and reports fixed
// thicknesses; its stored property is a label. Registered as "SingleValueContourAddresser".
class ListAddresser : public slicer::ContourAddresser<float> {
public:
    ListAddresser() = default;
    explicit ListAddresser(DynamicArray<ContourF> contours, std::string name = {})
        : found(std::move(contours)), label(std::move(name))
    {
    }

    DynamicArray<ContourF> getContours(const LayerF&) const override { return found; }
    Thicknesses getContourThicknesses(const LayerF&) const override { return thicknesses; }
    ListAddresser* clone() const override { return new ListAddresser(*this); }

    DynamicArray<ContourF> found;
    Thicknesses thicknesses;
    std::string label;

    TARN_PROPERTIES_WITH_BASE(ListAddresser, slicer::ContourAddresser<float>, TARN_PROP(label))
};

// A subclass, registered as "PrevLayerContourAddresser": dispatch must find it before its base.
class DeepListAddresser : public ListAddresser {
public:
    using ListAddresser::ListAddresser;
    DeepListAddresser* clone() const override { return new DeepListAddresser(*this); }

    int depth = 1;

    TARN_PROPERTIES_WITH_BASE(DeepListAddresser, ListAddresser, TARN_PROP(depth))
};

// The range addresser the tests' iterative operators hold by value; registered as
// "RangeValueContourAddresser".
class RangeListAddresser : public slicer::ContourAddresser<float> {
public:
    DynamicArray<ContourF> getContours(const LayerF&) const override { return found; }
    Thicknesses getContourThicknesses(const LayerF&) const override { return thicknesses; }
    RangeListAddresser* clone() const override { return new RangeListAddresser(*this); }

    DynamicArray<ContourF> found;
    Thicknesses thicknesses;
    float bottomAddress = 0.0f;
    float topAddress = 0.0f;

    TARN_PROPERTIES_WITH_BASE(RangeListAddresser, slicer::ContourAddresser<float>, TARN_PROP(bottomAddress),
                              TARN_PROP(topAddress))
};

// The iterative operator of the tests; registered as "IterativeContourOperator".
using Iterative = slicer::IterativeContourOperator<float, RangeListAddresser>;

// An operator of no registered class that records, each time it runs, the polygons of the operands
// it sees (shared with its copies).
class Probe : public Operator {
public:
    void apply(Evaluator& evaluator) const override
    {
        std::vector<const Poly*> seen;
        for (const ContourF& contour : evaluator.operands())
            seen.push_back(contour.polygon.get());
        runs->push_back(seen);
    }
    Probe* clone() const override { return new Probe(*this); }

    std::shared_ptr<std::vector<std::vector<const Poly*>>> runs =
        std::make_shared<std::vector<std::vector<const Poly*>>>();

    TARN_PROPERTIES(Probe)
};

// The polygon type names of a thickness map with their ranges, in key order (the sequence ids of
// the tests are all the same).
inline std::vector<std::pair<std::string, Range>> byType(const Thicknesses& thicknesses)
{
    std::vector<std::pair<std::string, Range>> entries;
    for (const auto& [key, range] : thicknesses)
        entries.emplace_back(key.polyId.typeString(), range);
    return entries;
}

// A contour without polygon with the range.
inline ContourF rangeOnly(float bottom, float top)
{
    return ContourF(nullptr, Range(bottom, top));
}

// A holder of a program as contour rules are: a flag and the program, owned (copies clone it). Its path access and
// stored form need slicer/contours/ProgramHolderReflection.h.
struct RuleLike {
    RuleLike() = default;
    RuleLike(const RuleLike& other) : enabled(other.enabled), operators(slicer::cloneOperators(other.operators)) {}
    RuleLike& operator=(const RuleLike& other)
    {
        enabled = other.enabled;
        slicer::assignOperators(operators, other.operators);
        return *this;
    }
    ~RuleLike() { slicer::destroyOperators(operators); }

    bool enabled = true;
    Operators operators;

    TARN_PROPERTIES(RuleLike, TARN_PROP(enabled), TARN_PROP_FLAGS(operators, OwnsElementsProperty))
    TARN_PROGRAM_HOLDER(RuleLike)
};

// Adds the test classes to the registry of operator classes (once per test program).
void registerTestOperatorClasses();

} // namespace tarn::test
