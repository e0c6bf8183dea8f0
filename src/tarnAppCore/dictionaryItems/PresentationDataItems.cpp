/*
 * Turns a parameter's presentation data into a property item in two steps that can also run apart.
 * createPresentationItem picks the item class from the run-time type of the data and, for numbers
 * and enums, from the type its default value holds; setPresentationData copies the names, binding
 * target, default and limits onto an item that exists already. Both rely on the same helpers, with
 * setTargetPresentation as the common part for entries that stand for a parameter. The binding set
 * here is a placeholder, so a caller binds the real object last.
 */
#include "tarnAppCore/dictionaryItems/PresentationDataItems.h"

#include <stdexcept>
#include <typeinfo>

#include <QString>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/log.h"
#include "geometry/Direction2.h"
#include "reflection/ScalarRange.h"
#include "reflection/TarnValue.h"
#include "reflection/TypeName.h"
#include "tarnAppCore/dictionary/BindingPresentationDataGroup.h"
#include "tarnAppCore/dictionary/BoolBindingPresentationData.h"
#include "tarnAppCore/dictionary/DictionaryEnumTypes.h"
#include "tarnAppCore/dictionary/DictionaryLog.h"
#include "tarnAppCore/dictionary/EnumBindingPresentationData.h"
#include "tarnAppCore/dictionary/NodeBindingPresentationData.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/dictionary/StringBindingPresentationData.h"
#include "tarnAppCore/dictionary/TableBindingPresentationData.h"
#include "tarnAppCore/dictionary/TreeBindingPresentationData.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/DrawingOrderPropertyItem.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/propertyItems/QVariantHelper.h"
#include "tarnAppCore/propertyItems/RaftEditorPropertyItem.h"
#include "tarnAppCore/propertyItems/ScalarRangePropertyItem.h"
#include "tarnAppCore/propertyItems/TextPropertyItem.h"
#include "tarnAppCore/propertyItems/Vector2PropertyItem.h"
#include "tarnAppCore/propertyItems/Vector3PropertyItem.h"

namespace tarn::app {

namespace {

// Empty for an entry without an object; its item then gets an empty name.
std::string locatorPath(const BindingPresentationData& data)
{
    return data.object ? data.object->path() : std::string();
}

// Category, name, view name and tool tip.
void setNames(const BindingPresentationData& data, PropertyItem& item)
{
    item.setCategory(QString::fromStdString(data.category));
    item.setName(QString::fromStdString(locatorPath(data)));
    item.setViewName(QString::fromStdString(data.viewName));
    item.setToolTip(QString::fromStdString(data.toolTip));
}

void setTargetPresentation(const TargetBindingPresentationData& data, PropertyItem& item)
{
    setNames(data, item);
    // A path value that names the parameter but reads no object yet; the callers that bind the item
    // to a real object replace it.
    item.valueBinding().setTarget(TarnValue<TarnValueBase*>(nullptr, locatorPath(data)));
    // Without a default in the entry, the item keeps the one it has.
    if (data.defaultValue)
        item.setDefaultTarnValue(*data.defaultValue);
}

// A limit the entry lacks is skipped, not cleared, so an item that is set up a second time keeps
// the earlier one. The steps and the unit are overwritten each time.
template <typename Item>
void setNumericLimits(const NumericBindingPresentationData& data, Item& item, bool decimals)
{
    if (data.minValue)
        item.setMinTarnValue(*data.minValue);
    if (data.maxValue)
        item.setMaxTarnValue(*data.maxValue);
    if (data.minWarningValue)
        item.setMinWarningTarnValue(*data.minWarningValue);
    if (data.maxWarningValue)
        item.setMaxWarningTarnValue(*data.maxWarningValue);
    item.setStepSmall(static_cast<double>(data.stepSmall));
    item.setStepLarge(static_cast<double>(data.stepLarge));
    item.setParameterUnit(data.parameterUnit);
    // There is no call for the other case, so an item inverted before stays inverted.
    if (data.inverted)
        item.setInverted(-1.0);
    // This is a plain if and not if constexpr, so every Item type needs setDecimalPlaces to
    // compile, the integer item included.
    if (decimals)
        item.setDecimalPlaces(data.decimalPlaces);
}

void setNumericPresentation(const NumericBindingPresentationData& data, PropertyItem& item)
{
    setTargetPresentation(data, item);
    // The limits are set on the concrete item type, which is found by cast. An item of none of
    // these five types gets just the names, target and default.
    if (auto* integer = dynamic_cast<IntPropertyItem*>(&item))
        setNumericLimits(data, *integer, false);
    else if (auto* decimal = dynamic_cast<DecimalPropertyItem*>(&item))
        setNumericLimits(data, *decimal, true);
    else if (auto* pair = dynamic_cast<Vector2PropertyItem*>(&item))
        setNumericLimits(data, *pair, true);
    else if (auto* range = dynamic_cast<ScalarRangePropertyItem*>(&item))
        setNumericLimits(data, *range, true);
    else if (auto* triple = dynamic_cast<Vector3PropertyItem*>(&item))
        setNumericLimits(data, *triple, true);
}

PropertyItem* createNumericItem(NumericBindingPresentationData& data)
{
    // Without decimals a fractional step could not be shown: 0 places with a small step of 0.1
    // becomes a small step of 1 and a large step of 5, whatever the large step was. The change is
    // written into the entry itself, so whoever reads that entry later sees the new steps.
    if (data.decimalPlaces == 0 && data.stepSmall < 1.0f) {
        data.stepSmall = 1.0f;
        data.stepLarge = 5.0f;
    }
    // The type of the default decides the item class, so an entry without one gets no item.
    if (!data.defaultValue)
        return nullptr;
    const heterogenous_value value = data.defaultValue->value();
    PropertyItem* item = nullptr;
    if (value.holds<int>())
        item = new IntPropertyItem(nullptr);
    else if (value.holds<float>())
        item = new DecimalPropertyItem(nullptr);
    else if (value.holds<glm::vec2>() || value.holds<Direction2T<float>>())
        item = new Vector2PropertyItem(nullptr);
    else if (value.holds<glm::vec3>())
        item = new Vector3PropertyItem(nullptr);
    else if (value.holds<ScalarRange<float>>())
        item = new ScalarRangePropertyItem(nullptr);
    else
        return nullptr;
    const QVariant converted = QVariantHelper::toVariant(value);
    item->setDefaultValue(converted);
    // The item starts out at its default; createPropertyItem later refreshes it from the real
    // object.
    item->setValue(QVariantHelper::toVariant(data.defaultValue->value()));
    setNumericPresentation(data, *item);
    return item;
}

// The choice list of a head or area-type entry onto a choices item (std::bad_cast for another).
void setIntegerChoices(const EnumBindingPresentationData& data, PropertyItem& item)
{
    setTargetPresentation(data, item);
    auto& choices = dynamic_cast<ChoicesPropertyItem&>(item);
    choices.setEnumData(data.type == slicer::SlicerParameterType::Head ? data.headChoices() : data.areaTypeChoices());
}

PropertyItem* createEnumItem(EnumBindingPresentationData& data)
{
    // Without a default this value is empty, matches no type below and ends in the exception.
    const heterogenous_value value = data.defaultValue ? data.defaultValue->value() : heterogenous_value();
    // An integer default means a list the entry builds itself, for heads or area types, and not a
    // C++ enumeration.
    if (value.holds<int>()) {
        auto* item = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false);
        if (data.type == slicer::SlicerParameterType::Head || data.type == slicer::SlicerParameterType::AreaType)
            setIntegerChoices(data, *item);
        else
            dictionaryLog::warn("Only areaType and Head can be integer");
        return item;
    }
    auto* item = new EnumChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly);
    bool handled = false;
    try {
        // The lambda returns true only for the enumeration the default really holds, so handled
        // stays false when none of the visited types fits.
        handled = DictionaryEnums::visitUntil([&]<typename E>() {
            const E* held = value.get<E>();
            if (held == nullptr)
                return false;
            item->initBindingSource<E>(*held);
            // The dictionary's choices, with their labels, in place of the enumerators' names.
            item->setEnumData(data.createEnumData<E>());
            // The choices have to be in place first, because the starting choice is looked up
            // among them by the enumerator's integer value: an enumerator of value 2 selects the
            // list item of value 2.
            item->setValue(item->enumListModel()->itemByValue(static_cast<int>(*held)));
            return true;
        });
    } catch (...) {
        // The item has no parent, so nothing else would free it when the visit throws.
        delete item;
        throw;
    }
    if (!handled) {
        delete item;
        dictionaryLog::warn("Unhandled in createPropertyItem: {}",
                            value.has_value() ? demangle(value.type().name()) : std::string("no value"));
        throw std::runtime_error("Unhandled enum type.");
    }
    setTargetPresentation(data, *item);
    return item;
}

} // namespace

PropertyItem* createPresentationItem(BindingPresentationData& data, const SlicerParameterDictionary* labels)
{
    // typeid compares the exact class, so a class derived from one of these three kinds would pass
    // on to the casts below.
    const std::type_info& kind = typeid(data);
    if (kind == typeid(TreeBindingPresentationData)) {
        auto* order = new DrawingOrderPropertyItem(nullptr);
        if (labels != nullptr)
            order->drawingOrderTreeViewModel()->setAreaTypeLabels(labels->areaTypeLabels());
        // Returned without a call to setPresentationData, as is the raft editor below;
        // createPropertyItem makes that call for both.
        return order;
    }
    if (kind == typeid(TableBindingPresentationData))
        return new RaftEditorPropertyItem(nullptr);
    // A node has no editor of its own; asking for one is logged as an error and gives null.
    if (kind == typeid(NodeBindingPresentationData)) {
        log::error("NodeBindingPresentationData PropertyItem not created: {}", locatorPath(data));
        return nullptr;
    }
    if (auto* numeric = dynamic_cast<NumericBindingPresentationData*>(&data))
        return createNumericItem(*numeric);
    if (auto* choices = dynamic_cast<EnumBindingPresentationData*>(&data))
        return createEnumItem(*choices);
    if (dynamic_cast<BoolBindingPresentationData*>(&data) != nullptr) {
        auto* item = new BoolPropertyItem(nullptr);
        setPresentationData(data, *item);
        return item;
    }
    if (auto* text = dynamic_cast<StringBindingPresentationData*>(&data)) {
        PropertyItem* item = text->editable ? static_cast<PropertyItem*>(new EditableTextPropertyItem(nullptr))
                                            : new TextPropertyItem(nullptr);
        setPresentationData(data, *item);
        return item;
    }
    if (dynamic_cast<BindingPresentationDataGroup*>(&data) != nullptr) {
        auto* item = new CategoryPropertyItem(nullptr);
        setPresentationData(data, *item);
        return item;
    }
    // Must stay behind the specific kinds: numeric, enum and string entries are target entries too
    // and would end here without an item.
    if (dynamic_cast<TargetBindingPresentationData*>(&data) != nullptr) {
        log::error("Typeless TargetBindingPresentationData PropertyItem not created: {}", locatorPath(data));
        return nullptr;
    }
    return nullptr;
}

// The tests run from specific to general and the first match wins. With the target branch in
// front, numeric entries would lose their limits, integer enums their choices and texts their line
// mode.
void setPresentationData(const BindingPresentationData& data, PropertyItem& item)
{
    if (const auto* numeric = dynamic_cast<const NumericBindingPresentationData*>(&data)) {
        setNumericPresentation(*numeric, item);
    } else if (const auto* choices = dynamic_cast<const EnumBindingPresentationData*>(&data)) {
        // The same split as in createEnumItem. An entry of a real enumeration got its list when
        // the item was created, so only the common part is set for it here.
        const bool integer = choices->defaultValue && choices->defaultValue->value().holds<int>() &&
                             (choices->type == slicer::SlicerParameterType::Head ||
                              choices->type == slicer::SlicerParameterType::AreaType);
        if (integer)
            setIntegerChoices(*choices, item);
        else
            setTargetPresentation(*choices, item);
    } else if (const auto* text = dynamic_cast<const StringBindingPresentationData*>(&data)) {
        setTargetPresentation(*text, item);
        if (auto* editable = dynamic_cast<EditableTextPropertyItem*>(&item))
            editable->setMultiline(text->multiLine);
    } else if (const auto* target = dynamic_cast<const TargetBindingPresentationData*>(&data)) {
        setTargetPresentation(*target, item);
    } else if (dynamic_cast<const BindingPresentationDataGroup*>(&data) != nullptr) {
        // A group stands for no parameter, so it gets names but no binding target or default.
        setNames(data, item);
    } else {
        dictionaryLog::warn("Pure BindingPresentationData cannot set up PropertyItem");
    }
}

} // namespace tarn::app
