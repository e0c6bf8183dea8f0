#include "tarnAppCore/settingsPages/FilamentWizardPages.h"

#include <QVector3D>

#include "core/log.h"
#include "slicer/machine/ComponentTemplates.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/propertyItems/SettingNameValidator.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/NewSettingPageModelBase.h"
#include "tarnAppCore/settingsPages/SettingsDataObject.h"
#include "tarnAppCore/settingsPages/SettingsPageModel.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"

namespace tarn::app {

namespace {

struct FilamentWizardKey {
    const char* key;
    const char* category;
};
constexpr FilamentWizardKey FilamentWizardKeys[] = {
    {"manufacturer", "General"}, {"productName", "General"}, {"productUrl", "General"},
    {"authorUrl", "General"},    {"EAN", "General"},         {"description", "General"},
    {"warnings", "General"},     {"diameter", "Parameters"}, {"originalMass", "Parameters"},
    {"price", "Parameters"},     {"density", "Parameters"},  {"colorCode", "Parameters"},
    {"color", "Parameters"},
};

constexpr int FilamentWizardOverridesFlags = Overrides::NoPriorityWarnings | Overrides::OpenCategories;

} // namespace

FilamentWizardPage2Model::FilamentWizardPage2Model(QObject& parent, SettingsWizard& wizard, AppSettings& settings)
    : EditingWizardPageModel(&parent, wizard, settings, AppSettingType::Filament, WizardPageType_FilamentWizardPage2),
      mEditedFilament(std::make_unique<Filament>())
{
    setNameValidator(new SettingNameValidator(*this, settings, AppSettingType::Filament));
    propertyItemListModel()->setId("FilamentWizardPage2");
    setPropertyItemListTitle(QStringLiteral("Filament properties"));

    DynamicArray<PropertyItem*> items;
    EditableTextPropertyItem* name =
        wizard.createNameEdit(QStringLiteral("NameEdit"), QStringLiteral("Filament instance name"));
    name->setToolTip(QStringLiteral("Name of the created setting instance"));
    name->setCategory(QStringLiteral("General"));
    connect(name, &EditableTextPropertyItem::validateRequest, this, &FilamentWizardPage2Model::onValidateName,
            Qt::DirectConnection);
    items.push_back(name);
    for (const FilamentWizardKey& key : FilamentWizardKeys)
        if (PropertyItem* item = wizard.dictionary().createPropertyItem(mEditedFilament.get(), key.key, "", false)) {
            item->setCategory(QString::fromLatin1(key.category));
            items.push_back(item);
        }
    SettingsPageModel::postEdit_removeComponentProperties(items);
    // The page edits a setting that does not exist yet: there is no default to go back to.
    for (PropertyItem* item : items)
        SettingsPageModel::keepWithoutReset(*item);
    propertyItemListModel()->createItems(items, false, false);
    Q_EMIT propertyItemListModelChanged();
}

FilamentWizardPage2Model::~FilamentWizardPage2Model()
{
    // The items go before the filament they are bound to.
    propertyItemListModel()->destroyItems();
}

const FilamentWizardPage2Model::Filament* FilamentWizardPage2Model::selectedTemplate() const
{
    NewSettingPageModelBase* templates = templatePage(WizardPageType_FilamentWizardPage1);
    SettingsDataObject* node = templates != nullptr ? templates->selectedListItem() : nullptr;
    if (node == nullptr || !appSettings().filamentTemplates.hasSetting(node->name()))
        return nullptr;
    return &appSettings().filamentTemplates.getSettingByName(node->name());
}

void FilamentWizardPage2Model::activate()
{
    const TemplateChoice choice = takeTemplateChoice(WizardPageType_FilamentWizardPage1, "FilamentWizardPage1");
    if (choice == TemplateChoice::None)
        return;
    const bool changed = choice == TemplateChoice::Changed;
    const Filament* chosen = changed ? selectedTemplate() : nullptr;
    if (chosen != nullptr) {
        // The overrides list must not show overrides that the copy replaces.
        if (auto* overrides = findPage<FilamentWizardOverridesPageModel>(WizardPageType_FilamentWizardOverridesPage))
            overrides->releaseOverrides();
        *mEditedFilament = *chosen;
    }
    updateProperties(changed);
}

void FilamentWizardPage2Model::updateProperties(bool templateChanged)
{
    NewSettingPageModelBase* templates = templatePage(WizardPageType_FilamentWizardPage1);
    if (templates == nullptr || templates->selectedListItem() == nullptr) {
        log::error("Assertion failed [selectedListItem] : No selected list item");
        return;
    }
    PropertyItem* nameEdit = getProperty(QStringLiteral("NameEdit"));
    QString name = nameEdit != nullptr ? nameEdit->value().toString() : QString();
    propertyItemListModel()->updateSourceValues();
    const Filament* chosen = selectedTemplate();
    const QString templateName = chosen != nullptr ? QString::fromStdString(chosen->productName()) : QString();
    if (templateChanged)
        name = templateName;
    if (!nameAccepted(name)) {
        if (name.isEmpty())
            name = templateName;
        name = freeName(name);
    }
    if (nameEdit != nullptr)
        nameEdit->setValue(name);
    setRefusalText(QString());
    if (PropertyItem* color = getProperty(QStringLiteral("color"))) {
        const auto& c = mEditedFilament->color;
        color->setValue(QVariant::fromValue(QVector3D(c.x, c.y, c.z)));
    }
}

QString FilamentWizardPage2Model::settingName() const
{
    PropertyItem* item = getProperty(QStringLiteral("NameEdit"));
    return item != nullptr ? item->value().toString() : QString();
}

FilamentWizardOverridesPageModel::FilamentWizardOverridesPageModel(QObject& parent, SettingsWizard& wizard,
                                                                   AppSettings& settings)
    : OverridesWizardPageModel(&parent, wizard, settings, AppSettingType::Filament,
                               WizardPageType_FilamentWizardOverridesPage)
{
    createOverridesListModel(FilamentWizardOverridesFlags);
    setPropertyItemListTitle(QStringLiteral("Filament overrides"));
    Q_EMIT propertyItemListModelChanged();
}

FilamentWizardOverridesPageModel::~FilamentWizardOverridesPageModel()
{
    if (overridesListModel() != nullptr)
        overridesListModel()->clear();
}

void FilamentWizardOverridesPageModel::activate()
{
    NewSettingPageModelBase* templates = templatePage(WizardPageType_FilamentWizardPage1);
    if (templates == nullptr) {
        log::error("Assertion failed [page1] : Previous wizard page not found: 'FilamentWizardPage1'");
        return;
    }
    auto* filamentPage = findPage<FilamentWizardPage2Model>(WizardPageType_FilamentWizardPage2);
    if (filamentPage == nullptr) {
        log::error("Assertion failed [page2] : Previous wizard page not found: 'FilamentWizardPage2'");
        return;
    }
    TreeDataObjectBase* selected = templates->selectedListItem();
    if (selected == nullptr) {
        log::error("Assertion failed [selectedListItem] : No selected list item");
        return;
    }
    mEditedFilamentPtr = filamentPage->editedFilament();
    if (mEditedFilamentPtr == nullptr) {
        log::error("Assertion failed [mEditedFilamentPtr] : No edited filament");
        return;
    }
    setRefusalText(QString());
    if (selected == mLastTemplateItem)
        return;
    mLastTemplateItem = selected;
    const QString empty;
    overridesListModel()->clear();
    overridesListModel()->init(mEditedFilamentPtr->overrides(), &empty, &empty);
}

void FilamentWizardOverridesPageModel::releaseOverrides()
{
    overridesListModel()->clear();
    mLastTemplateItem = nullptr;
}

void FilamentWizardOverridesPageModel::onOKPressed()
{
    if (mLastTemplateItem == nullptr || mEditedFilamentPtr == nullptr)
        return;
    auto* filamentPage = findPage<FilamentWizardPage2Model>(WizardPageType_FilamentWizardPage2);
    if (filamentPage == nullptr) {
        log::error("Assertion failed [page2] : Previous wizard page not found: 'FilamentWizardPage2'");
        return;
    }
    const QString name = filamentPage->settingName();
    // The page of the name field holds the name's validator.
    if (!filamentPage->nameAccepted(name)) {
        setRefusalText(filamentPage->refusalReason(name));
        return;
    }
    const std::string id = mEditedFilamentPtr->id();
    if (!AppSettings::isWizardCreatedId(id))
        mEditedFilamentPtr->setId(id + AppSettings::WizardInstanceIDPostfix);
    const std::string stored =
        appSettings().addSetting(AppSettingType::Filament, *mEditedFilamentPtr, appSettings().filaments,
                                 name.toStdString(), SettingImportOptions::Rename, true);
    if (stored.empty()) {
        mEditedFilamentPtr->setId(id);
        setRefusalText(QStringLiteral("The filament cannot be stored under the name \"%1\".").arg(name));
        return;
    }
    setRefusalText(QString());
    appSettings().setActSetting(AppSettingType::Filament, stored, true);
}

} // namespace tarn::app
