#pragma once

namespace tarn::app {

// Lets the settings store strip and rebuild the factory part of every strategy it saves and loads,
// and drop bindings that no longer resolve from imported strategies, through the slicer
// configuration. Called once at start-up, before the settings are loaded.
void installStrategyFactoryHooks();

} // namespace tarn::app
