#pragma once

#include <QString>
#include <QVariant>

#include "tarnAppCore/settingsPages/WizardPageModel.h"

namespace tarn::app {

class EnumChoicesPropertyItem;

// The strategy wizard's "Expression Configuration" page: how many parameters of each feature
// group the new strategy shows, with "Set all to:" setting every group at once. While the page is
// active its tooltip panel explains the 'Expert' choice. GUI thread.
class StrategyWizardPage2Model : public WizardPageModel {
    Q_OBJECT
    Q_PROPERTY(QVariant customData READ customDataVariant CONSTANT)

public:
    // The feature groups, in the order the page lists them.
    static const char* const FeatureGroups[9];

    StrategyWizardPage2Model(QObject& parent, SettingsWizard& wizard);

    // A text-only choice of the ParamsQuantity values, set to None; the caller takes it over.
    static EnumChoicesPropertyItem* createParamsQuantityCombo(const QString& name, const QString& viewName,
                                                              const QString& toolTip, const QString& category);
    // The HTML the tooltip panel shows while the page is active.
    static QString expertNote();

    void onParamsQuantityChanged();
    void activate() override;
    void onBackPressed() override;
    void onNextPressed() override;
    void clearTooltip();
    // The "Features" page's custom data (invalid without that page).
    QVariant customDataVariant() const;

private:
    void setTooltip(const QString& text);
};

} // namespace tarn::app
