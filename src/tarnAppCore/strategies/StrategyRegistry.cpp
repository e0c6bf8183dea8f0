/*
 * Holds the installed registry in one unsynchronised pointer, null until a registry is set.
 */
#include "tarnAppCore/strategies/StrategyRegistry.h"

namespace tarn::app {

namespace {
const StrategyRegistry* gRegistry = nullptr;
} // namespace

const StrategyRegistry* strategyRegistry()
{
    return gRegistry;
}

void setStrategyRegistry(const StrategyRegistry* registry)
{
    gRegistry = registry;
}

} // namespace tarn::app
