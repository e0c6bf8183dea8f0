#pragma once

#include <QVariant>

#include "tarnAppCore/settingsPages/WizardPageModel.h"

namespace tarn::app {

class OverridesListModel;

// The strategy wizard's "Expression Tweaking" page: an overrides list, empty each time the page
// becomes active (the wizard makes no strategy whose overrides it could tweak). GUI thread.
class StrategyWizardPage3Model : public WizardPageModel {
    Q_OBJECT
    Q_PROPERTY(QVariant customData READ customDataVariant CONSTANT)
    Q_PROPERTY(QVariant overridesListModel READ overridesListModelVariant CONSTANT)
    Q_PROPERTY(bool showAddOverrideButton READ showAddOverrideButton CONSTANT)

public:
    StrategyWizardPage3Model(QObject& parent, SettingsWizard& wizard);
    ~StrategyWizardPage3Model() override;

    void activate() override;
    void onOKPressed() override {}
    void onBackPressed() override {}
    void itemHoverChanged(QVariant item, bool hovered);
    QVariant customDataVariant() const;
    OverridesListModel* overridesListModel() const { return mOverridesModel; }
    QVariant overridesListModelVariant() const;
    bool showAddOverrideButton() const { return false; }

private:
    OverridesListModel* mOverridesModel = nullptr;
};

} // namespace tarn::app
