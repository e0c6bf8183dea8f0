/*
 * Builds plain printers for the tray tests and compares vectors, boxes and transforms component by
 * component within an absolute tolerance. The checks use non-fatal assertions, so one run reports
 * every component that is off. A failed parameter lookup also marks the test as failed and lets it
 * go on with a default value.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "../../core/LogCapture.h"
#include "core/Any.h"
#include "render/scene/Model.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "slicer/machine/FdmPrinter.h"

namespace tarn::test {

using Model = _3d::Model<float>;
using Printer = slicer::FdmPrinter<float>;

// A printer whose bed and heads cover the whole build volume (x, y, z in printer axes, z up).
inline Printer makePrinter(const glm::vec3& volume, std::size_t heads = 1, const std::string& id = "Test printer")
{
    Printer printer(heads);
    printer.setId(id);
    printer.buildVolume.size = volume;
    // The bed takes the first two components and the third is the height: {200, 150, 100} gives a
    // bed of 200 by 150 under a build height of 100.
    printer.bed.size = {volume.x, volume.y};
    printer.bed.height = 5.0f;
    for (auto& head : printer.heads) {
        head.movementOffset = {0.0f, 0.0f};
        head.movementSize = {volume.x, volume.y};
    }
    return printer;
}

// The named parameter of the first block of the model's technique that knows it.
template <typename T>
T parameter(const Model& model, const std::string& name)
{
    // ADD_FAILURE does not leave the function, so the return is needed to keep the loop below from
    // using a missing technique.
    if (!model.technique()) {
        ADD_FAILURE() << "the model has no technique";
        return T();
    }
    for (const auto& block : model.technique()->params().passParams()) {
        Any value;
        if (block->get(name, value))
            return value.get<T>();
    }
    ADD_FAILURE() << "no block knows " << name;
    return T();
}

inline bool finite(const glm::vec3& v)
{
    // False for NaN as well as for both infinities.
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool finite(const AABBox3T<float>& box)
{
    return finite(box.min) && finite(box.max);
}

inline bool finite(const glm::mat3& m)
{
    // glm stores matrices by column, so the three vectors together cover all nine values.
    return finite(m[0]) && finite(m[1]) && finite(m[2]);
}

// Every transform of the model and of its descendants is finite.
inline bool finiteTransforms(Model& model)
{
    bool all = finite(model.transform().translation()) && finite(model.transform().rotationAndScale());
    model.for_each([&](Model* descendant) {
        const auto& placement = descendant->transform();
        // Once a bad value has been found, "all" stays false whatever the later descendants hold.
        all = all && finite(placement.translation()) && finite(placement.rotationAndScale());
    });
    return all;
}

inline AABBox3T<float> box(const glm::vec3& min, const glm::vec3& max)
{
    // The corners are stored as given and not sorted; the caller has to pass the smaller one
    // first.
    AABBox3T<float> result;
    result.min = min;
    result.max = max;
    return result;
}

inline void expectBox(const AABBox3T<float>& actual, const glm::vec3& min, const glm::vec3& max,
                      float tolerance = 1e-4f)
{
    for (int i = 0; i < 3; ++i) {
        // The index in the message tells the axis: 0 is x, 1 is y, 2 is z.
        EXPECT_NEAR(actual.min[i], min[i], tolerance) << "min " << i;
        EXPECT_NEAR(actual.max[i], max[i], tolerance) << "max " << i;
    }
}

inline void expectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

inline void expectVec(const glm::vec4& actual, const glm::vec4& expected, float tolerance = 1e-4f)
{
    // The fourth component is compared too, with the same tolerance.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

} // namespace tarn::test
