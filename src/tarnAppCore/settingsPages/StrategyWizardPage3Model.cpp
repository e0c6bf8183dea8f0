/*
 * Holds an overrides list that starts empty at each activation and shows the hovered item's
 * tooltip in the wizard host's panel. The list model reports hovering by signal to
 * itemHoverChanged, which forwards the text; the custom data is borrowed from the "Features" page.
 */
#include "tarnAppCore/settingsPages/StrategyWizardPage3Model.h"

#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/qmlModels/TooltipHandler.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/settingsPages/StrategyWizardPage1Model.h"

namespace tarn::app {

StrategyWizardPage3Model::StrategyWizardPage3Model(QObject& parent, SettingsWizard& wizard)
    : WizardPageModel(&parent, wizard, WizardPageType_StrategyWizardPage3)
{
    mOverridesModel = new OverridesListModel(this, Overrides::NoPriorityWarnings | Overrides::OpenCategories,
                                             wizard.strategyWizardHost().overridesContext);
    mOverridesModel->setNotifyItemHover(true);
    connect(mOverridesModel, &OverridesListModel::itemHoverChanged, this, &StrategyWizardPage3Model::itemHoverChanged);
}

StrategyWizardPage3Model::~StrategyWizardPage3Model()
{
    // A QObject deleted early leaves its parent's child list, so this cannot lead to a second
    // deletion by the parent.
    delete mOverridesModel;
    mOverridesModel = nullptr;
}

void StrategyWizardPage3Model::activate()
{
    // Also runs on returning to the page, so overrides added during an earlier visit are dropped.
    mOverridesModel->clear();
}

void StrategyWizardPage3Model::itemHoverChanged(QVariant item, bool hovered)
{
    TooltipHandler* tooltips = wizard().strategyWizardHost().tooltips;
    if (tooltips == nullptr)
        return;
    auto* hoveredItem = qobject_cast<PropertyItem*>(item.value<QObject*>());
    // Leaving an item, or a variant that holds no PropertyItem, sends an empty text and so blanks
    // the panel.
    tooltips->setTooltip(hovered && hoveredItem != nullptr ? hoveredItem->toolTip() : QString());
}

QVariant StrategyWizardPage3Model::customDataVariant() const
{
    auto* features = qobject_cast<StrategyWizardPage1Model*>(wizard().findPageByType(WizardPageType_StrategyWizardPage1));
    return features != nullptr ? features->customDataVariant() : QVariant();
}

QVariant StrategyWizardPage3Model::overridesListModelVariant() const
{
    return QVariant::fromValue<QObject*>(mOverridesModel);
}

} // namespace tarn::app
