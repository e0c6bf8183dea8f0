#pragma once

#include <memory>

#include <QVariant>

#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/settingsPages/WizardPageModel.h"

namespace tarn::app {

class NameValidatorBase;
class OverridesListModel;
class StrategyWizardCustomData;

// The strategy wizard's "Features" page: the main choices of a new strategy (quality, strength,
// speed, extras, support, travel, multi-head) as categories of items, with the strategy's name
// above the tooltip panel. The categories before "Travel" are the page's item list, "Travel" is
// the travel override's row in an overrides list (its five speed and threshold bindings and the
// note), the rest a second item list. The page stores nothing. GUI thread.
class StrategyWizardPage1Model : public WizardPageModel {
    Q_OBJECT
    Q_PROPERTY(QVariant customData READ customDataVariant CONSTANT)
    Q_PROPERTY(QVariant travelListModel READ travelListModelVariant CONSTANT)
    Q_PROPERTY(QVariant lowerListModel READ lowerListModelVariant CONSTANT)
    Q_PROPERTY(bool showAddOverrideButton READ showAddOverrideButton CONSTANT)

public:
    // The five travel parameters the travel override binds to the printer's fastest XY speed.
    static const char* const TravelTargets[5];

    StrategyWizardPage1Model(QObject& parent, SettingsWizard& wizard);
    ~StrategyWizardPage1Model() override;

    QVariant customDataVariant() const;
    StrategyWizardCustomData* customData() const { return mCustomData; }
    QString strategyNameEditValue() const;
    OverridesListModel* travelListModel() const { return mTravelModel; }
    QVariant travelListModelVariant() const;
    PropertyItemListModel* lowerListModel() const { return mLowerModel; }
    QVariant lowerListModelVariant() const;
    bool showAddOverrideButton() const { return false; }
    const slicer::SlicerOverrides& overrides() const { return mOverrides; }

    // Items of every list, categories included.
    PropertyItem* getProperty(const QString& name) const override;
    // Every item of the lists back to its default (the name keeps its value).
    void resetPropertyValues() override;
    void onNextPressed() override {}

    void onAdhesionChanged();
    void onVaseChanged();
    void onDraftShieldCheckedChanged();
    void onMultiHeadPrimingModeChanged();
    void itemHoverChanged(QVariant item, bool hovered);

private:
    void buildItems();
    void buildTravel(PropertyItem* note);
    void connectReactions();

    slicer::SlicerOverrides mOverrides;
    OverridesListModel* mTravelModel = nullptr;
    PropertyItemListModel* mLowerModel = nullptr;
    NameValidatorBase* mNameValidator = nullptr;
    StrategyWizardCustomData* mCustomData = nullptr;
};

} // namespace tarn::app
