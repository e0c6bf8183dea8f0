#pragma once

#include <memory>
#include <string>

#include "core/DynamicArray.h"
#include "reflection/ScalarRange.h"
#include "slicer/areas/LeadInOutAreaProcessor.h"
#include "slicer/areas/SimpleAreaProcessors.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/SlicerParamsHandler.h"
#include "slicer/parameters/ContourCreationRules.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/defaults/DefaultSetupSettings.h"

namespace tarn::app {

// One layer of the raft table; the layers stack downward from the object's bottom.
struct RaftLayerDescriptor {
    float thickness = 0.0f; // mm
    float density = 0.0f;   // fill density
    float ew = 0.0f;        // extrusion width factor
    float distance = 0.0f;  // offset of the raft outline from the object outline (mm)
    float speed = 0.0f;     // speed factor
};

// Builds the factory strategy in code: the base parameters, the contour rule of every contour kind,
// the protected overrides that make each kind print, and the named strategies "Default", "Fine",
// "Draft" and "Vase". Nothing of it is stored: whoever needs the factory part constructs a setup on
// the stack, applies it to a handler and drops it. Used on one thread; never copied or shared.
class SlicerDefaultSetup {
public:
    using Handler = slicer::SlicerParamsHandler<slicer::FdmPrinter<float>>;

    SlicerDefaultSetup();
    ~SlicerDefaultSetup();
    SlicerDefaultSetup(const SlicerDefaultSetup&) = delete;
    SlicerDefaultSetup& operator=(const SlicerDefaultSetup&) = delete;

    // Replaces everything the handler holds by the whole factory strategy.
    void apply(Handler& handler);
    // Adds only the overrides of one vase strategy (not protected), with the caller's values.
    void applyVase(Handler& handler, float a, float b, const ScalarRange<float>& range, float c, float d,
                   float e, const std::string& name);
    // The rule list of the handler's base parameters. std::logic_error before apply or applyVase.
    const slicer::ContourCreationRules<float>& creationRules() const;

    // The setup's own parameter set (the factory base parameters).
    slicer::SlicerParameters<float>& parameters() { return *mParameters; }
    const slicer::SlicerParameters<float>& parameters() const { return *mParameters; }

    // Step settings, readable and changeable between construction and apply/applyVase.
    RuleSwitches& ruleSwitches() { return mSwitches; }
    PerimeterSettings& perimeterSettings() { return mPerimeter; }
    LeadInOutSettings& leadInOutSettings() { return mLeadInOut; }
    LoopSettings& loopSettings() { return mLoops; }
    ShellSettings& shellSettings() { return mShell; }
    InfillSettings& infillSettings() { return mInfill; }
    const DynamicArray<RaftLayerDescriptor>& raftLayers() const { return mRaftLayers; }

private:
    // Lets the tests run single steps on a handler of their own.
    friend struct SetupStepTestAccess;

    void setupParams() const;
    void setupBaseOverride() const;
    void setupPerimeter() const;
    void setupLoops() const;
    void setupShell() const;
    void setupInfill() const;
    void setupContraction() const;
    void setupModifier() const;
    void setupBridge() const;
    void setupIroning() const;
    void setupSupport() const;
    void setupPillar() const;
    void setupBrim() const;
    void setupOoze() const;
    void setupSkirt() const;
    void setupRaft();
    void setupDefaultStrategy() const;
    void setupFineStrategy() const;
    void setupDraftStrategy() const;
    // bottomHeight in mm; layerThicknessRange in nozzle diameters; zStepFactor in printer z steps;
    // expansionFactor and shrinkingFactor in base extrusion widths.
    void setupVaseStrategy(float bottomHeight, float speedFactor, const ScalarRange<float>& layerThicknessRange,
                           float zStepFactor, float expansionFactor, float shrinkingFactor,
                           const std::string& strategyName) const;
    void setupCreationRuleCopies() const;
    // The inside of the walls of a whole section where a layer keeps the parts of its section
    // apart; appended after every other rule, so that those keep their places in the list.
    void setupWholeSectionInterior() const;

    // The base parameters' rule list of the handler being set up.
    slicer::ContourCreationRules<float>& rules() const;

    // Lets the tests of the auxiliary kinds run their steps on a handler and change their settings.
    friend class SlicerDefaultSetupTestAccess;

    std::unique_ptr<slicer::SlicerParameters<float>> mParameters; // sole owner
    RuleSwitches mSwitches;
    PerimeterSettings mPerimeter;
    LeadInOutSettings mLeadInOut;
    LoopSettings mLoops;
    ShellSettings mShell;
    InfillSettings mInfill;
    ContractionSettings mContraction;
    ModifierSettings mModifier;
    BridgeSettings mBridge;
    IroningSettings mIroning;
    SupportSettings mSupport;
    PillarSettings mPillar;
    BrimSettings mBrim;
    OozeSettings mOoze;
    SkirtSettings mSkirt;
    DynamicArray<RaftLayerDescriptor> mRaftLayers;
    slicer::EntryAreaProcessor<float> mEntryProcessor;
    slicer::LeadInOutAreaProcessor<float> mLeadInOutProcessor;
    // The handler being set up; not owned (the caller's, alive for the duration of apply/applyVase).
    Handler* mHandler = nullptr;
};

} // namespace tarn::app
