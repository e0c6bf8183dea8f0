#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../core/LogCapture.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/gcode/FilePrinterInterface.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/paths/SequenceId.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "slicer/rules/ContourRulesRegistration.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"
#include "tarnAppCore/strategies/StrategyRegistry.h"

namespace tarn::test {

using app::SlicerConfigurator;
using app::SlicerSettingParams;
using app::StrategySnapshot;
using Handler = SlicerConfigurator::Handler;
using Printer = SlicerConfigurator::Printer;
using Parameters = slicer::SlicerParameters<float>;
using StrategyType = app::SequenceId::StrategyType;

// What the program does at start-up before anything is configured.
class StrategiesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        slicer::installPrinterModelTypes();
        slicer::installGCodeTypes();
        slicer::installAreaProcessingTypes();
        slicer::registerContourRules();
        app::installApplicationValueTypes();
        slicer::SequenceId::objectRoleIdx("Contour");
    }
};

// A registry of the given strategies, installed for the lifetime of the object.
class TestRegistry : public app::StrategyRegistry {
public:
    explicit TestRegistry(std::vector<app::SequenceId::Entry> entries) : mEntries(std::move(entries))
    {
        app::setStrategyRegistry(this);
    }
    ~TestRegistry() override { app::setStrategyRegistry(nullptr); }
    DynamicArray<app::SequenceId::Entry> strategies() const override
    {
        DynamicArray<app::SequenceId::Entry> list;
        for (const auto& entry : mEntries)
            list.push_back(entry);
        return list;
    }

private:
    std::vector<app::SequenceId::Entry> mEntries;
};

inline app::SequenceId::Entry entry(const std::string& name, StrategyType type)
{
    app::SequenceId::Entry made;
    made.name = name;
    made.viewName = name;
    made.strategyType = type;
    return made;
}

template <typename T>
TarnBinding constantBinding(const std::string& path, const T& value)
{
    return TarnBinding::createValued<Parameters, T>(value, path);
}

// An override of the strategy (any role) that sets the fan.
inline slicer::SlicerParamsOverride strategyOverride(const std::string& strategy, float fan = 0.5f)
{
    return slicer::SlicerParamsOverride(slicer::ObjectEventCondition::anyRoleStrategyEventCondition(strategy),
                                        {constantBinding("segmentParams.fan", fan)});
}

// The target paths of an override's bindings, in order.
inline std::vector<std::string> targets(const slicer::SlicerParamsOverride& override)
{
    std::vector<std::string> paths;
    for (const TarnBinding& binding : override.bindings().items)
        paths.push_back(binding.targetPath());
    return paths;
}

// A record of a slice mesh without geometry (the configuration reads only its identity and head).
inline slicer::SliceMesh<float> meshRecord(const std::string& strategy, int objectIndex, int head = -1)
{
    return slicer::SliceMesh<float>(nullptr, glm::mat4(1.0f), strategy, objectIndex, "Contour", head);
}

} // namespace tarn::test
