/*
 * Builds, copies, keys and checks contour rules whose operators are held through raw pointers. The
 * constructors that take a target fill the key at once from that target, and later code reads the
 * stored text without recomputing it. Copies clone the program and moves hand it over, so each
 * operator has one rule that deletes it. Rule properties refer to operators by position in the
 * program, which makes the order of pushing part of their meaning. checkProperties resolves them
 * against the program as it stands, so it belongs after the last push.
 */
#include "slicer/rules/ContourCreationRule.h"

#include <cmath>
#include <utility>

#include "core/log.h"
#include "slicer/contours/ContourOperatorList.h"

namespace tarn::slicer {

// These texts become part of the rule keys, and keys are stored with the rules, so changing one
// changes how rules are identified. The other roles add nothing and share the bare type name.
std::string roleSuffix(PolyId::Role role)
{
    switch (role) {
    case PolyId::OuterContour:
        return "_Outer";
    case PolyId::InnerContour:
        return "_Inner";
    default:
        return {};
    }
}

namespace {

// Applied to the suffix alone, so dots in a type name stay in the key. A suffix "0.5" becomes
// "05".
std::string withoutDots(std::string text)
{
    std::erase(text, '.');
    return text;
}

} // namespace

// Leaves the key empty: it is filled by completeKey, by deserialized after reading, or by
// setOverrideKey.
template <typename T>
ContourCreationRule<T>::ContourCreationRule() = default;

template <typename T>
ContourCreationRule<T>::ContourCreationRule(const std::string& typeName) : targetId(typeName, PolyId::Contour)
{
    // The key is taken from the target as it is now. Setting targetGeneration or targetId
    // afterwards does not refresh it, because completeKey leaves a filled key alone.
    completeKey();
}

template <typename T>
ContourCreationRule<T>::ContourCreationRule(const PolyId& polyId) : targetId(polyId)
{
    completeKey();
}

template <typename T>
ContourCreationRule<T>::ContourCreationRule(const ContourCreationRule& other)
    : enabled(other.enabled),
      targetId(other.targetId),
      targetSequece(other.targetSequece),
      targetGeneration(other.targetGeneration),
      contourHeightCalc(other.contourHeightCalc),
      targetThickness(other.targetThickness),
      needsFirstArea(other.needsFirstArea),
      ruleProperties(other.ruleProperties),
      operators(cloneOperators(other.operators)),
      mKey(other.mKey)
{
}

template <typename T>
ContourCreationRule<T>::ContourCreationRule(ContourCreationRule&& other) noexcept
    : enabled(other.enabled),
      targetId(std::move(other.targetId)),
      targetSequece(std::move(other.targetSequece)),
      targetGeneration(other.targetGeneration),
      contourHeightCalc(other.contourHeightCalc),
      targetThickness(other.targetThickness),
      needsFirstArea(other.needsFirstArea),
      ruleProperties(std::move(other.ruleProperties)),
      operators(std::move(other.operators)),
      mKey(std::move(other.mKey))
{
    // Both destructors delete what their list holds, so the source must keep no pointer. This
    // clear drops pointers only and deletes no operator.
    other.operators.clear();
}

template <typename T>
ContourCreationRule<T>& ContourCreationRule<T>::operator=(const ContourCreationRule& other)
{
    if (this == &other)
        return *this;
    enabled = other.enabled;
    targetId = other.targetId;
    targetSequece = other.targetSequece;
    targetGeneration = other.targetGeneration;
    contourHeightCalc = other.contourHeightCalc;
    targetThickness = other.targetThickness;
    needsFirstArea = other.needsFirstArea;
    ruleProperties = other.ruleProperties;
    // An empty stored key compares as the generated one; neither rule's key is written here.
    const std::string ownKey = mKey.empty() ? generateKey() : mKey;
    const std::string otherKey = other.mKey.empty() ? other.generateKey() : other.mKey;
    if (operators.size() == other.operators.size() && ownKey == otherKey) {
        // The operators are kept and take over the source's settings. mKey is not touched on this
        // path, so an empty key stays empty.
        assignOperators(operators, other.operators);
        return *this;
    }
    // Cloning comes before destroying: if a clone throws, the old program is still whole and
    // owned, though the plain members above already hold the source's values.
    ContourOperatorList<T> copies = cloneOperators(other.operators);
    destroyOperators(operators);
    operators = std::move(copies);
    mKey = other.mKey;
    return *this;
}

template <typename T>
ContourCreationRule<T>& ContourCreationRule<T>::operator=(ContourCreationRule&& other) noexcept
{
    if (this == &other)
        return *this;
    enabled = other.enabled;
    targetId = std::move(other.targetId);
    targetSequece = std::move(other.targetSequece);
    targetGeneration = other.targetGeneration;
    contourHeightCalc = other.contourHeightCalc;
    targetThickness = other.targetThickness;
    needsFirstArea = other.needsFirstArea;
    ruleProperties = std::move(other.ruleProperties);
    // The source destroys our former operators with itself.
    std::swap(operators, other.operators);
    mKey = std::move(other.mKey);
    return *this;
}

template <typename T>
ContourCreationRule<T>::~ContourCreationRule()
{
    destroyOperators(operators);
}

template <typename T>
ContourOperator<T>* ContourCreationRule<T>::push_back(ContourOperator<T>* op)
{
    // A null is handed back without being appended, so it takes no position and shifts no property
    // index.
    if (!TARN_ASSERT_TEXT(op != nullptr, "op != nullptr", "A rule's program holds no null operator"))
        return op;
    operators.push_back(op);
    return op;
}

template <typename T>
void ContourCreationRule<T>::clear()
{
    destroyOperators(operators);
}

template <typename T>
void ContourCreationRule<T>::addProperty(const std::string& name, int index, const std::string& path)
{
    ruleProperties.push_back(ContourRuleProperty(name, index, path));
}

template <typename T>
void ContourCreationRule<T>::addProperty(const std::string& name, const std::string& path)
{
    // The index is fixed at the time of the call: after two pushes it is 1. Call this right after
    // pushing the operator meant, since later pushes do not move it.
    addProperty(name, static_cast<int>(operators.size()) - 1, path);
}

template <typename T>
void ContourCreationRule<T>::addEnableProperty(const std::string& category)
{
    addProperty(category + ".enabled", -1, "enabled");
}

template <typename T>
ContourRuleProperty ContourCreationRule<T>::getProperty(const std::string& name) const
{
    for (const ContourRuleProperty& property : ruleProperties) {
        if (property.name == name)
            return property;
    }
    return {};
}

template <typename T>
bool ContourCreationRule<T>::checkProperty(const ContourRuleProperty& property) const
{
    // Testing for a negative index first keeps -1, the rule itself, from turning into a huge
    // unsigned number and being rejected.
    if (property.index >= 0 && static_cast<std::size_t>(property.index) >= operators.size())
        return false;
    // The qualification is needed: inside the class the plain name finds the member getProperty,
    // which looks up rule properties by name instead of values by path.
    return tarn::getProperty(*this, property.shortPath()).has_value();
}

template <typename T>
bool ContourCreationRule<T>::checkProperties() const
{
    bool all = true;
    for (const ContourRuleProperty& property : ruleProperties) {
        // The loop goes on after a mismatch, so one call logs every property that does not
        // resolve.
        if (checkProperty(property))
            continue;
        log::error("Property mismatch on Rule of {}: {} as {}", typeName(), property.name, property.shortPath());
        all = false;
    }
    return all;
}

template <typename T>
std::string ContourCreationRule<T>::typeName() const
{
    return targetId.typeString() + roleSuffix(targetId.role());
}

template <typename T>
std::string ContourCreationRule<T>::generateKey() const
{
    std::string suffix;
    switch (targetGeneration.addressType) {
    case GenerationAddress<T>::None:
        suffix = "None";
        break;
    case GenerationAddress<T>::Min:
        suffix = "Min";
        break;
    case GenerationAddress<T>::Max:
        suffix = "Max";
        break;
    case GenerationAddress<T>::Value: {
        // Compared before rounding: exactly 0 gives the bare type name, while 0.0004 rounds to 0
        // and gives the suffix "_0".
        if (targetGeneration.generationValue == T(0))
            return typeName();
        // Thousandths, halves away from zero; a value beyond int saturates instead of overflowing.
        const double scaled = std::round(static_cast<double>(targetGeneration.generationValue) * 1000.0);
        // A NaN or infinite value keeps this 0. Finite values become whole thousandths: 0.25 gives
        // "_250" and -1.5 gives "_-1500". Values that round to the same thousandth, such as 1.0001
        // and 1.0004, share a key.
        long long thousandths = 0;
        if (std::isfinite(scaled))
            thousandths = static_cast<long long>(std::clamp(scaled, -2147483648.0, 2147483647.0));
        suffix = std::to_string(static_cast<int>(thousandths));
        break;
    }
    default:
        break;
    }
    return typeName() + "_" + withoutDots(suffix);
}

template <typename T>
std::string ContourCreationRule<T>::generateKey(const std::string& suffix) const
{
    if (targetGeneration.addressType == GenerationAddress<T>::Value && targetGeneration.generationValue == T(0))
        return suffix;
    return typeName() + "_" + withoutDots(suffix);
}

template <typename T>
void ContourCreationRule<T>::completeKey()
{
    if (mKey.empty())
        mKey = generateKey();
}

// The member definitions are visible in this source only, so a rule over another number type needs
// its own instantiation here.
template class ContourCreationRule<float>;

} // namespace tarn::slicer
