#pragma once

#include <string>

#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::app {

// What the "Default" strategy's overrides of the auxiliary roles read of the setup, when they are
// built. The references are the setup's; they live while the overrides are built.
struct RoleOverrideSettings {
    const RuleSwitches& switches;
    const SupportSettings& support;
    const PillarSettings& pillar;
    const OozeSettings& ooze;
    const SkirtSettings& skirt;
    const BrimSettings& brim;
    const slicer::SlicerParameters<float>& parameters; // the setup's own set
};

// The first-layer overrides of skirt and brim that the "Default" and the vase strategies share:
// the kind's switch, speed factor, distance and loop count (gap for the brim); the skirt's also
// binds a cut processor made for it, which keeps the first cutPosition mm of the skirt.
slicer::SlicerParamsOverride skirtOverride(
    const slicer::EventCondition& condition, bool enabled, const SkirtSettings& skirt);
slicer::SlicerParamsOverride brimOverride(
    const slicer::EventCondition& condition, bool enabled, const BrimSettings& brim);

// Adds to the handler, in this order, the strategy's overrides of support objects (every area,
// then "Support" and "SupportInterface" areas), of pillars (and their first layer), of the ooze
// shield, of the skirt's and of the brim's first layer.
void addDefaultRoleOverrides(
    SlicerDefaultSetup::Handler& handler, const std::string& strategy, const RoleOverrideSettings& settings);

} // namespace tarn::app
