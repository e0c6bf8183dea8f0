/*
 * Manages the lifetime of the overrides list model and forwards the page's property calls to it,
 * with a null result or no action while there is no model.
 */
#include "tarnAppCore/settingsPages/OverridesWizardPageModel.h"

#include "tarnAppCore/settingsPages/SettingsWizard.h"

namespace tarn::app {

OverridesWizardPageModel::OverridesWizardPageModel(QObject* parent, SettingsWizard& wizard, AppSettings& settings,
                                                   AppSettingType settingType, WizardPageType type)
    : EditingWizardPageModel(parent, wizard, settings, settingType, type)
{
}

OverridesWizardPageModel::~OverridesWizardPageModel()
{
    // Deleted here, before the base class destructors run.
    delete mOverridesListModel;
    mOverridesListModel = nullptr;
}

void OverridesWizardPageModel::createOverridesListModel(int flags)
{
    // A pointer taken earlier from overridesListModel() dangles after this call and must be
    // fetched again.
    delete mOverridesListModel;
    mOverridesListModel = new OverridesListModel(this, flags, wizard().overridesContext());
}

void OverridesWizardPageModel::setShowAddOverrideButton(bool show)
{
    if (mShowAddOverrideButton == show)
        return;
    mShowAddOverrideButton = show;
    Q_EMIT showAddOverrideButtonChanged(show);
}

PropertyItem* OverridesWizardPageModel::getProperty(const QString& name) const
{
    return mOverridesListModel != nullptr ? mOverridesListModel->getProperty(name) : nullptr;
}

void OverridesWizardPageModel::resetPropertyValues()
{
    if (mOverridesListModel != nullptr)
        mOverridesListModel->resetPropertyValues();
}

QVariant OverridesWizardPageModel::propertyItemListModelVariant() const
{
    // Before the model exists this is a variant holding a null QObject pointer, not an invalid
    // variant.
    return QVariant::fromValue<QObject*>(mOverridesListModel);
}

} // namespace tarn::app
