#pragma once

#include "core/DynamicArray.h"
#include "tarnAppCore/strategies/SequenceIdEntry.h"

namespace tarn::app {

// What the slice configuration needs of the application's strategy registry: its strategy entries
// in registry order. The application installs its registry once at start-up; tests install their
// own or none. Read on the GUI thread only: a slice job takes a copy of the entries before its
// worker starts (SliceJobInput).
class StrategyRegistry {
public:
    virtual ~StrategyRegistry() = default;
    virtual DynamicArray<SequenceId::Entry> strategies() const = 0;
};

// The installed registry, or null when there is no application. Not owned: the installer keeps it
// alive until it installs null.
const StrategyRegistry* strategyRegistry();
void setStrategyRegistry(const StrategyRegistry* registry);

} // namespace tarn::app
