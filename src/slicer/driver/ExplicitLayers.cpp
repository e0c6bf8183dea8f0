#include <optional>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "core/log.h"
#include "mesh/MeshGraph.h" // a new layer sequence holds mesh pointers, which need the complete mesh type
#include "slicer/driver/ExplicitLayerRules.h"
#include "slicer/driver/SlicerImpl.h"

namespace tarn::slicer {

namespace {

constexpr int targetBit = static_cast<int>(ThicknessCalculationMode::Target);

// A layer sequence of the tree with its id and its span.
struct VisitedSequence {
    LayerSequence<float>* sequence;
    SequenceId id;
};

// The values of one component chosen from the collected targets: all distinct ones for Any (or a
// negative component in the rule's id), the id's own for Exactly; nothing (logged) for any other
// operation.
template <typename V, typename Pick>
std::optional<std::vector<V>> chooseComponent(AddresserId::Op op, bool negative, const V& exact,
                                              const std::set<SequenceId>& targets, Pick&& pick, const char* message)
{
    if (op == AddresserId::Any || negative) {
        std::set<V> distinct;
        for (const SequenceId& target : targets) {
            if (const auto value = pick(target))
                distinct.insert(*value);
        }
        return std::vector<V>(distinct.begin(), distinct.end());
    }
    if (op == AddresserId::Exactly)
        return std::vector<V>{exact};
    log::error(message);
    return std::nullopt;
}

} // namespace

// The last phase of layer generation, on the slicing thread: for every rule whose thickness
// calculation holds the Target bit, every sequence with layers is visited with the events that let
// the overrides match the rule and the sequence (layer, sequence, area), and the rule is read
// again after them, so that what the overrides switch for this sequence (enabled, range, target)
// decides. A Target rule adds its range as a layer directly below or above a sequence it accepts,
// or finds it there already; the sequences it could not serve, and the targets of an
// ExplicitSequence rule, are collected and then get new sequences: with a valid range one layer of
// it, otherwise the layers of their object's first sequence.
template <typename Printer>
void SlicerImpl<Printer>::createExplicitLayers()
{
    // Read from the live parameters, which the events change; the rule count as well, since an
    // override may replace the whole list.
    const auto readRule = [this](std::size_t index) -> std::optional<ExplicitLayerRule> {
        const ContourCreationRules<float>& rules = std::as_const(this->mActualParameters).contourCreationRules;
        if (index >= rules.size())
            return std::nullopt;
        return explicitLayerRule(rules, index);
    };
    for (std::size_t index = 0; index < this->mActualParameters.contourCreationRules.size(); ++index) {
        const std::optional<ExplicitLayerRule> listed = readRule(index);
        if (!listed || (static_cast<int>(listed->contourHeightCalc) & targetBit) == 0)
            continue;

        std::vector<VisitedSequence> visited;
        for (StrategyObjectSequences<float>* strategy : mLayers.children())
            for (ObjectSequences<float>* object : strategy->children())
                for (LayerSequence<float>* sequence : object->children())
                    if (!sequence->children().empty())
                        visited.push_back(
                            {sequence, SequenceId(strategy->strategy(), object->objectIndex(), sequence->objectRole())});

        // Each collected target with the rule as it was read for it; the first reading that
        // collected one decides how the targets are chosen.
        std::set<SequenceId> targets;
        std::optional<ExplicitLayerRule> chooser;
        for (const VisitedSequence& each : visited) {
            LayerSequence<float>& p = *each.sequence;
            const HeightRange<float> span(p.children().front()->thickness().bottom, p.children().back()->thickness().top);
            std::optional<ExplicitLayerRule> rule = readRule(index);
            if (!rule)
                break;
            this->emitChangeLayer(rule->targetThickness.isValid() ? rule->targetThickness : span, -1);
            this->emitChangeSequence(each.id);
            this->emitChangeArea(rule->targetId, rule->targetThickness);
            rule = readRule(index);
            if (!rule)
                break;
            if ((static_cast<int>(rule->contourHeightCalc) & targetBit) == 0)
                continue;
            const bool explicitSequence = rule->contourHeightCalc == ThicknessCalculationMode::ExplicitSequence;
            AddresserId local = rule->targetSequece;
            local.substitute(this->mState.seqId);
            if (explicitSequence) {
                // Overrides of the target's role (the sequence to be made) apply from here on.
                if (this->emitChangeSequence(local.id))
                    rule = readRule(index);
                if (!rule)
                    break;
            }
            if (!rule->enabled)
                continue;
            const HeightRange<float>& range = rule->targetThickness;
            if (explicitSequence) {
                if (targets.insert(local.id).second && !chooser)
                    chooser = rule;
                continue;
            }
            if (!local.isSequenceAcceptable(this->mState.seqId) || !range.isValid())
                continue;
            if (range.top == span.bottom || range.bottom == span.top) {
                p.addLayer(Layer<float>(range));
                log::info("Adding explicit Layer [{}-{}] to sequence {}-{}-{} for rule {}", range.bottom, range.top,
                          each.id.strategyString(), each.id.objectIndex(), each.id.objectRoleString(), rule->name());
                continue;
            }
            bool found = false;
            for (const Layer<float>* layer : p.children()) {
                const HeightRange<float>& t = layer->thickness();
                if (t.top > range.top || (t.top == range.top && t.bottom >= range.bottom)) {
                    found = true;
                    break;
                }
            }
            if (found)
                log::info("Explicit Layer found [{}-{}] for sequence {}-{}-{} for rule {}", range.bottom, range.top,
                          each.id.strategyString(), each.id.objectIndex(), each.id.objectRoleString(), rule->name());
            else if (targets.insert(local.id).second && !chooser)
                chooser = rule;
        }
        if (targets.empty() || !chooser)
            continue;

        const ExplicitLayerRule& rule = *chooser;
        const HeightRange<float>& range = rule.targetThickness;
        const bool validRange = range.isValid();
        const SequenceId& id = rule.targetSequece.id;
        const auto strategies = chooseComponent<std::string>(
            rule.targetSequece.strategyOp, id.strategy() < 0, id.strategyString(), targets,
            [](const SequenceId& target) { return std::optional<std::string>(target.strategyString()); },
            "Cannot use this strategyOp on explicit layers");
        if (!strategies)
            continue;
        for (const std::string& strategy : *strategies) {
            const auto objects = chooseComponent<int>(
                rule.targetSequece.indexOp, id.objectIndex() < 0, id.objectIndex(), targets,
                [&](const SequenceId& target) {
                    return target.strategyString() == strategy ? std::optional<int>(target.objectIndex()) : std::nullopt;
                },
                "Cannot use this objectIdxOp on explicit layers");
            if (!objects)
                break;
            bool stopped = false;
            for (int objectIndex : *objects) {
                const auto roles = chooseComponent<std::string>(
                    rule.targetSequece.roleOp, id.objectRole() < 0, id.objectRoleString(), targets,
                    [&](const SequenceId& target) {
                        return target.strategyString() == strategy && target.objectIndex() == objectIndex
                                   ? std::optional<std::string>(target.objectRoleString())
                                   : std::nullopt;
                    },
                    "Cannot use this roleOp on explicit layers");
                if (!roles) {
                    stopped = true;
                    break;
                }
                for (const std::string& role : *roles) {
                    ObjectSequences<float>& object = mLayers.findOrAppend(strategy).findOrAppend(objectIndex);
                    if (validRange) {
                        log::info("Creating Layer [{}-{}] with brand new sequence {}-{}-{} for rule {}", range.bottom,
                                  range.top, strategy, objectIndex, role, rule.name());
                        LayerSequence<float>& sequence = object.findOrAppend(role);
                        mLayers.updateChildrenParent();
                        sequence.addLayer(Layer<float>(range));
                        continue;
                    }
                    log::info("Creating a whole new Role sequence {}-{}-{} for rule {}", strategy, objectIndex, role,
                              rule.name());
                    LayerSequence<float>& sequence = object.findOrAppend(role);
                    mLayers.updateChildrenParent();
                    // A sequence that holds layers already keeps them (the first sequence itself
                    // among them).
                    if (!sequence.children().empty())
                        continue;
                    const LayerSequence<float>* firstSequence = object.children().front();
                    for (const Layer<float>* layer : firstSequence->children())
                        sequence.addLayer(Layer<float>(layer->thickness()));
                }
            }
            if (stopped)
                break;
        }
    }
}

template void SlicerImpl<FdmPrinter<float>>::createExplicitLayers();

} // namespace tarn::slicer
