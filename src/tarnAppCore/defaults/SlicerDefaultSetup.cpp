// The setup's life cycle and its driver: the fixed order of the steps, the rule-property check and
// the protection of every override the factory strategy leaves in a handler.
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

#include <stdexcept>

#include "slicer/rules/ContourRuleSet.h"
#include "slicer/rules/ContourRulesRegistration.h"
#include "tarnAppCore/defaults/BaseParameters.h"
#include "tarnAppCore/defaults/RulePropertyCheck.h"

namespace tarn::app {

namespace {

using Processor = slicer::AreaProcessor<float>;

void setEntryPrototype(slicer::EntryAreaProcessor<float>& entry)
{
    entry.timing = Processor::ProcessorTiming::BeforePathFinding;
    entry.destAngle = 6.2831855f;
    entry.destAngleWeight = 0.8f;
    entry.blockAngle = 3.1415927f;
    entry.blockAngleWeight = 1.0f;
    entry.facingDir = 0.0f;
    entry.facingWeight = 0.0f;
    entry.extremaDir = 1.5707964f;
    entry.extremaWeight = 0.05f;
    entry.seedPos = {0.0f, 0.0f};
    entry.seedDistance = 0.0f;
    entry.seedWeight = 0.0f;
    entry.prevDistance = 0.0f;
    entry.prevWeight = 0.0f;
    entry.randomWeight = 0.0f;
    entry.offset = 0.0f;
}

void setLeadInOutPrototype(slicer::LeadInOutAreaProcessor<float>& lead)
{
    using Gap = slicer::GapAreaProcessor<float>;
    lead.timing = Processor::ProcessorTiming::AfterPathFinding;
    lead.gapDistance = 0.2f;
    lead.gapPosition = Gap::GapPosition::Backward;
    lead.onlyClosed = true;
    lead.wipeParameters.speed = 60.0f;
    lead.wipeParameters.ew = 0.4f;
    lead.wipeLength = 2.0f;
    lead.leadInParameters.speed = 60.0f;
    lead.leadInParameters.ew = 0.4f;
    lead.leadInAngle = 0.2617994f;
    lead.leadInLength = 1.0f;
    lead.leadOutParameters.speed = 60.0f;
    lead.leadOutParameters.ew = 0.4f;
    lead.leadOutAngle = 0.2617994f;
    lead.leadOutLength = 1.0f;
}

} // namespace

SlicerDefaultSetup::SlicerDefaultSetup()
{
    // The rule list of the own parameter set, which every handler set up receives, must be made by
    // the contour rule classes; installing them is done once per process and idempotent.
    slicer::registerContourRules();
    mParameters = std::make_unique<slicer::SlicerParameters<float>>();
    setFactoryBaseValues(*mParameters);

    // Top layer of the raft first (the one directly under the object); thickness and distance in
    // mm, the others factors.
    mRaftLayers.push_back({0.2f, 1.0f, 1.0f, -1.0f, 1.0f});
    mRaftLayers.push_back({0.2f, 1.0f, 1.0f, -1.5f, 1.0f});
    mRaftLayers.push_back({0.25f, 0.5f, 1.5f, -2.0f, 0.8f});
    mRaftLayers.push_back({0.3f, 0.25f, 2.0f, -2.5f, 0.5f});

    setEntryPrototype(mEntryProcessor);
    setLeadInOutPrototype(mLeadInOutProcessor);
}

SlicerDefaultSetup::~SlicerDefaultSetup() = default;

void SlicerDefaultSetup::apply(Handler& handler)
{
    mHandler = &handler;

    // The order is part of the result: rules are appended in it, and overrides of equal scope keep
    // the order in which they were added.
    setupParams();
    setupBaseOverride();
    setupPerimeter();
    setupLoops();
    setupShell();
    setupInfill();
    setupContraction();
    setupModifier();
    setupBridge();
    setupIroning();
    setupSupport();
    setupPillar();
    setupBrim();
    setupOoze();
    setupSkirt();
    setupRaft();
    setupDefaultStrategy();
    setupFineStrategy();
    setupDraftStrategy();
    setupVaseStrategy(1.0f, 1.0f, ScalarRange<float>{0.4f, 0.8f}, 4.0f, 0.75f, 1.5f, "Vase");
    setupCreationRuleCopies();
    setupWholeSectionInterior();

    slicer::ContourRuleSet<float>::of(rules()).updatePropertyCache();
    reportRulePropertyErrors(rules());

    for (slicer::SlicerParamsOverride& override : handler.overrides())
        override.setProtected(true);
}

void SlicerDefaultSetup::applyVase(Handler& handler, float a, float b, const ScalarRange<float>& range, float c,
                                   float d, float e, const std::string& name)
{
    mHandler = &handler;
    setupVaseStrategy(a, b, range, c, d, e, name);
}

const slicer::ContourCreationRules<float>& SlicerDefaultSetup::creationRules() const
{
    return rules();
}

slicer::ContourCreationRules<float>& SlicerDefaultSetup::rules() const
{
    if (mHandler == nullptr)
        throw std::logic_error("SlicerDefaultSetup has no handler: apply or applyVase must run before its rules are read");
    return mHandler->baseParameters().contourCreationRules;
}

} // namespace tarn::app
