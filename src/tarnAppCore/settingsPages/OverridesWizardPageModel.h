#pragma once

#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/settingsPages/EditingWizardPageModel.h"

namespace tarn::app {

// A wizard page whose property list is an overrides list: the page's propertyItemListModel is
// the overrides list model, which the page owns (null until createOverridesListModel).
class OverridesWizardPageModel : public EditingWizardPageModel {
    Q_OBJECT
    Q_PROPERTY(bool showAddOverrideButton READ showAddOverrideButton NOTIFY showAddOverrideButtonChanged)

public:
    OverridesWizardPageModel(QObject* parent, SettingsWizard& wizard, AppSettings& settings,
                             AppSettingType settingType, WizardPageType type);
    ~OverridesWizardPageModel() override;

    // Replaces the overrides model by a new one with these flags; announces nothing.
    void createOverridesListModel(int flags);
    OverridesListModel* overridesListModel() const { return mOverridesListModel; }

    bool showAddOverrideButton() const { return mShowAddOverrideButton; }
    void setShowAddOverrideButton(bool show);

    PropertyItem* getProperty(const QString& name) const override;
    void resetPropertyValues() override;
    QVariant propertyItemListModelVariant() const override;

Q_SIGNALS:
    void showAddOverrideButtonChanged(bool show);

private:
    OverridesListModel* mOverridesListModel = nullptr;
    bool mShowAddOverrideButton = true;
};

} // namespace tarn::app
