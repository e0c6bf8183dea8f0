/*
 * Prepares one rule for one layer, runs its program and puts the results into the layer.
 * Construction clones the rule, derives the height range of the target contour and merges the
 * ranges that the operators say they will read. checkIfNeeds compares those merged reads with
 * another evaluation's target, and the lists mDependsOn and mDependents hold the links between
 * evaluators. The order is evaluate, store, finish: finish gives away the rule that the other two
 * dereference.
 */
#include "slicer/rules/ContourRuleEvaluator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/Assert.h"
#include "slicer/driver/LayerTree.h"

namespace tarn::slicer {

namespace {

// The calculation mode is cast to int and tested against these values, so the enum has to keep to
// them. layerBit, firstBit and allBit choose whose ranges count, topBit and thicknessBit choose
// what a range offers, and maxBit chooses how offers combine. targetValue is compared as a whole
// mode, not tested as a bit.
constexpr int maxBit = 1;
constexpr int topBit = 2;
constexpr int thicknessBit = 4;
constexpr int firstBit = 8;
constexpr int allBit = 16;
constexpr int layerBit = 32;
constexpr int targetValue = 64;

// Takes the candidate into the bottom (the larger with Max, else the smaller), never above the top;
// a NaN candidate leaves the bottom as it was.
template <typename T>
T combineBottom(int mode, T candidate, T bottom, T top)
{
    // Needed because std::max and std::min return their first argument when a comparison with NaN
    // fails, which would make the NaN the new bottom.
    if (std::isnan(candidate))
        return std::min(top, bottom);
    const T combined = (mode & maxBit) != 0 ? std::max(candidate, bottom) : std::min(candidate, bottom);
    // With Max, a bottom of 0.2, a candidate of 0.8 and a top of 0.6, the result is 0.6: the range
    // may become flat but not inverted.
    return std::min(top, combined);
}

// The height that a range offers as candidate for the bottom.
template <typename T>
T offered(int mode, T top, T bottom, T rangeTop)
{
    // Hangs the thickness of the range below the given top: a range from 1.0 to 1.2 under a top of
    // 3.0 offers 2.8. An inverted range has no thickness and offers NaN. This bit wins over
    // topBit.
    if ((mode & thicknessBit) != 0)
        return bottom > rangeTop ? std::numeric_limits<T>::quiet_NaN() : top - (rangeTop - bottom);
    return (mode & topBit) != 0 ? rangeTop : bottom;
}

} // namespace

template <typename T>
struct ContourRuleEvaluator<T>::Prepared {
    std::unique_ptr<ContourCreationRule<T>> rule;
    HeightRange<T> thickness;
    ContourThicknesses<T> inputs;
};

template <typename T>
ContourRuleEvaluator<T>::ContourRuleEvaluator(const ContourCreationRule<T>& rule, Layer<T>* layer)
    : ContourRuleEvaluator(
          [&] {
              // All of this runs before the base class is constructed, because the base needs the
              // target's height range. Without a layer, the range stays default-constructed and no
              // reads are recorded.
              Prepared prepared{std::make_unique<ContourCreationRule<T>>(rule), HeightRange<T>(), {}};
              if (layer == nullptr)
                  return prepared;
              const int mode = static_cast<int>(rule.contourHeightCalc);
              const HeightRange<T>& range = layer->thickness();
              HeightRange<T>& thickness = prepared.thickness;
              if (mode == targetValue) {
                  thickness = rule.targetThickness;
              } else {
                  thickness.top = range.top;
                  // The start value gives way to the first real candidate: the lowest number under
                  // Max, the top otherwise. Without Max and with no candidate at all, the range
                  // stays flat at the layer's top.
                  thickness.bottom = (mode & maxBit) != 0 ? std::numeric_limits<T>::lowest() : range.top;
                  if ((mode & layerBit) != 0)
                      thickness.bottom = combineBottom(mode, offered(mode, range.top, range.bottom, range.top),
                                                       thickness.bottom, range.top);
              }
              std::size_t position = 0;
              for (const ContourOperator<T>* op : prepared.rule->operators) {
                  // Counted before the null test, so "first" means the first place in the program,
                  // even if that place holds no operator.
                  const bool first = position++ == 0;
                  if (!TARN_ASSERT_TEXT(op != nullptr, "op != nullptr", ""))
                      continue;
                  for (const auto& [key, read] : op->getContourThicknesses(*layer)) {
                      TARN_ASSERT_TEXT(read.top >= read.bottom, "operThickness.isValid()", "Invalid contourThickness");
                      if (mode != targetValue && ((mode & allBit) != 0 || ((mode & firstBit) != 0 && first)))
                          thickness.bottom = combineBottom(mode, offered(mode, thickness.top, read.bottom, read.top),
                                                           thickness.bottom, thickness.top);
                      // Reads are gathered in every mode, since they also serve checkIfNeeds. One
                      // entry stands for all reads of the same sequence and polygon id, so a gap
                      // between two reads counts as read too.
                      HeightRange<T>& merged = prepared.inputs.try_emplace(key).first->second;
                      merged.top = std::max(merged.top, read.top);
                      merged.bottom = std::min(merged.bottom, read.bottom);
                  }
              }
              return prepared;
          }(),
          layer)
{
}

template <typename T>
ContourRuleEvaluator<T>::ContourRuleEvaluator(Prepared prepared, Layer<T>* layer)
    : ContourEvaluator<T>(layer, prepared.rule->targetId, prepared.thickness),
      mCreationRule(std::move(prepared.rule)),
      mInputThicknesses(std::move(prepared.inputs))
{
}

template <typename T>
void ContourRuleEvaluator<T>::evaluate()
{
    this->run(mCreationRule->operators, mCreationRule->needsFirstArea);
}

template <typename T>
T ContourRuleEvaluator<T>::generationValue(const GenerationAddress<T>& address)
{
    switch (address.addressType) {
    case GenerationAddress<T>::Min:
        return std::numeric_limits<T>::lowest();
    case GenerationAddress<T>::Max:
        return std::numeric_limits<T>::max();
    case GenerationAddress<T>::Value:
        return address.generationValue;
    default:
        // No generation gives NaN, which compares unequal to every number, itself included.
        return std::numeric_limits<T>::quiet_NaN();
    }
}

template <typename T>
void ContourRuleEvaluator<T>::store()
{
    Layer<T>* layer = this->layer();
    if (layer == nullptr)
        return;
    // The front operand joins the recorded results first, so the loop below stores it with them,
    // under the rule's target generation. With no operand left, only results already recorded are
    // stored.
    if (!this->operands().empty())
        this->addResultContour(this->operands().front(), generationValue(mCreationRule->targetGeneration));
    for (const auto& result : this->resultContours())
        layer->addContour(result.contour, this->target().targetId, result.generation);
    // Nothing reads the recorded areas once stored: the layer takes their paths over.
    for (auto& implicit : this->implicitAreas())
        layer->addArea(std::move(implicit.area), PolyId(implicit.typeName, PolyId::Contour), implicit.generation);
}

template <typename T>
typename ContourRuleEvaluator<T>::Finished ContourRuleEvaluator<T>::finish()
{
    // The rule pointer is null after this.
    return Finished{this->takeWork(), std::move(mCreationRule)};
}

template <typename T>
void ContourRuleEvaluator<T>::removeFromDependents()
{
    // Each dependent's list is rebuilt without this evaluator, which also removes duplicate
    // entries. mDependents itself stays as it was.
    for (ContourRuleEvaluator* dependent : mDependents) {
        auto& waits = dependent->mDependsOn;
        DynamicArray<ContourRuleEvaluator*> kept;
        for (ContourRuleEvaluator* waited : waits) {
            if (waited != this)
                kept.push_back(waited);
        }
        waits = std::move(kept);
    }
}

template <typename T>
bool ContourRuleEvaluator<T>::checkIfNeeds(const Target& target) const
{
    if (target.layer == nullptr)
        return false;
    // The map's order compares exactly the sequence's indices, the role and the type: one entry at
    // most can match.
    const auto found = mInputThicknesses.find(SeqPolyId{target.layer->id(), target.targetId});
    if (found == mInputThicknesses.end())
        return false;
    const HeightRange<T>& range = found->second;
    // Both comparisons are strict, so ranges that merely touch do not count: a read from 0.2 to
    // 0.4 does not need a target from 0.4 to 0.6, but does need one from 0.3 to 0.5.
    return target.thickness.top > range.bottom && range.top > target.thickness.bottom;
}

template <typename T>
std::string ContourRuleEvaluator<T>::to_string() const
{
    const Target& target = this->target();
    std::string text;
    if (target.layer != nullptr) {
        const SequenceId& id = target.layer->id();
        text = id.strategyString() + " " + std::to_string(id.objectIndex()) + " " + id.objectRoleString() + " ";
    }
    text += target.targetId.typeString() + roleSuffix(target.targetId.role()) + " " + target.thickness.to_string();
    // The layer's own range is added only when the target's differs, as it can when the mode takes
    // the bottom from the operators' reads.
    if (target.layer != nullptr && !(target.thickness == target.layer->thickness()))
        text += " on Layer: " + target.layer->thickness().to_string();
    return text;
}

template <typename T>
std::string ContourRuleEvaluator<T>::dependsOnDump() const
{
    std::string text = to_string() + " depends on: \r\n";
    for (const ContourRuleEvaluator* waited : mDependsOn)
        text += "   " + waited->to_string() + "\r\n";
    return text;
}

template class ContourRuleEvaluator<float>;

} // namespace tarn::slicer
