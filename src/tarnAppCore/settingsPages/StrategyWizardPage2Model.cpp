/*
 * Builds one parameter-quantity choice per feature group and a choice above them that overwrites
 * the others. The items are made once, in the constructor; later a change of the top choice runs
 * through its valueChanged signal into onParamsQuantityChanged, while a change of a single group
 * stays with that group. The explanatory note sits in the host's tooltip panel: activate puts it
 * there, and Back and Next take it away.
 */
#include "tarnAppCore/settingsPages/StrategyWizardPage2Model.h"

#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/ParamsQuantity.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"
#include "tarnAppCore/qmlModels/TooltipHandler.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"
#include "tarnAppCore/settingsPages/StrategyWizardPage1Model.h"

namespace tarn::app {

// Each string becomes an item's name, label and tooltip, so changing one also changes the key
// getProperty finds it by. With fewer than nine entries the remaining pointers would be null and
// give items with empty names.
const char* const StrategyWizardPage2Model::FeatureGroups[9] = {"Quality", "Wall",      "Shell",
                                                                 "Infill",  "Speed",     "Fan",
                                                                 "Adhesion", "Multihead", "Support"};

StrategyWizardPage2Model::StrategyWizardPage2Model(QObject& parent, SettingsWizard& wizard)
    : WizardPageModel(&parent, wizard, WizardPageType_StrategyWizardPage2)
{
    // Hovering keeps the panel's note: the page answers hovering with nothing.
    propertyItemListModel()->setNotifyItemHover(true);
    EnumChoicesPropertyItem* all = createParamsQuantityCombo(
        QStringLiteral("ParametersQuantity"), QStringLiteral("Set all to:"), QStringLiteral("Set all parameters quantity to"),
        QString());
    // Connected after the combo has received its initial None, so that first value does not run
    // the handler while the group items are still missing.
    connect(all, &PropertyItem::valueChanged, this, &StrategyWizardPage2Model::onParamsQuantityChanged);
    propertyItemListModel()->appendItem(all);
    propertyItemListModel()->appendItem(new VerticalSpacerPropertyItem(nullptr, false, 12));
    for (const char* group : FeatureGroups) {
        const QString name = QString::fromLatin1(group);
        propertyItemListModel()->appendItem(createParamsQuantityCombo(name, name, name, QStringLiteral("Feature groups")));
    }
    // The loop below looks for category items although none is appended above, so it has to run
    // after this call.
    propertyItemListModel()->createItems(false, true);
    // Hovering inside the feature groups' category keeps the note as well.
    for (PropertyItem* item : propertyItemListModel()->items())
        if (auto* category = qobject_cast<CategoryPropertyItem*>(item); category != nullptr
                                                                       && category->propertyItemListModel() != nullptr)
            category->propertyItemListModel()->setNotifyItemHover(true);
    Q_EMIT propertyItemListModelChanged();
}

EnumChoicesPropertyItem* StrategyWizardPage2Model::createParamsQuantityCombo(const QString& name,
                                                                             const QString& viewName,
                                                                             const QString& toolTip,
                                                                             const QString& category)
{
    auto* item = new EnumChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly);
    item->setName(name);
    item->setViewName(viewName);
    item->setToolTip(toolTip);
    item->setCategory(category);
    item->initBindingSource<ParamsQuantity>(ParamsQuantity::None);
    return item;
}

QString StrategyWizardPage2Model::expertNote()
{
    QString html = QStringLiteral("<div align=\"left\"><p><b>These Areas will be affected when the 'Expert' option is "
                                  "selected for a feature group:</b></p>\n\t\t<ul>");
    for (const char* area : {"Pillar", "Bridge", "Ironing", "Ooze", "Support", "Contraction", "Modifier"})
        html += QStringLiteral("\n\t\t\t<li>") + QString::fromLatin1(area) + QStringLiteral("</li>");
    html += QStringLiteral("\n\t\t</ul>\n\t\t</div>");
    return html;
}

void StrategyWizardPage2Model::onParamsQuantityChanged()
{
    PropertyItem* all = getProperty(QStringLiteral("ParametersQuantity"));
    if (all == nullptr)
        return;
    const QVariant value = all->value();
    // The flattened list is needed because the group choices sit under the "Feature groups"
    // category. The type test passes over items such as the spacer, and the comparison with all
    // keeps the handler from writing to the item whose change started it.
    for (PropertyItem* item : propertyItemListModel()->flattenedPropertyItems())
        if (item->type() == PropertyItemType::EnumChoices && item != all)
            item->setValue(value);
}

void StrategyWizardPage2Model::activate()
{
    setTooltip(expertNote());
}

void StrategyWizardPage2Model::onBackPressed()
{
    // The panel belongs to the host and outlives the page's turn, so without this the 'Expert'
    // note would stay in it after leaving.
    clearTooltip();
}

void StrategyWizardPage2Model::onNextPressed()
{
    clearTooltip();
}

void StrategyWizardPage2Model::clearTooltip()
{
    setTooltip(QString());
}

void StrategyWizardPage2Model::setTooltip(const QString& text)
{
    if (TooltipHandler* tooltips = wizard().strategyWizardHost().tooltips)
        tooltips->setTooltip(text);
}

QVariant StrategyWizardPage2Model::customDataVariant() const
{
    // qobject_cast turns both a missing page and one of another class into null, so either case
    // ends in an invalid QVariant.
    auto* features = qobject_cast<StrategyWizardPage1Model*>(wizard().findPageByType(WizardPageType_StrategyWizardPage1));
    return features != nullptr ? features->customDataVariant() : QVariant();
}

} // namespace tarn::app
