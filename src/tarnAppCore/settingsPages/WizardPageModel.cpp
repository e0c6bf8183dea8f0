/*
 * Supplies the behaviour wizard pages share: ownership of the property list, lookup and reset over
 * it, and button handlers that do nothing unless a page overrides them. The settings variant adds
 * name checks in two stages, first the syntax and then an optional validator that knows more about
 * the name.
 */
#include "tarnAppCore/settingsPages/WizardPageModel.h"

#include "tarnAppCore/propertyItems/NameValidatorBase.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"

namespace tarn::app {

WizardPageModel::WizardPageModel(QObject* parent, SettingsWizard& wizard, WizardPageType type)
    : QObject(parent), mWizard(wizard), mPageType(type)
{
    mPropertyItemListModel = new PropertyItemListModel(this, std::string());
}

WizardPageModel::~WizardPageModel()
{
    // Destructors of derived pages have already finished here, so they can still use the list in
    // their own cleanup.
    delete mPropertyItemListModel;
    mPropertyItemListModel = nullptr;
}

void WizardPageModel::activate() {}

PropertyItem* WizardPageModel::getProperty(const QString& name) const
{
    return mPropertyItemListModel->findPropertyItem(name);
}

void WizardPageModel::resetPropertyValues()
{
    for (PropertyItem* item : mPropertyItemListModel->flattenedPropertyItems())
        item->resetValue();
}

QVariant WizardPageModel::propertyItemListModelVariant() const
{
    return QVariant::fromValue<QObject*>(mPropertyItemListModel);
}

void WizardPageModel::onOKPressed() {}
void WizardPageModel::onBackPressed() {}
void WizardPageModel::onNextPressed() {}
void WizardPageModel::onCancelPressed() {}
void WizardPageModel::updateProperties(bool) {}

void WizardPageModel::setPageName(const QString& name)
{
    // An unchanged name emits no signal, which spares bound views a needless update.
    if (mPageName == name)
        return;
    mPageName = name;
    Q_EMIT pageNameChanged();
}

void WizardPageModel::setPropertyItemListTitle(const QString& title)
{
    if (mPropertyItemListTitle == title)
        return;
    mPropertyItemListTitle = title;
    Q_EMIT propertyItemListTitleChanged();
}

SettingsWizardPageModel::SettingsWizardPageModel(QObject* parent, SettingsWizard& wizard, AppSettings& settings,
                                                 AppSettingType settingType, WizardPageType type)
    : WizardPageModel(parent, wizard, type), mSettings(settings), mSettingType(settingType)
{
}

bool SettingsWizardPageModel::nameAccepted(const QString& name) const
{
    // Syntax is checked even with name validation off; the switch and a null validator skip just
    // the second stage.
    if (!NameValidatorBase::syntaxRefusal(name).isEmpty())
        return false;
    return !mUseNameValidation || mNameValidator == nullptr || mNameValidator->validateName(name);
}

QString SettingsWizardPageModel::freeName(const QString& name) const
{
    // This path hands the name back without a syntax check, so the result can still fail
    // nameAccepted.
    if (!mUseNameValidation || mNameValidator == nullptr)
        return name;
    return mNameValidator->resolvedName(name);
}

QString SettingsWizardPageModel::refusalReason(const QString& name) const
{
    const QString syntax = NameValidatorBase::syntaxRefusal(name);
    // Follows the same order as nameAccepted, so an empty result goes with an accepted name: a
    // syntax refusal wins, and without a validator the empty syntax text is returned.
    if (!syntax.isEmpty() || !mUseNameValidation || mNameValidator == nullptr)
        return syntax;
    return mNameValidator->refusalReason(name);
}

QString SettingsWizardPageModel::numberToString(float value) const
{
    // Format 'g' counts significant digits, not decimals: 0.25 stays "0.25", 1.75 becomes "1.8",
    // and 100 turns into "1e+02".
    return QString::number(value, 'g', 2);
}

} // namespace tarn::app
