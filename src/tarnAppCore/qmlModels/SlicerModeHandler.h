#pragma once

#include <string>

#include <QObject>
#include <QVariant>
#include <QVariantList>

#include "core/DynamicArray.h"
#include "core/Signal.h"
#include "tarnAppCore/strategies/SequenceIdEntry.h"

namespace tarn::app {

class EasySettingParams;
class PropertyItem;
class SequenceIdHandler;
class SlicerModeItemsContainer;
class SlicerSettingParams;
class SmartSettingParams;

// The easy and smart strategy panels: one panel of property items per easy and per smart strategy
// of the strategy setting, bound into its easyParamsMap and smartParamsMap, so that a moved
// control changes the stored values at once. Follows the registry's strategies being added,
// removed and renamed. The setting and the registry are not owned and outlive the handler; the
// panels are rebuilt (discoverStrategies) whenever the setting's maps are replaced. GUI thread only.
class SlicerModeHandler : public QObject {
    Q_OBJECT
    // The registry's current strategy and its editing mode (0 expert, 1 easy, 2 smart; -1 for a
    // name the registry does not list): what the strategy panel shows.
    Q_PROPERTY(QString currentStrategy READ currentStrategy NOTIFY currentStrategyChanged)
    Q_PROPERTY(int currentStrategyType READ currentStrategyType NOTIFY currentStrategyChanged)

public:
    SlicerModeHandler(QObject* parent, SlicerSettingParams& setting, SequenceIdHandler& registry);
    ~SlicerModeHandler() override;
    SlicerModeHandler(const SlicerModeHandler&) = delete;
    SlicerModeHandler& operator=(const SlicerModeHandler&) = delete;

    // The items of the strategy's panel as QObject pointers, in display order; empty when the
    // strategy has no panel of that mode.
    Q_INVOKABLE QVariantList easyItemsList(const QVariant& strategyName) const;
    Q_INVOKABLE QVariantList smartItemsList(const QVariant& strategyName) const;

    QString currentStrategy() const;
    int currentStrategyType() const;

    // Rebuilds both panel lists from the setting, in ascending strategy name order.
    void discoverStrategies(SlicerSettingParams& setting);
    SlicerModeItemsContainer* easyItems(const std::string& name) const;
    SlicerModeItemsContainer* smartItems(const std::string& name) const;
    static PropertyItem* getProperty(const SlicerModeItemsContainer* container, const std::string& name);
    static PropertyItem* getProperty(const DynamicArray<PropertyItem*>& items, const std::string& name);

    SlicerModeItemsContainer* createEasyItemsContainer(EasySettingParams& values, const std::string& name);
    SlicerModeItemsContainer* createSmartItemsContainer(SmartSettingParams& values, const std::string& name);
    static DynamicArray<PropertyItem*> createEasyParameterItems(const EasySettingParams& defaults,
                                                                const EasySettingParams& current);
    static DynamicArray<PropertyItem*> createSmartParameterItems(const SmartSettingParams& defaults,
                                                                 const SmartSettingParams& current);
    static PropertyItem* createSupportProperty(const std::string& name, bool defaultValue, bool value);
    static PropertyItem* createResetButton(const std::string& name);
    // Deletes every panel.
    void destroyItems();

    void onProjectCreated() { modeValuesChanged(); }
    void onProjectLoaded() { modeValuesChanged(); }

    // A value of a panel changed, or a project was created or loaded.
    Signal<void()> modeValuesChanged;

Q_SIGNALS:
    void easyItemsChanged();
    void smartItemsChanged();
    void currentStrategyChanged();

private:
    void onStrategyAdded(SequenceId::Entry entry, const SequenceId::Entry* source);
    void onStrategyRemoved(SequenceId::Entry entry);
    void onStrategyRenamed(const std::string& oldName, SequenceId::Entry entry);
    void onCurrentStrategyChanged(const std::string&) { Q_EMIT currentStrategyChanged(); }
    void onStrategiesChanged(const DynamicArray<SequenceId::Entry>&) { Q_EMIT currentStrategyChanged(); }
    static QVariantList itemsList(const SlicerModeItemsContainer* container);

    SlicerSettingParams* mSetting;
    SequenceIdHandler& mRegistry;
    DynamicArray<SlicerModeItemsContainer*> mEasyItems;
    DynamicArray<SlicerModeItemsContainer*> mSmartItems;
};

} // namespace tarn::app
