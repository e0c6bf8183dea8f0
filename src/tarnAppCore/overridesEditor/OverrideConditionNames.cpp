/*
 * Turns the condition of an override into the short text shown for it. extractConditionName joins
 * with " & " the texts that conditionTexts gathers by walking the condition tree.
 * extractConditionNames looks up the role once for the whole tree and passes it down, so that an
 * area condition deep inside can leave out an area the role already implies. The depth tells a
 * condition standing alone from a member of a composite, and the bindings supply a name where the
 * condition has none. The dictionary may be null, and raw identifiers are shown then.
 */
#include "tarnAppCore/overridesEditor/OverrideConditionNames.h"

#include <limits>

#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerState.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/parameters/DrawingGroup.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/dictionary/BindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/files/AppFileUtils.h"

namespace tarn::app {

namespace {

// A scoped condition always holds; all it does is rank its override among the others, which the
// slicer applies in the order of their scopes, the later one winning. It reads as that rank: with
// the overrides of its scope, or first or last for a scope below or above every named one (a
// stored file may hold any number).
QString scopeText(slicer::ConditionScope scope)
{
    using namespace slicer;
    // The bounds are checked on the number because a scope need not be one of the named
    // enumerators. ConditionScopeMax itself already reads as last.
    const int rank = static_cast<int>(scope);
    if (rank < static_cast<int>(ConditionScope::Always))
        return QStringLiteral("Applied first");
    if (rank >= static_cast<int>(ConditionScope::ConditionScopeMax))
        return QStringLiteral("Applied last");
    const char* overrides = "";
    switch (scope) {
    case ConditionScope::Always: return QStringLiteral("Always evaluated");
    case ConditionScope::Head: overrides = "head"; break;
    case ConditionScope::Layer: overrides = "layer"; break;
    case ConditionScope::Strategy: overrides = "strategy"; break;
    case ConditionScope::MachineComponents: overrides = "machine component"; break;
    case ConditionScope::ObjectIndex: overrides = "object"; break;
    case ConditionScope::Role: overrides = "role"; break;
    case ConditionScope::Area: overrides = "area"; break;
    case ConditionScope::Generation: overrides = "generation"; break;
    case ConditionScope::Binding: overrides = "parameter value"; break;
    // Not reached, as the upper bound check above has returned for it.
    case ConditionScope::ConditionScopeMax: break;
    }
    return QStringLiteral("Applied with the %1 overrides").arg(QLatin1String(overrides));
}

// Six significant digits hide the float's rounding: 0.4f is 0.40000000596 as a double and reads
// "0.4". Trailing zeros are dropped.
QString g6(float value)
{
    return QString::number(static_cast<double>(value), 'g', 6);
}

// Keeps one decimal place even for whole numbers: 2 reads "2.0" and 12.34 reads "12.3".
QString f1(float value)
{
    return QString::number(static_cast<double>(value), 'f', 1);
}

// Compares neighbours only and keeps the order: A, A, B, A becomes A, B, A.
void reduceRuns(DynamicArray<QString>& texts)
{
    DynamicArray<QString> reduced;
    for (const QString& text : texts)
        if (reduced.empty() || reduced.back() != text)
            reduced.push_back(text);
    texts = std::move(reduced);
}

// The role an object condition of the condition names exactly (other than the objects' own
// contours), or empty.
std::string roleOf(const slicer::EventCondition* condition)
{
    std::string role;
    using namespace slicer;
    // Each match overwrites the one before, so with several exact roles the last one visited
    // counts.
    CompositeEventCondition::for_each<ObjectEventCondition>(condition, [&role](const ObjectEventCondition* object) {
        if (object->id.roleOp == AddresserId::Exactly && object->id.id.objectRoleString() != "Contour")
            role = object->id.id.objectRoleString();
    });
    return role;
}

} // namespace

QString OverrideConditionNames::areaTypeText(const std::string& areaType) const
{
    return QString::fromStdString(mDictionary != nullptr ? mDictionary->areaTypeLabel(areaType) : areaType);
}

QString OverrideConditionNames::bindingConditionText(const std::string& path) const
{
    // The condition reads the live parameters ("actParameters.") or the slicer state ("state."):
    // the dictionary knows the parameter by the rest of the path.
    std::string key = path;
    // rfind with position 0 matches only at the start, so "state.a.b" is looked up as "a.b" while
    // a "state." further in stays.
    for (const char* object : {"actParameters.", "state."})
        if (key.rfind(object, 0) == 0)
            key = key.substr(std::string(object).size());
    const SlicerParameterDictionary::Entry entry = mDictionary != nullptr ? mDictionary->find(key) : nullptr;
    // Falls back to the whole path with its object prefix, not to the shortened key.
    if (!entry || entry->viewName.empty())
        return QString::fromStdString(path);
    // A rule's property names its rule ("Raft: On").
    if (key.rfind("contourCreationRules.", 0) == 0 && !entry->category.empty())
        return QString::fromStdString(entry->category + ": " + entry->viewName);
    return QString::fromStdString(entry->viewName);
}

QString OverrideConditionNames::strategyConditionName(const BindingList& bindings) const
{
    using namespace slicer;
    if (bindings.items.empty())
        return QStringLiteral("Base Parameters");
    // Only the first binding decides the name; the ones after it are not looked at.
    const TarnBinding& first = bindings.items.front();
    if (dynamic_cast<const TarnConstValue<DynamicArray<DrawingGroup>>*>(first.source()) != nullptr)
        return QStringLiteral("Drawing Order Manager");
    const auto* target = dynamic_cast<const TarnValue<SlicerParameters<float>>*>(first.target());
    // A rule is recognised by a constant switch written into it; any other kind of source falls
    // through to the base parameters.
    if (target != nullptr && dynamic_cast<const TarnConstValue<bool>*>(first.source()) != nullptr) {
        const std::string path = target->path();
        static const std::string prefix = "contourCreationRules";
        if (path.rfind(prefix, 0) == 0) {
            // 21 is the 20 characters of the prefix plus the dot.
            // "contourCreationRules.Pillar.enabled" leaves "Pillar.enabled", and the cut at the
            // next dot gives "Pillar". Without a further dot the whole rest is the rule, and a
            // path that ends with the prefix gives an empty one.
            const std::string rest = path.size() > 21 ? path.substr(21) : std::string();
            const std::string rule = rest.substr(0, rest.find('.'));
            // The rule's label ("Pillars" for "Pillar"), where the dictionary has one.
            const SlicerParameterDictionary::Entry entry =
                mDictionary != nullptr ? mDictionary->find(prefix + "." + rule) : nullptr;
            return QString::fromStdString(entry && !entry->viewName.empty() ? entry->viewName : rule);
        }
    }
    return QStringLiteral("Base Parameters");
}

DynamicArray<QString> OverrideConditionNames::extractConditionNames(const slicer::EventCondition* condition,
                                                                    const BindingList& bindings, int depth) const
{
    // The role has to be taken from the whole condition here, because the recursive calls see one
    // member at a time and would miss a role named by a sibling.
    return conditionTexts(condition, bindings, depth, roleOf(condition));
}

DynamicArray<QString> OverrideConditionNames::conditionTexts(const slicer::EventCondition* condition,
                                                             const BindingList& bindings, int depth,
                                                             const std::string& role) const
{
    using namespace slicer;
    DynamicArray<QString> texts;
    if (condition == nullptr) {
        texts.push_back(QStringLiteral("Undetermined"));
    } else if (const auto* composite = dynamic_cast<const CompositeEventCondition*>(condition)) {
        // The members' texts are strung together in their order. The logical operator plays no
        // part, so an And and an Or of the same members read alike.
        for (const auto& member : composite->container())
            for (const QString& text : conditionTexts(member.get(), bindings, depth + 1, role))
                texts.push_back(text);
    } else if (dynamic_cast<const TrueCondition*>(condition) != nullptr) {
        texts.push_back(QStringLiteral("Always evaluated"));
    } else if (const auto* area = dynamic_cast<const AreaEventCondition*>(condition)) {
        // An area condition without area types has no name of its own; the areas of the role's
        // own kind go without saying.
        if (!area->areaTypes.empty() && area->areaTypes.front() != role)
            texts.push_back(areaTypeText(area->areaTypes.front()));
    } else if (const auto* object = dynamic_cast<const ObjectEventCondition*>(condition)) {
        // An exact "Contour" role counts as no role, just as in roleOf, so such a condition may
        // still be named by its strategy below.
        if (object->id.roleOp == AddresserId::Exactly && object->id.id.objectRoleString() != "Contour") {
            // The rule the override sets, else the role itself.
            const bool named = !bindings.items.empty() && bindings.items.front().target() != nullptr &&
                               updateCategoryNameFromBinding(bindings.items.front().target()->path(), texts);
            // A false result means that nothing was appended, so the role's label is the only text
            // this condition adds.
            if (!named)
                texts.push_back(areaTypeText(object->id.id.objectRoleString()));
        } else if (object->id.strategyOp == AddresserId::Exactly && depth == 0) {
            // Only a strategy condition that is the whole condition gets a name from the bindings.
            // Inside a composite it adds nothing and leaves the text to the other members.
            texts.push_back(strategyConditionName(bindings));
        }
    } else if (const auto* layer = dynamic_cast<const LayerIndexEventCondition*>(condition)) {
        texts.push_back(addOrdinal(layer->layerIndex) + QStringLiteral(" layer"));
    } else if (const auto* range = dynamic_cast<const LayerIndexRangeEventCondition*>(condition)) {
        texts.push_back(addOrdinal(range->minLayerIndex) + QStringLiteral(" to ") + addOrdinal(range->maxLayerIndex)
                        + QStringLiteral(" layers"));
    } else if (const auto* thickness = dynamic_cast<const AreaThicknessCondition<float>*>(condition)) {
        const float m = thickness->range.min;
        const float M = thickness->range.max;
        // A lower end of 0 or an upper end of the largest float counts as open and is left out: 0
        // to 0.8 reads "Thickness under 0.8 mm", and 0.8 up to the largest float "Thickness above
        // 0.8 mm".
        if (m == 0.0f)
            texts.push_back(QStringLiteral("Thickness under ") + g6(M) + QStringLiteral(" mm"));
        else if (M == std::numeric_limits<float>::max())
            texts.push_back(QStringLiteral("Thickness above ") + g6(m) + QStringLiteral(" mm"));
        else
            texts.push_back(QStringLiteral("Thickness between ") + g6(m) + QStringLiteral(" mm and ") + g6(M)
                            + QStringLiteral(" mm"));
    } else if (const auto* heights = dynamic_cast<const LayerEventRangeCondition<float>*>(condition)) {
        const float a = heights->range.bottom;
        const float b = heights->range.top;
        // The open lower end is the lowest float here, not 0 as for the thickness, so 0 to 5 reads
        // "Layer from 0.0 mm to 5.0 mm".
        if (a == std::numeric_limits<float>::lowest())
            texts.push_back(QStringLiteral("Layer below ") + f1(b) + QStringLiteral(" mm"));
        else if (b == std::numeric_limits<float>::max())
            texts.push_back(QStringLiteral("Layer above ") + f1(a) + QStringLiteral(" mm"));
        else
            texts.push_back(QStringLiteral("Layer from ") + f1(a) + QStringLiteral(" mm to ") + f1(b)
                            + QStringLiteral(" mm"));
    } else if (const auto* height = dynamic_cast<const LayerEventCondition<float>*>(condition)) {
        // The layer that contains the height: the first one for the bed's height.
        if (height->layerHeight == 0.0f)
            texts.push_back(QStringLiteral("First layer"));
        else
            texts.push_back(QStringLiteral("Layer at ") + f1(height->layerHeight) + QStringLiteral(" mm"));
    } else if (const auto* binding = dynamic_cast<const BindingCondition*>(condition)) {
        texts.push_back(bindingConditionText(binding->path));
    } else if (const auto* mode = dynamic_cast<const PrintingModeEventCondition*>(condition)) {
        texts.push_back(QStringLiteral("Printing Mode: \"") + QString::fromStdString(mode->printingMode)
                        + QStringLiteral("\""));
    } else if (const auto* scoped = dynamic_cast<const ScopedCondition*>(condition)) {
        texts.push_back(scopeText(scoped->scope()));
    } else {
        // Any kind of condition not handled above ends here, so a new kind needs a branch of its
        // own to get a text.
        texts.push_back(QStringLiteral("Undetermined"));
    }
    // Runs at every level, so two neighbouring members of a composite that give the same text show
    // it once.
    reduceRuns(texts);
    return texts;
}

QString OverrideConditionNames::extractConditionName(const slicer::SlicerParamsOverride& override) const
{
    // "First layer" and "Applied last" become "First layer & Applied last". A condition that
    // yields no text, such as a lone area condition without types, gives an empty string.
    QString joined;
    for (const QString& text : extractConditionNames(override.condition(), override.bindings(), 0)) {
        if (!joined.isEmpty())
            joined += QStringLiteral(" & ");
        joined += text;
    }
    return joined;
}

bool OverrideConditionNames::updateCategoryNameFromBinding(const std::string& path, DynamicArray<QString>& names) const
{
    // The rules may stand anywhere in the path here, not just at its start, and the path is looked
    // up whole.
    if (mDictionary == nullptr || path.find("contourCreationRules") == std::string::npos)
        return false;
    const SlicerParameterDictionary::Entry entry = mDictionary->find(path);
    if (!entry)
        return false;
    // Appends the entry's category, not its view name. The result is true exactly when a text was
    // appended, which conditionTexts relies on to choose its fallback.
    names.push_back(QString::fromStdString(entry->category));
    return true;
}

std::string OverrideConditionNames::extractAreaTypeName(const slicer::EventCondition* condition)
{
    using namespace slicer;
    // Both casts give null for a null condition, which therefore ends in the empty string.
    if (const auto* composite = dynamic_cast<const CompositeEventCondition*>(condition)) {
        // The names are joined without a separator, so members with areas A and B give "AB". Of
        // each area condition only the first type is taken.
        std::string names;
        for (const auto& member : composite->container())
            names += extractAreaTypeName(member.get());
        return names;
    }
    if (const auto* area = dynamic_cast<const AreaEventCondition*>(condition))
        return area->areaTypes.empty() ? std::string() : area->areaTypes.front();
    return {};
}

void OverrideConditionNames::updateStrategyName(const slicer::EventCondition* condition, std::string& strategy)
{
    using namespace slicer;
    // Without an exact strategy the caller's string stays untouched, so its initial value serves
    // as the default. With several, the last one visited wins.
    CompositeEventCondition::for_each<ObjectEventCondition>(condition, [&](const ObjectEventCondition* object) {
        if (object->id.strategyOp == AddresserId::Exactly)
            strategy = object->id.id.strategyString();
    });
}

} // namespace tarn::app
