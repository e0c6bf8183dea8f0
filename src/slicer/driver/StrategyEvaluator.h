#pragma once

#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "core/DynamicArray.h"
#include "reflection/HeterogenousValue.h"
#include "reflection/TarnValueBase.h"
#include "slicer/driver/Slicer.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/paths/PolyId.h"
#include "slicer/paths/SequenceId.h"

namespace tarn::slicer {

// A situation of a slice in which a strategy's parameters are read: an area type (empty: the base
// parameters), an object role, a layer height range, a layer and a head, each optional.
template <typename T>
struct StrategyStateDescriptor {
    std::string areaType;
    std::string objectRole;
    HeightRange<T> heightRange;
    int layerIndex = -1;
    int headIndex = -1;

    // Puts the slicer into the situation; every step raises its change event, so that the
    // overrides whose conditions match are applied.
    template <typename Printer>
    void setSlicer(Slicer<Printer>& slicer) const
    {
        const HeightRange<float> range = heightRange.isValid() ? heightRange : HeightRange<float>(100.0f, 100.1f);
        slicer.emitChangeObject(0);
        slicer.emitChangeRole(objectRole.empty() ? 0 : SequenceId::objectRoleIdx(objectRole));
        slicer.emitChangeLayer(range, layerIndex >= 0 ? layerIndex : 100);
        slicer.emitChangeArea(areaType.empty() ? PolyId() : PolyId(areaType, PolyId::Contour), range);
        slicer.emitChangeGeneration(0);
        slicer.emitChangeHead(headIndex >= 0 ? headIndex : 0);
    }

    // The area type ("Base Parameters" without one) and the parts of the situation that are set.
    std::string header() const
    {
        std::string text = areaType.empty() ? std::string("Base Parameters") : areaType;
        if (!objectRole.empty())
            text += " in " + objectRole;
        if (layerIndex >= 0)
            text += " for the Layer #" + std::to_string(layerIndex);
        if (heightRange.isValid())
            text += " on height of" + std::to_string(heightRange.top) + " mm";
        if (headIndex >= 0)
            text += " printed with head #" + std::to_string(headIndex);
        return text;
    }
};

// The values read in one situation: (parameter path, value) in the query's order.
using StrategyQueryValues = DynamicArray<std::pair<std::string, heterogenous_value>>;
// One (header, values) pair per query.
using StrategyEvaluation = DynamicArray<std::pair<std::string, StrategyQueryValues>>;

// A situation and the values to read in it; owns its value objects.
template <typename T>
class StrategyStateQuery {
public:
    StrategyStateQuery(const StrategyStateDescriptor<T>& descriptor, DynamicArray<TarnValueBase*> values)
        : mDescriptor(descriptor)
    {
        for (TarnValueBase* value : values)
            mValues.push_back(std::unique_ptr<TarnValueBase>(value));
    }
    StrategyStateQuery(StrategyStateQuery&&) noexcept = default;
    StrategyStateQuery& operator=(StrategyStateQuery&&) noexcept = default;
    virtual ~StrategyStateQuery() = default;

    const StrategyStateDescriptor<T>& descriptor() const { return mDescriptor; }
    const DynamicArray<std::unique_ptr<TarnValueBase>>& values() const { return mValues; }

    template <typename Printer>
    void connect(Slicer<Printer>& slicer) const
    {
        for (const auto& value : mValues)
            Slicer<Printer>::connectTarnValue(&slicer, *value);
    }

    template <typename Printer>
    std::pair<std::string, StrategyQueryValues> queryResult(Slicer<Printer>& slicer) const
    {
        mDescriptor.setSlicer(slicer);
        StrategyQueryValues read;
        for (const auto& value : mValues)
            read.push_back({value->path(), value->value()});
        return {mDescriptor.header(), std::move(read)};
    }

private:
    StrategyStateDescriptor<T> mDescriptor;
    DynamicArray<std::unique_ptr<TarnValueBase>> mValues;
};

// An ordered list of queries, walked through one slicer for one strategy.
template <typename T>
class StrategyEvaluator {
public:
    StrategyEvaluator() = default;
    StrategyEvaluator(StrategyEvaluator&&) noexcept = default;
    StrategyEvaluator& operator=(StrategyEvaluator&&) noexcept = default;
    virtual ~StrategyEvaluator() = default;

    void append(StrategyStateQuery<T> query) { mQueries.push_back(std::move(query)); }
    const DynamicArray<StrategyStateQuery<T>>& queries() const { return mQueries; }

    // Binds the values to the slicer's live parameters, resets its state, makes the strategy
    // current and reads every query in order.
    template <typename Printer>
    StrategyEvaluation evaluate(Slicer<Printer>& slicer, const std::string& strategyName) const
    {
        for (const StrategyStateQuery<T>& query : mQueries)
            query.connect(slicer);
        slicer.state().reset();
        slicer.emitChangeStrategy(SequenceId::strategyIdx(strategyName));
        StrategyEvaluation result;
        for (const StrategyStateQuery<T>& query : mQueries)
            result.push_back(query.queryResult(slicer));
        return result;
    }

private:
    DynamicArray<StrategyStateQuery<T>> mQueries;
};

} // namespace tarn::slicer
