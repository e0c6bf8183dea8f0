#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../reflection/LogCapture.h"
#include "../../reflection/Thrown.h"
#include "reflection/Reflection.h"
#include "reflection/TarnValues.h"
#include "slicer/driver/Slicer.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "slicer/overrides/SlicerParamsHandler.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/overrides/SlicerState.h"
#include "slicer/parameters/SlicerValues.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/bindings/BindingList.h"

namespace tarn::test {

using Json = nlohmann::json;
using Paths = std::vector<std::string>;
using Printer = slicer::FdmPrinter<float>;
using Parameters = slicer::SlicerParameters<float>;
using State = slicer::SlicerState<Printer>;
using Handler = slicer::SlicerParamsHandler<Printer>;
using FdmSlicer = slicer::Slicer<Printer>;
using EventArg = slicer::SlicerEventArg<Printer>;
using Range = slicer::HeightRange<float>;
using slicer::ConditionScope;
using slicer::EventCondition;
using slicer::SequenceId;
using slicer::SlicerOverrides;
using slicer::SlicerParamsOverride;

inline constexpr float floatMax = std::numeric_limits<float>::max();

// What every test process of the overrides does at start-up, as the program does: the application's
// value types are installed, and the role "Contour" is the first role name (the default contour
// rules register it when they are made).
class OverridesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        app::installApplicationValueTypes();
        SequenceId::objectRoleIdx("Contour");
    }
};

inline Paths asVector(const std::list<std::string>& paths)
{
    return Paths(paths.begin(), paths.end());
}

template <typename T>
Paths flatten(const T& object, const std::string& prefix = {}, bool leavesOnly = false)
{
    return asVector(flattenProperties(object, prefix, leavesOnly));
}

// A plain slicer that answers the length of the layer sequences it is told of.
class TestSlicer : public FdmSlicer {
public:
    std::optional<std::size_t> layerSequenceLength(const SequenceId& sequence) override
    {
        const auto found = lengths.find(sequence.to_string());
        if (found == lengths.end())
            return std::nullopt;
        return found->second;
    }

    std::map<std::string, std::size_t> lengths;
};

// Whether the condition holds for the slicer's current state.
inline bool holds(const EventCondition& condition, FdmSlicer& slicer)
{
    return condition.checkCondition(EventArg(&slicer));
}

// An event argument of another kind than the FDM slicer's, with a state of its own.
class ForeignState : public slicer::SlicerStateBase {
public:
    void reset() override { SlicerStateBase::reset(); }
    void changeHead(int head) override { active = head; }
    int actHeadIndex() const override { return active; }
    int active = 0;
};

class ForeignArg : public slicer::SlicerEventArgBase {
public:
    const slicer::SlicerStateBase& state() const override { return foreign; }
    ForeignState foreign;
};

// A binding of a constant to a parameter path.
template <typename T>
TarnBinding constantBinding(const std::string& path, const T& value)
{
    return TarnBinding::createValued<Parameters, T>(value, path);
}

// The stored form of a condition, through the override's condition property.
inline Json storedCondition(const EventCondition& condition)
{
    return createPropertiesJson(SlicerParamsOverride(condition, BindingList()))["Condition"];
}

} // namespace tarn::test
