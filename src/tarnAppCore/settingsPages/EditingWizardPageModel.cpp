#include "tarnAppCore/settingsPages/EditingWizardPageModel.h"

#include "tarnAppCore/settingsPages/NewSettingPageModelBase.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"

namespace tarn::app {

EditingWizardPageModel::EditingWizardPageModel(QObject* parent, SettingsWizard& wizard, AppSettings& settings,
                                               AppSettingType settingType, WizardPageType type)
    : SettingsWizardPageModel(parent, wizard, settings, settingType, type)
{
}

void EditingWizardPageModel::setRefusalText(const QString& text)
{
    if (mRefusalText == text)
        return;
    mRefusalText = text;
    Q_EMIT refusalTextChanged();
}

WizardPageModel* EditingWizardPageModel::pageOfType(WizardPageType type) const
{
    return wizard().findPageByType(type);
}

NewSettingPageModelBase* EditingWizardPageModel::templatePage(WizardPageType type) const
{
    return findPage<NewSettingPageModelBase>(type);
}

bool EditingWizardPageModel::onValidateName(QVariant name)
{
    const QString text = name.toString();
    const bool accepted = nameAccepted(text);
    setRefusalText(accepted ? QString() : refusalReason(text));
    return accepted;
}

} // namespace tarn::app
