/*
 * Keeps a panel of combo boxes (printer, printing mode, bed, and an extruder and a filament for
 * each head) in step with the active printer. A user's choice goes from a combo's valueChanged to
 * a handler here, which passes it to the printer page rather than writing to the printer itself.
 * Changes come back through the store's notices and the onSettings... methods, which refill lists
 * or set the shown text. mFilling is raised around those fills, and the choice handlers return
 * while it is above zero, so a fill is not taken for a user's choice. The head records are rebuilt
 * as a whole, and mSelectedHeadIndex tells which one the two head properties expose.
 */
#include "tarnAppCore/settingsPages/PrinterConfigModel.h"

#include "core/log.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/qmlModels/ComboTabItem.h"
#include "tarnAppCore/qmlModels/ComboTabModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/HeldComponentChoice.h"
#include "tarnAppCore/settingsPages/PrinterSettingsPageModel.h"

namespace tarn::app {

namespace {

const char* const ConfigNoModesText = "No modes";
const QString ConfigHeadIcon = QStringLiteral("qrc:/svg/treeIcons/PrinterHead.svg");

// The callers connect to the combo after it is returned, so the values set here reach none of this
// model's handlers. The index stays -1, no choice, until a list is filled in.
ChoicesPropertyItem* makeConfigCombo(QObject* parent, UIComboBoxType type, bool canAddChoice, const char* category,
                               const char* name, const char* viewName, const char* toolTip, int defaultValue)
{
    auto* combo = new ChoicesPropertyItem(parent, type, canAddChoice);
    combo->setCategory(QString::fromLatin1(category));
    combo->setName(QString::fromLatin1(name));
    combo->setViewName(QString::fromLatin1(viewName));
    combo->setToolTip(QString::fromLatin1(toolTip));
    combo->setCurrentIndex(-1);
    combo->setDefaultValue(defaultValue);
    return combo;
}

QVariant configVariantOf(QObject* object)
{
    // A null object becomes an invalid variant, not a variant that holds a null pointer.
    return object != nullptr ? QVariant::fromValue<QObject*>(object) : QVariant();
}

} // namespace

// The record takes over both combos and deletes them in its destructor, so they must not be
// deleted elsewhere.
PrinterConfigHead::PrinterConfigHead(ChoicesPropertyItem* extruder, ChoicesPropertyItem* filament)
    : mExtruder(extruder), mFilament(filament)
{
}

PrinterConfigHead::~PrinterConfigHead()
{
    delete mExtruder;
    delete mFilament;
}

PrinterConfigModel::PrinterConfigModel(QObject& parent, AppSettings& settings, OpenSettings openSettings,
                                       PrinterSettingsPageModel& printerPage)
    : QObject(&parent), mSettings(settings), mOpenSettings(std::move(openSettings)), mPrinterPage(printerPage)
{
    mSettings.settingsAdded.connect<&PrinterConfigModel::onSettings_settingsAdded>(this);
    mSettings.settingRemoved.connect<&PrinterConfigModel::onSettings_settingRemoved>(this);
    mSettings.settingRenamed.connect<&PrinterConfigModel::onSettings_settingRenamed>(this);
    mSettings.actSettingChanged.connect<&PrinterConfigModel::onSettings_actSettingChanged>(this);
    // The tabs must exist and be connected before refreshFromActivePrinter(), which fills them and
    // selects the first one through them.
    mHeadTabs = new ComboTabModel(this);
    mHeadTabs->tabNameSelected.connect<&PrinterConfigModel::onSelectedHeadTabChanged>(this);

    mPrinterCombo = makeConfigCombo(this, UIComboBoxType::ComboBoxType_TitleCombo, true, "Printer", "Active printer",
                              "Printer", "Select printer", 0);
    connect(mPrinterCombo, &PropertyItem::valueChanged, this, &PrinterConfigModel::onPrinter_ComboValueChanged);
    connect(mPrinterCombo, &ChoicesPropertyItem::addChoice, &mPrinterPage, &PrinterSettingsPageModel::onAddPrinter);
    mPrintingModeCombo = makeConfigCombo(this, UIComboBoxType::ComboBoxType_TextOnly, false, "Printer",
                                   "Active printing mode", "Printing mode", "Select printing mode", 0);
    connect(mPrintingModeCombo, &PropertyItem::valueChanged, this,
            &PrinterConfigModel::onPrintingMode_ComboValueChanged);
    mBedCombo = makeConfigCombo(this, UIComboBoxType::ComboBoxType_TextOnly, true, "Bed", "Active bed", "Bed", "Select bed", 0);
    connect(mBedCombo, &PropertyItem::valueChanged, this, &PrinterConfigModel::onBed_ComboValueChanged);
    connect(mBedCombo, &ChoicesPropertyItem::addChoice, &mPrinterPage, &PrinterSettingsPageModel::onAddBed);

    refreshFromActivePrinter();
}

PrinterConfigModel::~PrinterConfigModel()
{
    // The store's signals were connected with this object's address, so they are dropped before
    // any member goes and no notice can arrive during the teardown.
    mSettings.settingsAdded.disconnect<&PrinterConfigModel::onSettings_settingsAdded>(this);
    mSettings.settingRemoved.disconnect<&PrinterConfigModel::onSettings_settingRemoved>(this);
    mSettings.settingRenamed.disconnect<&PrinterConfigModel::onSettings_settingRenamed>(this);
    mSettings.actSettingChanged.disconnect<&PrinterConfigModel::onSettings_actSettingChanged>(this);
    mHeadTabs->tabNameSelected.disconnect<&PrinterConfigModel::onSelectedHeadTabChanged>(this);
    // The combos are silenced before they are deleted, so nothing they emit on the way out reaches
    // a handler here.
    for (QObject* combo : {static_cast<QObject*>(mPrinterCombo), static_cast<QObject*>(mPrintingModeCombo),
                           static_cast<QObject*>(mBedCombo)})
        disconnect(combo, nullptr, this, nullptr);
    clearHeads();
    delete mPrinterCombo;
    delete mPrintingModeCombo;
    delete mBedCombo;
    delete mHeadTabs;
    mPrinterCombo = mPrintingModeCombo = mBedCombo = nullptr;
    mHeadTabs = nullptr;
}

void PrinterConfigModel::clearHeads()
{
    // Deletes the records at once, which suits the destructor; createPrinterHeads() instead keeps
    // the old ones until the new ones have been announced.
    for (PrinterConfigHead* head : mHeads)
        delete head;
    mHeads.clear();
}

// Properties --------------------------------------------------------------------------------------------

QVariant PrinterConfigModel::printersCombo() const
{
    return configVariantOf(mPrinterCombo);
}

QVariant PrinterConfigModel::printingModeCombo() const
{
    return configVariantOf(mPrintingModeCombo);
}

QVariant PrinterConfigModel::bedCombo() const
{
    return configVariantOf(mBedCombo);
}

QVariant PrinterConfigModel::headExtruderCombo() const
{
    // With -1, or an index past the records, the property is an empty variant. For example, index
    // 2 with two records gives no combo.
    if (mSelectedHeadIndex < 0 || static_cast<std::size_t>(mSelectedHeadIndex) >= mHeads.size())
        return {};
    return configVariantOf(mHeads[static_cast<std::size_t>(mSelectedHeadIndex)]->extruderCombo());
}

QVariant PrinterConfigModel::headFilamentCombo() const
{
    if (mSelectedHeadIndex < 0 || static_cast<std::size_t>(mSelectedHeadIndex) >= mHeads.size())
        return {};
    return configVariantOf(mHeads[static_cast<std::size_t>(mSelectedHeadIndex)]->filamentCombo());
}

QVariant PrinterConfigModel::printerHeadTabs() const
{
    return configVariantOf(mHeadTabs);
}

PrinterConfigModel::Printer* PrinterConfigModel::activePrinter() const
{
    // The printer is looked up on each call and not kept, because the active one can change or be
    // removed between calls.
    return mSettings.printers.hasActSetting() ? &mSettings.printers.getActSetting() : nullptr;
}

bool PrinterConfigModel::isActive(const Printer& printer) const
{
    // Compares addresses, so a copy of the active printer does not count as active, even with the
    // same name.
    return activePrinter() == &printer;
}

// Filling -----------------------------------------------------------------------------------------------

void PrinterConfigModel::updateCurrentPrinterCombo()
{
    if (activePrinter() == nullptr)
        return;
    // A count and not a flag, so that when fills nest, the handlers stay quiet until the outermost
    // one ends.
    ++mFilling;
    mPrinterCombo->setEnumData(mSettings.createEnumData(AppSettingType::Printer));
    // The list must be in place before the text is set, since the text picks one of its entries.
    // The default is then read from the resulting index, so it follows the active printer.
    mPrinterCombo->setCurrentText(mSettings.printers.getActSettingName());
    mPrinterCombo->setDefaultValue(mPrinterCombo->currentIndex());
    --mFilling;
}

void PrinterConfigModel::updateCurrentPrintingModeCombo()
{
    Printer* printer = activePrinter();
    if (printer == nullptr)
        return;
    DynamicArray<std::string> texts;
    // Null entries in the mode list are skipped, so a printer with nothing but null entries counts
    // as having no modes.
    for (const slicer::PrintingMode<float>* mode : printer->modes.items)
        if (mode != nullptr)
            texts.push_back(mode->name());
    // Taken before the placeholder is added, because afterwards the list is no longer empty.
    // Without modes the combo shows the placeholder as its one entry and is disabled.
    const bool hasModes = !texts.empty();
    mPrintingModeCombo->setEnabled(hasModes);
    if (!hasModes)
        texts.push_back(ConfigNoModesText);
    ++mFilling;
    mPrintingModeCombo->setEnumStrings(texts);
    if (!hasModes) {
        mPrintingModeCombo->setCurrentIndex(0);
        mPrintingModeCombo->setDefaultValue(0);
    } else {
        // A stored name that names no mode shows the first one; the name itself stays.
        mPrintingModeCombo->setCurrentText(printer->actPrintingMode() != nullptr ? printer->actMode : texts.front());
        mPrintingModeCombo->setDefaultValue(mPrintingModeCombo->currentIndex());
    }
    --mFilling;
}

void PrinterConfigModel::updateCurrentBedCombo()
{
    Printer* printer = activePrinter();
    if (printer == nullptr)
        return;
    const DynamicArray<EnumInternalData> beds = mSettings.createEnumData(AppSettingType::Bed);
    // With no beds in the store the combo keeps its previous list and text.
    if (beds.empty())
        return;
    ++mFilling;
    mBedCombo->setEnumData(beds);
    mBedCombo->setCurrentText(printer->bed.instanceId());
    mBedCombo->setDefaultValue(mBedCombo->currentIndex());
    --mFilling;
}

void PrinterConfigModel::updateHeadCombos()
{
    Printer* printer = activePrinter();
    if (printer == nullptr)
        return;
    // Both lists are fetched once and shared by all heads; what differs per head is the chosen
    // entry.
    const DynamicArray<EnumInternalData> extruders = mSettings.createEnumData(AppSettingType::Extruder);
    const DynamicArray<EnumInternalData> filaments = mPrinterPage.filamentSelectorOptions();
    ++mFilling;
    // Bounded by both sizes, because a notice can arrive while the records and the printer's heads
    // differ in number. With two records and three heads, heads 0 and 1 are filled.
    for (std::size_t k = 0; k < mHeads.size() && k < printer->heads.size(); ++k) {
        // An empty list leaves that combo as it is; extruders and filaments are handled
        // separately, so one can be filled without the other.
        if (!extruders.empty()) {
            ChoicesPropertyItem* extruder = mHeads[k]->extruderCombo();
            extruder->setEnumData(extruders);
            extruder->setCurrentText(printer->heads[k].extruder.instanceId());
            extruder->setDefaultValue(extruder->currentIndex());
        }
        if (!filaments.empty()) {
            ChoicesPropertyItem* filament = mHeads[k]->filamentCombo();
            filament->setEnumData(filaments);
            showHeldComponent(*filament, printer->heads[k].filament.instanceId());
        }
    }
    --mFilling;
}

void PrinterConfigModel::setHeadTabColour(int head, const Printer& printer)
{
    // The cast gives null when the tab is not of the icon kind, and then nothing is coloured.
    auto* tab = qobject_cast<ComboTabIconTextItem*>(mHeadTabs->tabByIndex(head));
    if (tab != nullptr && head >= 0 && static_cast<std::size_t>(head) < printer.heads.size())
        tab->setIconColor(filamentColour(printer.heads[static_cast<std::size_t>(head)].filament));
}

void PrinterConfigModel::createPrinterHeads()
{
    // The old records go once QML shows the new ones.
    DynamicArray<PrinterConfigHead*> old = std::move(mHeads);
    mHeads.clear();
    // Without an active printer the loop is skipped, and the panel ends up with no tabs and no
    // head records.
    Printer* printer = activePrinter();
    DynamicArray<ComboTabItem*> tabs;
    if (printer != nullptr)
        for (std::size_t k = 0; k < printer->heads.size(); ++k) {
            auto* tab = new ComboTabIconTextItem(this);
            // The name is the head's number counted from 1, and onSelectedHeadTabChanged() parses
            // it back into an index. Another format here would break the selection; the view name
            // below may be changed freely.
            tab->setName(QString::number(k + 1));
            tab->setViewName(QStringLiteral("Head#%1").arg(k + 1));
            tab->setIcon(ConfigHeadIcon);
            tab->setIconColor(filamentColour(printer->heads[k].filament));
            tabs.push_back(tab);

            ChoicesPropertyItem* extruder = makeConfigCombo(this, UIComboBoxType::ComboBoxType_TextOnly, true, "Head",
                                                      "ActExtruder", "Extruder", "Extruder", -1);
            ChoicesPropertyItem* filament = makeConfigCombo(this, UIComboBoxType::ComboBoxType_TextAndColor, true, "Head",
                                                      "ActFilament", "Filament", "Filament", -1);
            connect(extruder, &PropertyItem::valueChanged, this, &PrinterConfigModel::onHeadExtruder_ComboValueChanged);
            // Uses the head selected at the time of the click, not the one this combo was made
            // for; with no head selected the request is dropped.
            connect(extruder, &ChoicesPropertyItem::addChoice, this, [this] {
                if (mSelectedHeadIndex != -1)
                    mPrinterPage.onAddExtruder(mSelectedHeadIndex);
            });
            connect(filament, &PropertyItem::valueChanged, this, &PrinterConfigModel::onHeadFilament_ComboValueChanged);
            connect(filament, &ChoicesPropertyItem::addChoice, this, [this] {
                if (mSelectedHeadIndex != -1)
                    mPrinterPage.onAddFilament(mSelectedHeadIndex);
            });
            mHeads.push_back(new PrinterConfigHead(extruder, filament));
        }
    mHeadTabs->setItems(tabs);
    // Needs the new records in mHeads. The combos are already connected, but the fill raises
    // mFilling, so their handlers ignore it.
    updateHeadCombos();
    Q_EMIT printerHeadTabsChanged();
    // Both head properties become empty here, so their signals make readers let go of the old
    // combos. The reset also makes the coming selection count as a change: if index 0 were kept,
    // choosing head 0 again would return early in onSelectedHeadTabChanged() and the new combos
    // would not be announced.
    mSelectedHeadIndex = -1;
    Q_EMIT headExtruderComboChanged();
    Q_EMIT headFilamentComboChanged();
    // The first head is chosen through the tab model, so the selection takes the same path as a
    // click on a tab.
    mHeadTabs->onTabClicked(0, false);
    // By now the head properties no longer lead to these records. They are disconnected first, so
    // that nothing they emit while being deleted is handled here.
    for (PrinterConfigHead* head : old) {
        disconnect(head->extruderCombo(), nullptr, this, nullptr);
        disconnect(head->filamentCombo(), nullptr, this, nullptr);
        delete head;
    }
}

void PrinterConfigModel::refreshFromActivePrinter()
{
    // Without an active printer the first three calls leave their combos as they are, while
    // createPrinterHeads() still clears the heads.
    updateCurrentPrinterCombo();
    updateCurrentPrintingModeCombo();
    updateCurrentBedCombo();
    createPrinterHeads();
}

void PrinterConfigModel::onSelectedHeadTabChanged(const QString& tabName)
{
    bool ok = false;
    const int n = tabName.toInt(&ok);
    // Turns the tab's number into an index: "2" gives 1, while "0" and a text that is not a number
    // both give -1, no head.
    const int selected = ok ? n - 1 : -1;
    // Choosing the same head again emits nothing, so readers are not made to reload unchanged
    // combos.
    if (selected == mSelectedHeadIndex)
        return;
    mSelectedHeadIndex = selected;
    Q_EMIT headExtruderComboChanged();
    Q_EMIT headFilamentComboChanged();
}

// The user's choices ------------------------------------------------------------------------------------

void PrinterConfigModel::onPrinter_ComboValueChanged(QVariant)
{
    if (mFilling > 0 || activePrinter() == nullptr)
        return;
    const std::string name = mPrinterCombo->currentText().toStdString();
    // A text that is not a stored printer, such as an empty one, is ignored.
    if (!mSettings.printers.hasSetting(name))
        return;
    // A new active printer comes back through the store's notice, which refills everything.
    if (mSettings.printers.getActSettingName() != name) {
        mPrinterPage.setSettingsActiveSetting(name);
        return;
    }
    // Reached when the chosen printer is already the active one, so no change of the active
    // setting is requested and the parts that depend on the printer are refilled directly.
    updateCurrentPrintingModeCombo();
    updateCurrentBedCombo();
    createPrinterHeads();
}

void PrinterConfigModel::onPrintingMode_ComboValueChanged(QVariant)
{
    if (mFilling > 0)
        return;
    if (Printer* printer = activePrinter()) {
        // The text is passed on unchecked, unlike the printer and bed choices, which are first
        // looked up in the store.
        const std::string text = mPrintingModeCombo->currentText().toStdString();
        mPrinterPage.setActivePrintingMode(*printer, text);
    }
}

void PrinterConfigModel::onBed_ComboValueChanged(QVariant)
{
    if (mFilling > 0)
        return;
    Printer* printer = activePrinter();
    const std::string name = mBedCombo->currentText().toStdString();
    // The bed must still be in the store, and a printer must be active to receive it.
    if (printer != nullptr && mSettings.beds.hasSetting(name))
        mPrinterPage.setActiveBed(*printer, name);
}

void PrinterConfigModel::onHeadExtruder_ComboValueChanged(QVariant)
{
    if (mFilling > 0)
        return;
    Printer* printer = activePrinter();
    // The head is found by the combo that sent the signal, not by the selected tab, so this works
    // only when called through a connection. If the third record's combo sent it, k is 2.
    for (std::size_t k = 0; printer != nullptr && k < mHeads.size(); ++k)
        if (mHeads[k]->extruderCombo() == sender()) {
            mPrinterPage.setHeadExtruder(*printer, static_cast<int>(k),
                                         mHeads[k]->extruderCombo()->currentText().toStdString());
            // Leaving right after the call means mHeads is not read again, so the loop stays valid
            // even if the call leads to rebuilt records.
            return;
        }
}

void PrinterConfigModel::onHeadFilament_ComboValueChanged(QVariant)
{
    if (mFilling > 0)
        return;
    Printer* printer = activePrinter();
    // The same search by sender, on the filament combos; a sender that belongs to no current
    // record changes nothing.
    for (std::size_t k = 0; printer != nullptr && k < mHeads.size(); ++k)
        if (mHeads[k]->filamentCombo() == sender()) {
            mPrinterPage.setHeadFilament(*printer, static_cast<int>(k),
                                         mHeads[k]->filamentCombo()->currentText().toStdString());
            return;
        }
}

// The store's notices -----------------------------------------------------------------------------------

void PrinterConfigModel::onSettings_settingsAdded(AppSettingType type, const DynamicArray<std::string>&)
{
    // The names are not used, because each case reads the full list from the store again.
    // Extruders and filaments share one refill, as updateHeadCombos() handles both lists.
    switch (type) {
    case AppSettingType::Printer: refreshFromActivePrinter(); break;
    case AppSettingType::Extruder:
    case AppSettingType::Filament: updateHeadCombos(); break;
    case AppSettingType::Bed: updateCurrentBedCombo(); break;
    default: break;
    }
}

void PrinterConfigModel::onSettings_settingRemoved(AppSettingType type, const std::string& name)
{
    // A removal needs the same refill as an addition, so it is routed there; the list is read
    // afresh and the type alone decides what is updated.
    onSettings_settingsAdded(type, DynamicArray<std::string>{name});
}

void PrinterConfigModel::onSettings_settingRenamed(AppSettingType type, const std::string&, const std::string& newName)
{
    // The refill also replaces the old name in the lists, so the old name is not needed.
    onSettings_settingsAdded(type, DynamicArray<std::string>{newName});
}

void PrinterConfigModel::onSettings_actSettingChanged(AppSettingType type, const std::string&)
{
    // Other types are ignored, since the bed and head combos show what the active printer holds
    // and not the store's active bed, extruder or filament.
    if (type == AppSettingType::Printer)
        refreshFromActivePrinter();
}

// The printer page's signals ----------------------------------------------------------------------------

void PrinterConfigModel::onSettingsActivePrintingModeChanged(const Printer& printer, const std::string& name)
{
    if (!isActive(printer))
        return;
    // The list is rebuilt before the name is looked up, so a mode that has just been added can be
    // found. A name that is still missing leaves the text chosen by the rebuild.
    updateCurrentPrintingModeCombo();
    if (mPrintingModeCombo->enumListModel()->itemByViewName(name) != nullptr) {
        ++mFilling;
        mPrintingModeCombo->setCurrentText(name);
        --mFilling;
    }
}

void PrinterConfigModel::onSettingsPrinterBedChanged(const Printer& printer, const std::string& name)
{
    // The bed list is not rebuilt here, so a name it does not hold leaves the combo unchanged.
    if (!isActive(printer) || mBedCombo->enumListModel()->itemByViewName(name) == nullptr)
        return;
    // Without the guard, setting the text could run onBed_ComboValueChanged() and send the same
    // bed back to the page.
    ++mFilling;
    mBedCombo->setCurrentText(name);
    --mFilling;
}

void PrinterConfigModel::onSettingsHeadExtruderChanged(const Printer& printer, const std::string& name, int head)
{
    // The negative test comes before the cast, because -1 cast to size_t would become a huge
    // index.
    if (!isActive(printer) || head < 0 || static_cast<std::size_t>(head) >= mHeads.size())
        return;
    ChoicesPropertyItem* combo = mHeads[static_cast<std::size_t>(head)]->extruderCombo();
    if (combo->enumListModel()->itemByViewName(name) == nullptr)
        return;
    ++mFilling;
    combo->setCurrentText(name);
    --mFilling;
}

void PrinterConfigModel::onSettingsHeadFilamentChanged(const Printer& printer, const std::string& name, int head)
{
    if (!isActive(printer) || head < 0 || static_cast<std::size_t>(head) >= mHeads.size())
        return;
    ChoicesPropertyItem* combo = mHeads[static_cast<std::size_t>(head)]->filamentCombo();
    // A name missing from the list skips only the text and does not return, since the tab's colour
    // must still follow the filament that the head now holds.
    if (combo->enumListModel()->itemByViewName(name) != nullptr) {
        ++mFilling;
        combo->setCurrentText(name);
        --mFilling;
    }
    setHeadTabColour(head, printer);
}

void PrinterConfigModel::onSettingsPrinterHeadCountChanged(const Printer&)
{
    // The signal's printer is not looked at; the records are rebuilt from the active printer, and
    // the selection is reset and then requested again for the first tab.
    createPrinterHeads();
}

// Opening the settings dialog ---------------------------------------------------------------------------

void PrinterConfigModel::onClicked_GoToPrinterInSettings()
{
    // An empty callback makes the click do nothing. The combo's current text is passed, so the
    // dialog is asked for the entry the user sees.
    if (mOpenSettings)
        mOpenSettings(AppSettingType::Printer, mPrinterCombo->currentText().toStdString());
}

void PrinterConfigModel::onClicked_GoToBedInSettings()
{
    if (mOpenSettings)
        mOpenSettings(AppSettingType::Bed, mBedCombo->currentText().toStdString());
}

void PrinterConfigModel::onClicked_GoToExtruderInSettings()
{
    // A head must be selected as well, because the name comes from that head's own combo.
    if (!mOpenSettings || mSelectedHeadIndex < 0 || static_cast<std::size_t>(mSelectedHeadIndex) >= mHeads.size())
        return;
    mOpenSettings(AppSettingType::Extruder,
                  mHeads[static_cast<std::size_t>(mSelectedHeadIndex)]->extruderCombo()->currentText().toStdString());
}

void PrinterConfigModel::onClicked_GoToFilamentInSettings()
{
    if (!mOpenSettings || mSelectedHeadIndex < 0 || static_cast<std::size_t>(mSelectedHeadIndex) >= mHeads.size())
        return;
    mOpenSettings(AppSettingType::Filament,
                  mHeads[static_cast<std::size_t>(mSelectedHeadIndex)]->filamentCombo()->currentText().toStdString());
}

} // namespace tarn::app
