#include "tarnAppCore/settingsPages/EditingWizardPageModel.h"

#include "core/log.h"

#include "tarnAppCore/settingsPages/NewSettingPageModelBase.h"
#include "tarnAppCore/settingsPages/SettingsDataObject.h"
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

EditingWizardPageModel::TemplateChoice EditingWizardPageModel::takeTemplateChoice(WizardPageType listType, const char* listName)
{
    NewSettingPageModelBase* templates = templatePage(listType);
    if (templates == nullptr) {
        log::error("Assertion failed [page1] : Previous wizard page not found: '{}'", listName);
        return TemplateChoice::None;
    }
    TreeDataObjectBase* selected = templates->selectedListItem();
    if (selected == nullptr) {
        log::error("Assertion failed [selectedListItem] : No selected list item");
        return TemplateChoice::None;
    }
    const bool changed = selected != mLastTemplateItem;
    mLastTemplateItem = selected;
    return changed ? TemplateChoice::Changed : TemplateChoice::Same;
}

bool EditingWizardPageModel::onValidateName(QVariant name)
{
    const QString text = name.toString();
    const bool accepted = nameAccepted(text);
    setRefusalText(accepted ? QString() : refusalReason(text));
    return accepted;
}

} // namespace tarn::app
