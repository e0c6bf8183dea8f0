/*
 * Maintains one panel of editable property items for each easy and each smart strategy, and binds
 * those items directly to the values stored in the setting's two maps. discoverStrategies builds
 * all panels for a setting; after that the registry's signals add, remove or rebuild single
 * panels. The items hold addresses inside the map's values, so a panel has to be deleted before
 * its values are erased or moved. Edits travel from an item's valueChanged to its container, while
 * views get the items as lists of QObject pointers looked up by strategy name.
 */
#include "tarnAppCore/qmlModels/SlicerModeHandler.h"

#include <algorithm>

#include <QVector2D>

#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalSliderPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/propertyItems/ScalarRangeSliderPropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"
#include "tarnAppCore/qmlModels/SlicerModeItemsContainer.h"
#include "tarnAppCore/qmlModels/WikiResourceProvider.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/strategies/StrategyValueLimits.h"

namespace tarn::app {

namespace {

// Brings limits kept as fractions to the percent scale of the sliders: a limit of 0.5 becomes 50.
constexpr float Percent = 100.0f;

// Returns the item with its concrete type, so callers can go on with setters the base class lacks.
template <typename Item>
Item* named(Item* item, const char* name, const char* viewName, const QString& toolTip)
{
    item->setName(QString::fromLatin1(name));
    item->setViewName(QString::fromLatin1(viewName));
    item->setToolTip(toolTip);
    return item;
}

// A slider over a range of two percentages.
ScalarRangeSliderPropertyItem* percentRange(const char* name, const char* viewName, const QString& toolTip,
                                            float low, float high, const ScalarRange<float>& defaults,
                                            const ScalarRange<float>& current)
{
    auto* item = named(new ScalarRangeSliderPropertyItem(nullptr), name, viewName, toolTip);
    item->initBindingSource();
    // A range is passed as a vector with the low end in x and the high end in y. Both components
    // get the same bound, so either end may travel the full width.
    item->setMinValue(QVariant(QVector2D(low, low)));
    item->setMaxValue(QVariant(QVector2D(high, high)));
    item->setStepSmall(1.0);
    item->setDecimalPlaces(0);
    item->setParameterUnit(slicer::SlicerParameterUnit::percent);
    item->setDefaultValue(QVariant(QVector2D(defaults.min, defaults.max)));
    item->setValue(QVariant(QVector2D(current.min, current.max)));
    return item;
}

// Decimal places and unit are left to the caller, because the smart sliders set neither.
DecimalSliderPropertyItem* slider(const char* name, const char* viewName, const QString& toolTip, float low,
                                  float high, double step, float defaultValue, float value)
{
    auto* item = named(new DecimalSliderPropertyItem(nullptr), name, viewName, toolTip);
    item->initBindingSource();
    item->setMinValue(QVariant(low));
    item->setMaxValue(QVariant(high));
    item->setStepSmall(step);
    item->setDefaultValue(QVariant(defaultValue));
    item->setValue(QVariant(value));
    return item;
}

BoolPropertyItem* toggle(const char* name, const char* viewName, const char* toolTip, bool defaultValue, bool value)
{
    auto* item = named(new BoolPropertyItem(nullptr), name, viewName, QString::fromLatin1(toolTip));
    item->initBindingSource();
    item->setDefaultValue(QVariant(defaultValue));
    item->setValue(QVariant(value));
    return item;
}

SlicerModeItemsContainer* findByName(const DynamicArray<SlicerModeItemsContainer*>& list, const std::string& name)
{
    // A linear search is enough, and a name occurs once per list: panels are built from map keys,
    // and later additions check for an existing panel first.
    for (SlicerModeItemsContainer* container : list)
        if (container->strategyName() == name)
            return container;
    return nullptr;
}

// Deletes the panel of that name; false when there is none.
bool removeByName(DynamicArray<SlicerModeItemsContainer*>& list, const std::string& name)
{
    auto found = std::find_if(list.begin(), list.end(),
                              [&](const SlicerModeItemsContainer* container) { return container->strategyName() == name; });
    if (found == list.end())
        return false;
    // The container is deleted while the iterator still points at its slot; erase then only drops
    // the dangling pointer.
    delete *found;
    list.erase(found);
    return true;
}

// Moves the stored values of a renamed strategy; a taken new name keeps its own values.
template <typename Map>
void renameValues(Map& map, const std::string& oldName, const std::string& newName)
{
    auto found = map.find(oldName);
    if (found == map.end())
        return;
    // Copied out first, because the erase destroys the stored values.
    auto values = found->second;
    map.erase(found);
    // emplace does not overwrite: if the new name already has values, the copy is discarded.
    map.emplace(newName, values);
}

} // namespace

// Only the registry is connected here. Panels first appear with discoverStrategies or with an
// added strategy, and the setting is held as a pointer because discoverStrategies can replace it.
SlicerModeHandler::SlicerModeHandler(QObject* parent, SlicerSettingParams& setting, SequenceIdHandler& registry)
    : QObject(parent), mSetting(&setting), mRegistry(registry)
{
    mRegistry.strategyAdded.connect<&SlicerModeHandler::onStrategyAdded>(this);
    mRegistry.strategyRemoved.connect<&SlicerModeHandler::onStrategyRemoved>(this);
    mRegistry.strategyRenamed.connect<&SlicerModeHandler::onStrategyRenamed>(this);
    mRegistry.currentStrategyChanged.connect<&SlicerModeHandler::onCurrentStrategyChanged>(this);
    mRegistry.strategiesChanged.connect<&SlicerModeHandler::onStrategiesChanged>(this);
}

QString SlicerModeHandler::currentStrategy() const
{
    return QString::fromStdString(mRegistry.currentStrategy());
}

int SlicerModeHandler::currentStrategyType() const
{
    const SequenceId::Entry* entry = mRegistry.strategyByName(mRegistry.currentStrategy());
    // -1 stands for a current name that the registry does not know.
    return entry != nullptr ? static_cast<int>(entry->strategyType) : -1;
}

SlicerModeHandler::~SlicerModeHandler()
{
    // Disconnected before the panels go, so no registry signal can reach a handler whose lists are
    // being torn down.
    mRegistry.strategyAdded.disconnect<&SlicerModeHandler::onStrategyAdded>(this);
    mRegistry.strategyRemoved.disconnect<&SlicerModeHandler::onStrategyRemoved>(this);
    mRegistry.strategyRenamed.disconnect<&SlicerModeHandler::onStrategyRenamed>(this);
    mRegistry.currentStrategyChanged.disconnect<&SlicerModeHandler::onCurrentStrategyChanged>(this);
    mRegistry.strategiesChanged.disconnect<&SlicerModeHandler::onStrategiesChanged>(this);
    destroyItems();
}

QVariantList SlicerModeHandler::itemsList(const SlicerModeItemsContainer* container)
{
    QVariantList list;
    // An unknown strategy name arrives here as a null container and gives an empty list.
    if (container == nullptr)
        return list;
    for (PropertyItem* item : container->items())
        list.append(QVariant::fromValue(static_cast<QObject*>(item)));
    return list;
}

QVariantList SlicerModeHandler::easyItemsList(const QVariant& strategyName) const
{
    return itemsList(easyItems(strategyName.toString().toStdString()));
}

QVariantList SlicerModeHandler::smartItemsList(const QVariant& strategyName) const
{
    return itemsList(smartItems(strategyName.toString().toStdString()));
}

void SlicerModeHandler::discoverStrategies(SlicerSettingParams& setting)
{
    // The old panels are bound into the previous setting's values, so they go before the pointer
    // is switched. The new setting has to outlive the panels built below.
    destroyItems();
    mSetting = &setting;
    // The factory easy and smart strategies always have their panels: a setting that stores no
    // values for them gets the defaults.
    setting.easyParamsMap.try_emplace(SequenceIdHandler::DefaultStrategy);
    // try_emplace leaves values that are already stored untouched.
    setting.smartParamsMap.try_emplace("Smart");
    // Iterates by reference on purpose: each panel keeps the addresses of these values, so a copy
    // would leave the bindings dangling.
    for (auto& [name, values] : setting.easyParamsMap)
        mEasyItems.push_back(createEasyItemsContainer(values, name));
    for (auto& [name, values] : setting.smartParamsMap)
        mSmartItems.push_back(createSmartItemsContainer(values, name));
    // Emitted once both lists are complete, so a listener never reads a half-built set.
    Q_EMIT easyItemsChanged();
    Q_EMIT smartItemsChanged();
}

SlicerModeItemsContainer* SlicerModeHandler::easyItems(const std::string& name) const
{
    return findByName(mEasyItems, name);
}

SlicerModeItemsContainer* SlicerModeHandler::smartItems(const std::string& name) const
{
    return findByName(mSmartItems, name);
}

PropertyItem* SlicerModeHandler::getProperty(const SlicerModeItemsContainer* container, const std::string& name)
{
    // Accepts null, so the result of a panel lookup can be passed in unchecked.
    return container != nullptr ? container->getProperty(name) : nullptr;
}

PropertyItem* SlicerModeHandler::getProperty(const DynamicArray<PropertyItem*>& items, const std::string& name)
{
    const QString wanted = QString::fromStdString(name);
    // The first item with the name wins; without a match the result is null.
    for (PropertyItem* item : items)
        if (item->name() == wanted)
            return item;
    return nullptr;
}

// Builds the items without binding them. The defaults become each item's default value, the
// current settings its starting value. The item names are the keys by which
// createEasyItemsContainer finds them again, so a rename has to be made in both places.
DynamicArray<PropertyItem*> SlicerModeHandler::createEasyParameterItems(const EasySettingParams& defaults,
                                                                        const EasySettingParams& current)
{
    DynamicArray<PropertyItem*> items;
    const QString layerTip = QString::fromStdString(WikiResourceProvider::instance().getTooltipById(
        "demo_id.layer.thickness.range", WikiResourceProvider::EmptyStyle));
    // Only the limits are scaled here; the stored ranges go in as they are, already in percent.
    items.push_back(percentRange("LayerThicknessRange", "Layer thickness range", layerTip,
                                 StrategyLimits::MinLayerFactor * Percent, StrategyLimits::MaxLayerFactor * Percent,
                                 defaults.layerThickness, current.layerThickness));
    auto* wall = slider("WallThickness", "Wall thickness", QStringLiteral("Wall thickness"),
                        StrategyLimits::MinWallThickness, StrategyLimits::MaxWallThickness, 0.05,
                        defaults.wallThickness, current.wallThickness);
    // Two decimals are needed to show the step of 0.05.
    wall->setDecimalPlaces(2);
    wall->setParameterUnit(slicer::SlicerParameterUnit::mm);
    items.push_back(wall);
    items.push_back(percentRange("InfillDensity", "Infill density", QStringLiteral("Infill density"),
                                 StrategyLimits::MinInfill * Percent, StrategyLimits::MaxInfill * Percent,
                                 defaults.infillDensity, current.infillDensity));
    auto* speed = slider("Speed", "Speed", QStringLiteral("Speed"), StrategyLimits::MinSpeedFactor * Percent,
                         StrategyLimits::MaxSpeedFactor * Percent, 1.0, defaults.speed, current.speed);
    speed->setDecimalPlaces(0);
    speed->setParameterUnit(slicer::SlicerParameterUnit::percent);
    items.push_back(speed);
    auto* adhesion = named(new EnumChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly), "Adhesion",
                           "Adhesion", QStringLiteral("Select adhesion type"));
    adhesion->initBindingSource<slicer::AdhesionType>(defaults.adhesion);
    // Selects by the enum's value and not by its position in the list.
    adhesion->setCurrentIndexByValue(static_cast<int>(current.adhesion));
    items.push_back(adhesion);
    items.push_back(toggle("Ironing", "Ironing", "Ironing of the horizontal surfaces", defaults.ironing, current.ironing));
    items.push_back(toggle("Vase", "Spiral vase mode",
                           "Special printing mode where only the outmost contour of the object will be printed using "
                           "a spiraling motion with constant Z movement",
                           defaults.vase, current.vase));
    return items;
}

// Each smart slider balances two goals: the view name shows one and the value text the other.
// Names here must match those bound in createSmartItemsContainer.
DynamicArray<PropertyItem*> SlicerModeHandler::createSmartParameterItems(const SmartSettingParams& defaults,
                                                                         const SmartSettingParams& current)
{
    DynamicArray<PropertyItem*> items;
    auto* quality = slider("SpeedQuality", "Speed", QStringLiteral("Speed - Quality"), StrategyLimits::MinSmart,
                           StrategyLimits::MaxSmart, 0.1, defaults.quality, current.quality);
    quality->setValueText(QStringLiteral("Quality"));
    items.push_back(quality);
    auto* strength = slider("EconomyStrength", "Economy", QStringLiteral("Economy - Strength"),
                            StrategyLimits::MinSmart, StrategyLimits::MaxSmart, 0.1, defaults.strength,
                            current.strength);
    strength->setValueText(QStringLiteral("Strength"));
    items.push_back(strength);
    return items;
}

PropertyItem* SlicerModeHandler::createSupportProperty(const std::string& name, bool defaultValue, bool value)
{
    // toggle takes its name as a plain character pointer, so it gets a blank one that is replaced
    // right after.
    PropertyItem* item = toggle("", "Generate support", "Automatically generates support before slicing",
                                defaultValue, value);
    item->setName(QString::fromStdString(name));
    return item;
}

// The button has no setting behind it. The containers connect its valueChanged to onReset, while
// the other items report an edit.
PropertyItem* SlicerModeHandler::createResetButton(const std::string& name)
{
    auto* item = new ActionPropertyItem(nullptr);
    item->setName(QString::fromStdString(name));
    item->setViewName(QStringLiteral("Reset"));
    item->setToolTip(QStringLiteral("Revert settings to the default values"));
    return item;
}

// The values must stay at their address for as long as the container lives, because the items are
// bound to the fields. The steps run in a fixed order: create, bind, update the binding sources,
// connect, then run the change handler once.
SlicerModeItemsContainer* SlicerModeHandler::createEasyItemsContainer(EasySettingParams& values, const std::string& name)
{
    auto* container = new SlicerModeItemsContainer(*this, name);
    const EasySettingParams defaults;
    for (PropertyItem* item : createEasyParameterItems(defaults, values))
        container->append(item);
    container->append(createSupportProperty("Support", defaults.support, values.support));
    container->append(new VerticalSpacerPropertyItem(nullptr, true, 24));
    container->append(createResetButton("Reset"));

    // Generic over the field type, as the fields differ in type. The lookup result is used
    // directly, so every name below must be that of an item appended above.
    const auto bind = [&](const char* item, auto* field) {
        container->getProperty(item)->valueBinding().setTarget(field, std::string());
    };
    bind("LayerThicknessRange", &values.layerThickness);
    bind("WallThickness", &values.wallThickness);
    bind("InfillDensity", &values.infillDensity);
    bind("Speed", &values.speed);
    bind("Adhesion", &values.adhesion);
    bind("Ironing", &values.ironing);
    bind("Vase", &values.vase);
    bind("Support", &values.support);
    // Runs when all targets are set but before any signal is connected, so whatever it changes in
    // the items does not count as a user's edit.
    PropertyItemListModel::updateBindingSources(container->items());

    // The reset button goes to onReset and value items to the change handler; the spacer has
    // nothing to report and stays unconnected.
    for (PropertyItem* item : container->items()) {
        if (item->type() == PropertyItemType::Action)
            QObject::connect(item, &PropertyItem::valueChanged, container, &SlicerModeItemsContainer::onReset);
        else if (item->type() != PropertyItemType::VerticalSpacer)
            QObject::connect(item, &PropertyItem::valueChanged, container, &SlicerModeItemsContainer::onEasyChanged);
    }
    // No change has been reported yet, so the handler is run once by hand for the starting values.
    container->onEasyChanged({});
    return container;
}

// Follows the same order and the same lifetime rule as the easy panel, with two sliders and the
// support toggle as the bound items.
SlicerModeItemsContainer* SlicerModeHandler::createSmartItemsContainer(SmartSettingParams& values,
                                                                       const std::string& name)
{
    auto* container = new SlicerModeItemsContainer(*this, name);
    const SmartSettingParams defaults;
    for (PropertyItem* item : createSmartParameterItems(defaults, values))
        container->append(item);
    container->append(createSupportProperty("Support", defaults.support, values.support));
    container->append(new VerticalSpacerPropertyItem(nullptr, true, 24));
    container->append(createResetButton("Reset"));

    // Bound by name like the easy items; a name that matches no appended item would make this a
    // null access.
    container->getProperty("SpeedQuality")->valueBinding().setTarget(&values.quality, std::string());
    container->getProperty("EconomyStrength")->valueBinding().setTarget(&values.strength, std::string());
    container->getProperty("Support")->valueBinding().setTarget(&values.support, std::string());
    PropertyItemListModel::updateBindingSources(container->items());

    for (PropertyItem* item : container->items()) {
        if (item->type() == PropertyItemType::Action)
            QObject::connect(item, &PropertyItem::valueChanged, container, &SlicerModeItemsContainer::onReset);
        else if (item->type() != PropertyItemType::VerticalSpacer)
            QObject::connect(item, &PropertyItem::valueChanged, container, &SlicerModeItemsContainer::onSmartChanged);
    }
    // Brings the new container through its change handler once, as for the easy panel.
    container->onSmartChanged({});
    return container;
}

// Deletes the panels only. The stored values stay in the setting, and no signal is sent, so a
// caller that keeps running has to announce the change itself.
void SlicerModeHandler::destroyItems()
{
    for (SlicerModeItemsContainer* container : mEasyItems)
        delete container;
    for (SlicerModeItemsContainer* container : mSmartItems)
        delete container;
    mEasyItems.clear();
    mSmartItems.clear();
}

// Gives a new strategy its values and its panel. Entries that are neither easy nor smart are
// ignored.
void SlicerModeHandler::onStrategyAdded(SequenceId::Entry entry, const SequenceId::Entry* source)
{
    if (entry.strategyType == SequenceId::StrategyType::Easy) {
        // Checked before the values are touched, so a repeated notice does not reset an existing
        // panel's settings.
        if (easyItems(entry.name) != nullptr)
            return;
        // Null when there is no source or when no easy values are found under its name; the new
        // strategy then starts from the defaults.
        const EasySettingParams* copied = source != nullptr ? mSetting->easyParams(source->name) : nullptr;
        // The reference must be to the map's own element, since the panel is bound to it. Values
        // left under this name without a panel are overwritten by the next line.
        EasySettingParams& values = mSetting->easyParamsMap[entry.name];
        values = copied != nullptr ? *copied : EasySettingParams();
        mEasyItems.push_back(createEasyItemsContainer(values, entry.name));
        Q_EMIT easyItemsChanged();
    } else if (entry.strategyType == SequenceId::StrategyType::Smart) {
        if (smartItems(entry.name) != nullptr)
            return;
        // As above, but the source is looked up among the smart values only.
        const SmartSettingParams* copied = source != nullptr ? mSetting->smartParams(source->name) : nullptr;
        SmartSettingParams& values = mSetting->smartParamsMap[entry.name];
        values = copied != nullptr ? *copied : SmartSettingParams();
        mSmartItems.push_back(createSmartItemsContainer(values, entry.name));
        Q_EMIT smartItemsChanged();
    }
}

void SlicerModeHandler::onStrategyRemoved(SequenceId::Entry entry)
{
    if (entry.strategyType == SequenceId::StrategyType::Easy) {
        // The panel goes first: its items are bound into the values.
        removeByName(mEasyItems, entry.name);
        // Erasing a name that has no values does nothing, and the signal below is sent either way.
        mSetting->easyParamsMap.erase(entry.name);
        Q_EMIT easyItemsChanged();
    } else if (entry.strategyType == SequenceId::StrategyType::Smart) {
        removeByName(mSmartItems, entry.name);
        mSetting->smartParamsMap.erase(entry.name);
        Q_EMIT smartItemsChanged();
    }
}

void SlicerModeHandler::onStrategyRenamed(const std::string& oldName, SequenceId::Entry entry)
{
    // The values move to another map node: the panel is rebuilt over them.
    if (entry.strategyType == SequenceId::StrategyType::Easy) {
        // Remembers whether the old name had a panel: without one, none is built for the new name
        // and no signal is sent.
        const bool hadPanel = removeByName(mEasyItems, oldName);
        // Renaming "A" to "B" deletes panel A, moves its values under "B" and builds a new panel
        // there. If "B" already has values and a panel, both stay and those of "A" are gone.
        renameValues(mSetting->easyParamsMap, oldName, entry.name);
        EasySettingParams* values = mSetting->easyParams(entry.name);
        // The rebuilt panel is appended, so a renamed strategy moves to the end of the list.
        if (hadPanel && values != nullptr && easyItems(entry.name) == nullptr)
            mEasyItems.push_back(createEasyItemsContainer(*values, entry.name));
        if (hadPanel)
            Q_EMIT easyItemsChanged();
    } else if (entry.strategyType == SequenceId::StrategyType::Smart) {
        // The smart side repeats the same sequence on its own list and map; the panel again goes
        // before its values move.
        const bool hadPanel = removeByName(mSmartItems, oldName);
        renameValues(mSetting->smartParamsMap, oldName, entry.name);
        SmartSettingParams* values = mSetting->smartParams(entry.name);
        if (hadPanel && values != nullptr && smartItems(entry.name) == nullptr)
            mSmartItems.push_back(createSmartItemsContainer(*values, entry.name));
        if (hadPanel)
            Q_EMIT smartItemsChanged();
    }
}

} // namespace tarn::app
