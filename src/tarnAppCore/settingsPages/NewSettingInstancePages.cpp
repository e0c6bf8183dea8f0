/*
 * Runs the wizard pages that create a printer, bed, extruder or filament from a template, as one
 * class template with PageKind supplying what differs. The constructor builds the rows on a
 * scratch object; updateProperties then points them at the selected template, refreshes the texts
 * and proposes a name. For extruders and filaments fillVariants also offers the template's
 * variants, and the chosen one becomes part of the name. Confirming the page passes the variant
 * text to createInstanceFromVariant. The combo's enabled state is shared between these steps:
 * disabled means the template has no variants.
 */
#include "tarnAppCore/settingsPages/NewSettingInstancePages.h"

#include <cmath>

#include "core/log.h"
#include "slicer/machine/ComponentTemplates.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/propertyItems/SettingNameValidator.h"
#include "tarnAppCore/propertyItems/TextPropertyItem.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/SettingsDataObject.h"
#include "tarnAppCore/settingsPages/SettingsPageModel.h"
#include "tarnAppCore/settingsPages/SettingsWizard.h"

namespace tarn::app {

namespace {

// Has no general definition, so a page for a component type without a specialization below does
// not compile.
template <typename T>
struct PageKind;

template <>
struct PageKind<slicer::FdmPrinter<float>> {
    static constexpr AppSettingType type = AppSettingType::Printer;
    static constexpr WizardPageType page = WizardPageType_AddPrinter;
    static constexpr const char* nameView = "Printer name";
    static SettingSet<AppSettings::PrinterTemplate>& templates(AppSettings& s) { return s.printerTemplates; }
};
template <>
struct PageKind<slicer::Bed<float>> {
    static constexpr AppSettingType type = AppSettingType::Bed;
    static constexpr WizardPageType page = WizardPageType_AddBed;
    static constexpr const char* nameView = "Bed name";
    static SettingSet<AppSettings::BedTemplate>& templates(AppSettings& s) { return s.bedTemplates; }
};
template <>
struct PageKind<slicer::Extruder<float>> {
    static constexpr AppSettingType type = AppSettingType::Extruder;
    static constexpr WizardPageType page = WizardPageType_AddExtruder;
    static constexpr const char* nameView = "Extruder name";
    static SettingSet<AppSettings::ExtruderTemplate>& templates(AppSettings& s) { return s.extruderTemplates; }
};
template <>
struct PageKind<slicer::Filament<float>> {
    static constexpr AppSettingType type = AppSettingType::Filament;
    static constexpr WizardPageType page = WizardPageType_AddFilament;
    static constexpr const char* nameView = "Filament name";
    static SettingSet<AppSettings::FilamentTemplate>& templates(AppSettings& s) { return s.filamentTemplates; }
};

// The keys become rows in this order, the shared five first. A printer gets just those five here;
// its build volume and head count are rows that the constructor adds.
DynamicArray<std::string> descriptiveKeys(AppSettingType type)
{
    DynamicArray<std::string> keys{"manufacturer", "productName", "description", "productUrl", "authorUrl"};
    const auto add = [&keys](std::initializer_list<const char*> more) {
        for (const char* key : more)
            keys.push_back(key);
    };
    switch (type) {
    case AppSettingType::Bed: add({"material", "size", "height", "temperatureRange", "standByTemperature"}); break;
    case AppSettingType::Extruder:
        add({"material", "nozzleDiameter", "compatibleFilamentDiameterRange", "temperatureRange", "objectFanPresent",
             "extruderFanPresent", "filamentSensorPresent", "bowdenLength", "heatbreakDistance"});
        break;
    case AppSettingType::Filament:
        add({"material", "diameter", "temperatureRange", "bedTemperatureRange", "compatibleNozzleDiameterRange"});
        break;
    default: break;
    }
    return keys;
}

// Expects 0 to 1 and truncates: 1.0 gives 255, and 0.5 gives 127.5 and so 127. The caller has to
// keep to that range, as QColor takes channels from 0 to 255.
int colorChannel(float value)
{
    return static_cast<int>(value * 255.0f);
}

} // namespace

template <typename T>
NewInstancePageModel<T>::NewInstancePageModel(QObject* parent, SettingsWizard& wizard, AppSettings& settings)
    : NewSettingPageModelBase(parent, wizard, settings, PageKind<T>::type, PageKind<T>::page),
      mScratch(std::make_unique<T>())
{
    setNameValidator(new SettingNameValidator(*this, settings, PageKind<T>::type));
    DynamicArray<PropertyItem*> items;
    EditableTextPropertyItem* name =
        wizard.createNameEdit(QStringLiteral("NameEdit"), QString::fromLatin1(PageKind<T>::nameView));
    connect(name, &EditableTextPropertyItem::validateRequest, this, &NewInstancePageModel::onValidateName,
            Qt::DirectConnection);
    setNameEdit(name);
    items.push_back(name);
    if constexpr (PageKind<T>::type == AppSettingType::Extruder || PageKind<T>::type == AppSettingType::Filament) {
        mVariantCombo = new ChoicesPropertyItem(nullptr,
                                                PageKind<T>::type == AppSettingType::Extruder
                                                    ? UIComboBoxType::ComboBoxType_TextOnly
                                                    : UIComboBoxType::ComboBoxType_TextAndColor,
                                                false);
        mVariantCombo->setName(QStringLiteral("VariantCombo"));
        mVariantCombo->setViewName(QStringLiteral("Variant"));
        connect(mVariantCombo, &PropertyItem::valueChanged, this, [this] { onVariantComboValueChanged(); });
        items.push_back(mVariantCombo);
    }
    // The rows have to be made on an object before a template is selected, and mScratch is that
    // object. Keys for which the dictionary makes no item are left out.
    for (const std::string& key : descriptiveKeys(PageKind<T>::type))
        if (TextPropertyItem* item = wizard.dictionary().createTextOnlyPropertyItem(mScratch.get(), key, "", false))
            items.push_back(item);
    if constexpr (PageKind<T>::type == AppSettingType::Printer) {
        mBuildVolume = new TextPropertyItem(nullptr);
        mBuildVolume->setName(QStringLiteral("BuildVolume"));
        mBuildVolume->setViewName(QStringLiteral("Build volume"));
        items.push_back(mBuildVolume);
        mNumberOfHeads = new TextPropertyItem(nullptr);
        mNumberOfHeads->setName(QStringLiteral("NumberOfHeads"));
        mNumberOfHeads->setViewName(QStringLiteral("Number of heads"));
        items.push_back(mNumberOfHeads);
    }
    // The template's values are only shown, and the name and variant follow the selection: none
    // offers a reset.
    for (PropertyItem* item : items) {
        item->setCategory(QString());
        SettingsPageModel::keepWithoutReset(*item);
    }
    propertyItemListModel()->createItems(items, true, false);
    Q_EMIT propertyItemListModelChanged();
}

template <typename T>
NewInstancePageModel<T>::~NewInstancePageModel()
{
    // The items go with the list model, before the object they were made on.
    if (mVariantCombo != nullptr)
        disconnect(mVariantCombo, nullptr, this, nullptr);
    // After an update the targets hold the selected template rather than mScratch; clearing them
    // drops either one, so these rows no longer refer to it during teardown.
    for (PropertyItem* item : propertyItemListModel()->flattenedPropertyItems())
        if (auto* target = dynamic_cast<TarnValue<T>*>(item->valueBinding().target()))
            target->setObject(nullptr);
}

template <typename T>
void NewInstancePageModel<T>::onOKPressed()
{
    createInstance();
}

template <typename T>
bool NewInstancePageModel<T>::createInstance()
{
    // The variant is passed by its displayed text, not by its index, so changing the view names in
    // fillVariants changes what is passed here. Printers and beds pass an empty name.
    if constexpr (PageKind<T>::type == AppSettingType::Extruder || PageKind<T>::type == AppSettingType::Filament)
        return createInstanceFromVariant(mVariantCombo->currentText().toStdString());
    else
        return createInstanceFromVariant(std::string());
}

// A missing selection is logged, while a selected node that names no template leaves the rows as
// they are without a message.
template <typename T>
void NewInstancePageModel<T>::updateProperties(bool update)
{
    if (!update)
        return;
    SettingsDataObject* node = selectedListItem();
    if (node == nullptr) {
        log::error("Assertion failed [selectedListItem] : No selected list item");
        return;
    }
    auto& templates = PageKind<T>::templates(appSettings());
    if (!templates.hasSetting(node->name()))
        return;
    auto& chosen = templates.getSettingByName(node->name());
    // The rows read through the base type T, while chosen keeps the template type whose variants
    // fillVariants needs. The rows refer to the template itself, not to a copy.
    T& component = chosen;
    for (PropertyItem* item : propertyItemListModel()->flattenedPropertyItems()) {
        auto* target = dynamic_cast<TarnValue<T>*>(item->valueBinding().target());
        if (target == nullptr)
            continue;
        target->setObject(&component);
        if (item->type() == PropertyItemType::Text)
            static_cast<TextPropertyItem*>(item)->updateSourceFormatted();
        else
            item->updateSourceValue(false);
    }
    if constexpr (PageKind<T>::type == AppSettingType::Printer) {
        // Up to six significant digits and no trailing zeros: 250, 210 and 220.5 become "250 x 210
        // x 220.5 mm".
        const auto& size = component.buildVolume.size;
        mBuildVolume->setValue(QString::number(size.x, 'g', 6) + QStringLiteral(" x ") +
                               QString::number(size.y, 'g', 6) + QStringLiteral(" x ") +
                               QString::number(size.z, 'g', 6) + QStringLiteral(" mm"));
        mNumberOfHeads->setValue(QString::number(component.heads.size()));
    }
    if constexpr (PageKind<T>::type == AppSettingType::Extruder || PageKind<T>::type == AppSettingType::Filament) {
        fillVariants(chosen);
        if (mVariantCombo->enabled())
            return; // the variant choice set the name
    }
    // Reached by printers, beds and components without variants. It also replaces a name that the
    // combo's change signal may have set while fillVariants exchanged the entries.
    nameEdit()->setValue(freeName(QString::fromStdString(component.productName())));
}

// The static casts below hold only because updateProperties passes an element of the template set;
// with a plain T such as mScratch they would be undefined behaviour.
template <typename T>
void NewInstancePageModel<T>::fillVariants(const T& component)
{
    DynamicArray<EnumInternalData> entries;
    int closest = -1;
    if constexpr (PageKind<T>::type == AppSettingType::Extruder) {
        const auto& extruder = static_cast<const AppSettings::ExtruderTemplate&>(component);
        float best = 0.0f;
        for (std::size_t i = 0; i < extruder.variants.size(); ++i) {
            const float diameter = extruder.variants[i].diameter;
            entries.push_back(EnumInternalData{int(i), int(i), false, numberToString(diameter)});
            const float distance = std::abs(diameter - extruder.nozzleDiameter);
            // Finds the variant nearest to the template's own nozzle: for 0.4 with variants 0.25,
            // 0.4 and 0.6 the distances are 0.15, 0 and 0.2, so index 1 wins. The test for a
            // negative index accepts the first variant whatever best holds, and the strict
            // comparison keeps the earlier of two equally near ones.
            if (closest < 0 || distance < best) {
                closest = int(i);
                best = distance;
            }
        }
    } else if constexpr (PageKind<T>::type == AppSettingType::Filament) {
        const auto& filament = static_cast<const AppSettings::FilamentTemplate&>(component);
        for (std::size_t i = 0; i < filament.variants.size(); ++i) {
            const auto& variant = filament.variants[i];
            QColor color(colorChannel(variant.color.r), colorChannel(variant.color.g), colorChannel(variant.color.b));
            entries.push_back(EnumInternalData{int(i), int(i), false, QString::fromStdString(variant.colorCode), color});
        }
        closest = entries.empty() ? -1 : 0;
    }
    if (entries.empty()) {
        QColor none = PageKind<T>::type == AppSettingType::Filament ? QColor(0, 0, 0, 0) : QColor(0, 0, 0, 255);
        mVariantCombo->setEnumData({EnumInternalData{0, 0, false, QStringLiteral("No variants"), none}});
        // Going through -1 makes index 0 a change even if it was selected before. The disabling
        // that follows tells updateProperties to use the plain product name.
        mVariantCombo->setCurrentIndex(-1);
        mVariantCombo->setCurrentIndex(0);
        mVariantCombo->setEnabled(false);
        return;
    }
    // Has to come before the name is set, since onVariantComboValueChanged returns at once while
    // the combo is disabled, as it is after a template without variants.
    mVariantCombo->setEnabled(true);
    mVariantCombo->setEnumData(entries);
    mVariantCombo->setCurrentIndex(-1);
    mVariantCombo->setCurrentText(entries[std::size_t(closest)].viewName);
    // Called directly so that the name is set even if the selection raised no change signal. A
    // second run starts again from the product name, so the variant is not appended twice.
    onVariantComboValueChanged();
}

// Rebuilds the proposed name from product name, space and variant text: product Alpha with variant
// 0.4 gives "Alpha 0.4", which then goes through freeName. A name typed before is overwritten when
// the variant changes.
template <typename T>
void NewInstancePageModel<T>::onVariantComboValueChanged()
{
    SettingsDataObject* node = selectedListItem();
    if (node == nullptr || mVariantCombo == nullptr || !mVariantCombo->enabled())
        return;
    auto& templates = PageKind<T>::templates(appSettings());
    if (!templates.hasSetting(node->name()))
        return;
    QString name = QString::fromStdString(templates.getSettingByName(node->name()).productName());
    if (mVariantCombo->enumListModel()->rowCount() > 0)
        name += QStringLiteral(" ") + mVariantCombo->currentText();
    nameEdit()->setValue(freeName(name));
}

// The member definitions live in this source file, so other files can link only against the types
// instantiated here. A new component type needs a PageKind specialization and a line here.
template class NewInstancePageModel<slicer::FdmPrinter<float>>;
template class NewInstancePageModel<slicer::Bed<float>>;
template class NewInstancePageModel<slicer::Extruder<float>>;
template class NewInstancePageModel<slicer::Filament<float>>;

} // namespace tarn::app
