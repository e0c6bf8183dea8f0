/*
 * Builds the filler for a fill type. getFiller picks a pattern method, which composes one or more
 * area generators, and then puts density, width and offsets from the parameters on the result. The
 * helpers generator and segments configure single generators, while with gathers them into a
 * Filler that owns them and runs them in the given order. Base offset and rotation are added to
 * what the pattern has set, and subdivision comes last because it replaces each generator with a
 * wrapper. The returned pointer is raw and passes to the caller.
 */
#include "slicer/fills/FillerFactory.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include <spdlog/spdlog.h>

#include "core/log.h"
#include "reflection/EnumNames.h"
#include "reflection/TypeName.h"
#include "slicer/fills/BridgeFiller.h"
#include "slicer/fills/ElementFillers.h"
#include "slicer/fills/PatternFillers.h"
#include "slicer/fills/RegionFillers.h"
#include "slicer/fills/SubdivisionFillers.h"

namespace tarn::slicer {

namespace {

using Filler = FillerFactory::Filler;
using Vec2 = glm::vec2;
using Segment = SegmentsAreaFiller<float>::Segment<float>;

constexpr float factoryPi = 3.1415927f;
// 120 degrees in radians.
constexpr float thirdTurn = 2.0943952f;

// Allocates a generator with its starting rotation and offset and the steps by which they advance.
// Setting mBoundingBoxFiller makes FillerBase clip the paths to the island, as the pattern covers
// the whole box. Generators made with plain new further down keep their own setting of that flag.
template <typename G>
G* generator(float rotation, float rotationStep, Vec2 offset = Vec2(0.0f), Vec2 offsetStep = Vec2(0.0f),
             bool byLayer = true, float densityFactor = 1.0f)
{
    auto* g = new G();
    g->mTransform.mRotation = rotation;
    g->mTransform.mRotationStep = rotationStep;
    g->mTransform.mOffset = offset;
    g->mTransform.mOffsetStep = offsetStep;
    g->mTransform.mStepByLayer = byLayer;
    g->mBoundingBoxFiller = true;
    g->mDensityFactor = densityFactor;
    return g;
}

// The filler takes ownership of the generators and deletes them in its destructor, so one
// generator must not be given to two fillers.
Filler* with(std::initializer_list<AreaFillerBase<float>*> generators)
{
    auto* filler = new Filler();
    for (AreaFillerBase<float>* g : generators)
        filler->addAreaFiller(g);
    return filler;
}

// Makes a generator from a table of turns (radians), lengths and relative widths. The tables below
// add up when each turn counts from the previous segment's heading and the first one from straight
// up: the climbs of the segments then sum to the one unit an element rises. Keep that sum when
// changing a length.
SegmentsAreaFiller<float>* segments(float rotationStep, Vec2 offset, std::initializer_list<Segment> list,
                                    float elementOffset, float elementWidth, float baseDensity)
{
    auto* g = generator<SegmentsAreaFiller<float>>(0.0f, rotationStep, offset);
    for (const Segment& s : list)
        g->mSegments.push_back(s);
    g->mElementOffset = elementOffset;
    g->mElementWidth = elementWidth;
    // Runs last, once the segments, the element offset and the width are in place.
    g->updateBaseDensity(baseDensity);
    return g;
}

// Passed to updateBaseDensity in place of a number. NaN never compares equal, not even to itself,
// so it can only be detected with a test such as std::isnan.
constexpr float deriveFactor = std::numeric_limits<float>::quiet_NaN();

} // namespace

Filler* FillerFactory::Lines() { return with({generator<LineAreaFiller<float>>(0.0f, factoryPi / 2.0f)}); }
Filler* FillerFactory::Diagonal()
{
    return with({generator<DiagonalAreaFiller<float>>(0.0f, factoryPi / 2.0f, {}, {}, true, 1.4142135f)});
}
Filler* FillerFactory::Parallel() { return with({generator<LineAreaFiller<float>>(0.0f, 0.0f)}); }
Filler* FillerFactory::SmartParallel() { return with({generator<SmartParallelAreaFiller<float>>(0.0f, 0.0f)}); }
Filler* FillerFactory::Grid()
{
    // Both directions are drawn on every layer, so each gets half the density: 0.2 becomes 0.1 per
    // direction.
    return with({generator<LineAreaFiller<float>>(0.0f, 0.0f), generator<LineAreaFiller<float>>(factoryPi / 2.0f, 0.0f)});
}
Filler* FillerFactory::ReinforcedParallel()
{
    auto* concentric = new ConcentricAreaFiller<float>();
    concentric->mInclusionBehavior = 1;
    // The concentric generator counts in the density split too, so each of the three works at a
    // third.
    return with({generator<LineAreaFiller<float>>(0.0f, 0.0f), generator<LineAreaFiller<float>>(factoryPi / 2.0f, 0.0f),
                 concentric});
}
Filler* FillerFactory::Cross()
{
    return with({generator<DiagonalAreaFiller<float>>(0.0f, 0.0f, {}, {}, true, 1.4142135f),
                 generator<DiagonalAreaFiller<float>>(factoryPi / 2.0f, 0.0f, {}, {}, true, 1.4142135f)});
}
Filler* FillerFactory::Triangles()
{
    return with({generator<DiagonalAreaFiller<float>>(0.0f, 0.0f, {}, {}, true, 1.4142135f),
                 generator<DiagonalAreaFiller<float>>(-thirdTurn, 0.0f, {}, {}, true, 1.4142135f),
                 generator<DiagonalAreaFiller<float>>(thirdTurn, 0.0f, {}, {}, true, 1.4142135f)});
}
Filler* FillerFactory::Hexagon()
{
    return with({generator<LineAreaFiller<float>>(0.0f, 0.0f, {0.49999997f, 0.0f}),
                 generator<LineAreaFiller<float>>(thirdTurn, 0.0f), generator<LineAreaFiller<float>>(-thirdTurn, 0.0f)});
}
Filler* FillerFactory::TruncatedOctahedron()
{
    // The only pattern here that shifts its offset from step to step, and the only one that does
    // not step by layer.
    return with({generator<DiagonalAreaFiller<float>>(0.0f, 0.0f, {}, {1.0f, 0.0f}, false, 1.4142135f),
                 generator<DiagonalAreaFiller<float>>(thirdTurn, 0.0f, {}, {0.6666667f, 0.0f}, false, 1.4142135f),
                 generator<DiagonalAreaFiller<float>>(-thirdTurn, 0.0f, {}, {0.6666667f, 0.0f}, false, 1.4142135f)});
}
Filler* FillerFactory::ZigZag()
{
    // Headings of -45 and +45 degrees: each segment climbs 0.7071 * cos(45) = 0.5, so the two make
    // one unit and the sideways moves cancel out.
    return with({segments(factoryPi / 2.0f, {}, {{-factoryPi / 4.0f, 0.70710677f, 1.0f}, {factoryPi / 2.0f, 0.70710677f, 1.0f}}, 0.0f, 1.0f,
                          deriveFactor)});
}
Filler* FillerFactory::HoneyComb()
{
    const float t = 1.0f / 3.0f;
    // The headings are 0, -60, 0 and 60 degrees, so the climb is 1/3 + 1/6 + 1/3 + 1/6 = 1. The
    // slanted segments move 0.2887 sideways and back, half of the element width 0.5774.
    return with({segments(thirdTurn, {},
                          {{0.0f, t, 1.0f}, {-factoryPi / 3.0f, t, 1.0f}, {factoryPi / 3.0f, t, 1.0f}, {factoryPi / 3.0f, t, 1.0f}}, 0.0f,
                          0.5773503f, deriveFactor)});
}
Filler* FillerFactory::FastHoneyComb()
{
    auto* first = segments(thirdTurn, {-0.28867513f, 0.0f}, {{factoryPi / 6.0f, 0.57735026f, 1.0f}, {-factoryPi / 3.0f, 0.57735026f, 1.0f}},
                           0.0f, 1.7320508f, deriveFactor);
    // Assigned after segments has returned, so updateBaseDensity ran with an element offset of 0.
    // This offset and the one of the mirrored second generator add up to 1.
    first->mElementOffset = 0.21132487f;
    auto* second = segments(thirdTurn, {-0.28867513f, 0.0f},
                            {{-factoryPi / 6.0f, 0.57735026f, 1.0f}, {factoryPi / 3.0f, 0.57735026f, 1.0f}}, 0.0f, 1.7320508f, deriveFactor);
    second->mElementOffset = 0.7886751f;
    return with({first, second});
}
Filler* FillerFactory::DoubleHoneyComb()
{
    const float a = 0.17821367f, b = 0.28714532f, c = 0.35642734f, p3 = factoryPi / 3.0f;
    // The climb is a + b/2 + c + b/2 + a = 1. The second element mirrors the first, and the two
    // element offsets, 0.02 and 0.55735, add up to the element width.
    return with({segments(thirdTurn, {0.28867516f, 0.0f},
                          {{0.0f, a, 1.0f}, {-p3, b, 1.0f}, {p3, c, 1.0f}, {p3, b, 1.0f}, {-p3, a, 1.0f}}, 0.02f,
                          0.5773503f, deriveFactor),
                 segments(thirdTurn, {0.28867516f, 0.0f},
                          {{0.0f, a, 1.0f}, {p3, b, 1.0f}, {-p3, c, 1.0f}, {-p3, b, 1.0f}, {p3, a, 1.0f}}, 0.55735034f,
                          0.5773503f, deriveFactor)});
}
// Approximates arcs by chords: s is the chord of the angle a on a circle of diameter 1. An element
// has 2n - 1 segments, bending one way and then back. For n = 4, a is 22.5 degrees, s is about
// 0.195 and the headings run 11.25, 33.75, 56.25, 78.75, 56.25, 33.75, 11.25, which climbs one
// unit in total.
Filler* FillerFactory::Circles(int n)
{
    const float a = static_cast<float>(3.141592653589793 / (2.0 * n));
    const float s = static_cast<float>(std::sin(3.141592653589793 / (4.0 * n)));
    auto build = [&](float sign, float elementOffset) {
        auto* g = generator<SegmentsAreaFiller<float>>(0.0f, 0.0f, {0.5f, 0.0f});
        g->mSegments.push_back({sign * -a / 2.0f, s, 1.0f});
        // Runs zero times for n = 2, which leaves three segments.
        for (int i = 0; i < n - 2; ++i)
            g->mSegments.push_back({sign * -a, s, 1.0f});
        // Double length, because the two chords that meet where the bend reverses share one
        // heading.
        g->mSegments.push_back({sign * -a, 2.0f * s, 1.0f});
        for (int i = 0; i < n - 1; ++i)
            g->mSegments.push_back({sign * a, s, 1.0f});
        g->mElementOffset = elementOffset;
        g->updateBaseDensity(deriveFactor);
        return g;
    };
    // Two mirror images, the second shifted by a whole element offset.
    return with({build(1.0f, 0.0f), build(-1.0f, 1.0f)});
}
// One generator drifts left (4) and the other right (2). The density factor is passed in here
// because updateBaseDensity does nothing for this generator type.
Filler* FillerFactory::Spherical(int n)
{
    auto build = [&](int drift) {
        auto* g = generator<SphericalAreaFiller<float>>(0.0f, 0.0f, {}, {}, true, 1.5707964f);
        g->mArcPoints = n;
        g->mDrift = drift;
        return g;
    };
    return with({build(4), build(2)});
}
Filler* FillerFactory::Westvale()
{
    // Both elements get a base density of 3 instead of deriveFactor, and an element offset of half
    // the element width.
    const float p3 = factoryPi / 3.0f;
    auto* first = segments(0.0f, {}, {{p3, 0.5f, 1.0f}, {-p3, 0.5f, 1.0f}, {-p3, 0.5f, 1.0f}}, 0.45801273f,
                           0.91602546f, 3.0f);
    // The heading makes a full turn on the way, so some segments descend, yet the climbs still add
    // up to 1. The segment with width factor 0 is a move without extrusion.
    auto* second = segments(0.0f, {},
                            {{-p3, 0.5f, 1.0f}, {2.0f * p3, 0.25f, 1.0f}, {p3, 0.25f, 1.0f}, {-p3, 0.25f, 1.0f},
                             {-p3, 0.25f, 1.0f}, {-p3, 0.25f, 1.0f}, {-p3, 0.25f, 1.0f}, {-p3, 0.24f, 0.5f},
                             {-p3, 0.25f, 0.0f}, {-2.0f * p3, 0.24f, 0.5f}, {-p3, 0.25f, 0.5f}, {0.0f, 0.25f, 1.0f},
                             {2.0f * p3, 0.5f, 1.0f}},
                            0.45801273f, 0.91602546f, 3.0f);
    return with({first, second});
}
Filler* FillerFactory::Smart(int inclusionBehavior, const FillParameters<float>& parameters)
{
    auto* g = new SmartAreaFiller<float>();
    g->mInclusionBehavior = inclusionBehavior;
    g->mFillParameters = parameters;
    return with({g});
}
Filler* FillerFactory::Gyroid()
{
    return with({generator<GyroidAreaFiller<float>>(0.0f, 0.0f, {}, {}, true, 2.44f)});
}
Filler* FillerFactory::Concentric(int inclusionBehavior)
{
    auto* g = new ConcentricAreaFiller<float>();
    g->mInclusionBehavior = inclusionBehavior;
    return with({g});
}
Filler* FillerFactory::Meander() { return with({new MeanderAreaFiller<float>()}); }

Filler* FillerFactory::getFiller(const FillParameters<float>& parameters, const float& width)
{
    Filler* filler = nullptr;
    // Cleared for the patterns that take no width-dependent extra offset; these are never
    // subdivided either.
    bool allowance = true;
    switch (parameters.fill) {
    case FillType::Lines: filler = Lines(); break;
    case FillType::Diagonal: filler = Diagonal(); break;
    case FillType::Parallel: filler = Parallel(); break;
    case FillType::SmartParallel: filler = SmartParallel(); break;
    case FillType::ReinforcedParallel: filler = ReinforcedParallel(); break;
    case FillType::Grid: filler = Grid(); break;
    case FillType::Cross: filler = Cross(); break;
    case FillType::Triangles: filler = Triangles(); break;
    case FillType::Hexagon: filler = Hexagon(); break;
    case FillType::TruncatedOctahedron: filler = TruncatedOctahedron(); break;
    case FillType::ZigZag: filler = ZigZag(); break;
    case FillType::FastHoneyComb: filler = FastHoneyComb(); break;
    case FillType::HoneyComb: filler = HoneyComb(); break;
    case FillType::DoubleHoneyComb: filler = DoubleHoneyComb(); break;
    // Circles and Star share one builder and differ only in how finely the arcs are divided: seven
    // segments per element against three.
    case FillType::Circles: filler = Circles(4); break;
    case FillType::Star: filler = Circles(2); break;
    case FillType::Spherical: filler = Spherical(4); break;
    case FillType::Octogon: filler = Spherical(1); break;
    case FillType::Westvale: filler = Westvale(); break;
    case FillType::Smart: filler = Smart(1, parameters); allowance = false; break;
    case FillType::Gyroid: filler = Gyroid(); break;
    case FillType::Bridge: {
        // Needs its own filler class, so it is put together here rather than through with.
        auto* bridge = new BridgeFiller<float>();
        bridge->addAreaFiller(generator<LineAreaFiller<float>>(0.0f, 0.0f));
        filler = bridge;
        break;
    }
    case FillType::Concentric: filler = Concentric(0); allowance = false; break;
    case FillType::InnerConcentric: filler = Concentric(2); allowance = false; break;
    case FillType::OuterConcentric: filler = Concentric(1); allowance = false; break;
    case FillType::Meander: filler = Meander(); allowance = false; break;
    case FillType::Web:
    case FillType::OnePerimeter:
    case FillType::Loops:
        // Everyday strategy values that have no pattern: the area stays unfilled rather than the
        // slice failing.
        spdlog::warn("Fill type {} has no fill pattern: the area stays unfilled", std::to_string(parameters.fill));
        // An empty filler instead of null lets the code below and the caller treat it like any
        // other.
        filler = new Filler();
        break;
    default:
        // Nothing has been allocated yet at this point, so the throw leaks nothing.
        throw std::range_error("unknown filltype: " + std::to_string(parameters.fill));
    }
    filler->mDensity = parameters.density;
    filler->mWidth = width;
    // For a width of 0.4 the extra offset is 0.2 with contourConnect and about 0.086 without. If
    // both final offsets are exactly 0, calcContour copies the island without running the
    // offseter.
    const float x = !allowance ? 0.0f : parameters.contourConnect ? width * 0.5f : width * 0.21460181f;
    filler->mOuterOffset = parameters.outerOffset + x;
    filler->mInnerOffset = parameters.innerOffset + x;
    for (AreaFillerBase<float>* g : filler->areaFillers()) {
        // Added rather than assigned, to keep the rotations and offsets that set a pattern's
        // generators apart. This has to happen before the wrapping below, while the list still
        // holds the pattern generators themselves.
        g->mTransform.mOffset += parameters.baseOffset;
        g->mTransform.mRotation += parameters.baseRotation;
    }
    filler->mContourConnect = parameters.contourConnect;
    if (allowance && parameters.subdivisionLevel > 0) {
        // Every generator is laid as elements: single cells along the boundary, larger blocks
        // inside. The wrapper takes the generator over.
        for (AreaFillerBase<float>*& g : filler->areaFillers()) {
            // The mismatch is only logged; the generator is wrapped all the same.
            if (!g->mBoundingBoxFiller)
                spdlog::error("can not make pattern fill from a polyFiller {}", demangle(typeid(*g).name()));
            // g refers to the slot in the filler's list, so the assignment puts the wrapper in the
            // generator's place and the filler then owns the wrapper.
            g = new SubDivisionAreaFiller<float>(g, parameters.subdivisionLevel);
        }
    }
    return filler;
}

} // namespace tarn::slicer
