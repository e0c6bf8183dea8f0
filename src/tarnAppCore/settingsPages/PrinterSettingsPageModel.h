#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include <QColor>
#include <QVariant>

#include "core/DynamicArray.h"
#include "core/Signal.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/Head.h"
#include "tarnAppCore/settings/EnumInternalData.h"
#include "tarnAppCore/settingsPages/SettingsPageModel.h"

namespace tarn::slicer {
class SlicerParamsOverride;
}

namespace tarn::app {

// The colour of the filament: each component from 0 to 1 scaled to 0 to 255 and truncated, opaque;
// the invalid colour when a component lies outside that range.
QColor filamentColour(const slicer::Filament<float>& filament);

// The printer page of the settings dialog: the stored printers as a list, the items of the shown
// printer (its own fields, the printing-mode, bed and head-count selectors, and for eight head
// positions an extruder and a filament selector with the head geometry), and the one place where
// a printer's active mode, bed, head count and head components change. A printer holds copies of
// its components: a choice copies the chosen entry into the printer; showing a printer or
// refreshing a selector never writes. Every change is announced on one of the six signals below.
// GUI thread only.
class PrinterSettingsPageModel : public SettingsPageModel {
    Q_OBJECT

public:
    using Printer = slicer::FdmPrinter<float>;
    using Head = slicer::Head<float>;
    static constexpr int HeadPositions = 8;

    PrinterSettingsPageModel(SettingsPageHost host, AppSettings& settings, SlicerParameterDictionary& dictionary);
    ~PrinterSettingsPageModel() override;

    // What the add buttons run: the add-setting wizard of the settings page of that type, which
    // returns once the modal wizard is closed. Empty: the add buttons only log.
    void setAddSettingWizard(std::function<void(AppSettingType)> wizard) { mAddSettingWizard = std::move(wizard); }

    // Item builders, also used by the printer wizard pages and the configurator ---------------------
    DynamicArray<PropertyItem*> createPrinterProperties(Printer& printer) const;
    ChoicesPropertyItem* createPrintingModeSelector(Printer& printer) const;
    ChoicesPropertyItem* createBedSelector(Printer& printer, bool canAddChoice) const;
    void setCurrentBedComboIndex(ChoicesPropertyItem* selector, const std::string& bedName) const;
    void updatePrintingModeOptions(ChoicesPropertyItem* selector, Printer& printer) const;
    ChoicesPropertyItem* createHeadCountSelector(Printer& printer) const;
    void setCurrentHeadCountComboIndex(ChoicesPropertyItem* selector, const Printer& printer) const;
    ChoicesPropertyItem* createExtruderSelector(int headIndex, bool fromTemplates, bool canAddChoice) const;
    void setCurrentExtruderComboIndex(ChoicesPropertyItem* selector, const std::string& extruderName) const;
    DynamicArray<EnumInternalData> filamentSelectorOptions() const;
    DynamicArray<PropertyItem*> createHeadItems(Head& head) const;
    DynamicArray<PropertyItem*> createHeadProperties();

    // Changes of a printer, announced on the signals ----------------------------------------------
    void setActivePrintingMode(Printer& printer, const std::string& modeName) const;
    void setActiveBed(Printer& printer, const std::string& bedName) const;
    void setHeadExtruder(Printer& printer, int headIndex, const std::string& extruderName) const;
    void setHeadFilament(Printer& printer, int headIndex, const std::string& filamentName) const;

    // Slots ---------------------------------------------------------------------------------------
    void onPrintingModeComboValueChanged(QVariant value) const;
    void onBedComboValueChanged(QVariant value) const;
    void onPrinterHeadCountChanged(QVariant value);
    void onHeadExtruderComboChanged(QVariant value) const;
    void onHeadFilamentComboChanged(QVariant value) const;
    void synchronizePrintingModes(slicer::SlicerParamsOverride* changed);
    void onAddPrinter();
    void onAddBed();
    void onAddExtruder(int headIndex);
    void onAddFilament(int headIndex);
    void onAddPrinterQueued();
    void onAddBedQueued();
    void onAddExtruderQueued(int headIndex);
    void onAddFilamentQueued(int headIndex);
    void onSettings_extruderSettingSetChanged();
    void onSettings_filamentSettingSetChanged();
    void onSettings_bedSettingSetChanged();

    // State the tests and the configurator read ----------------------------------------------------
    const std::string& shownPrinterName() const { return mPrinterName; }
    ChoicesPropertyItem* printingModeSelector() const { return mPrintingModeSelector; }
    ChoicesPropertyItem* bedSelector() const { return mBedSelector; }
    ChoicesPropertyItem* headCountSelector() const { return mHeadCountSelector; }
    const DynamicArray<ChoicesPropertyItem*>& extruderSelectors() const { return mExtruderSelectors; }
    const DynamicArray<ChoicesPropertyItem*>& filamentSelectors() const { return mFilamentSelectors; }
    const DynamicArray<Head>& headCache() const { return mHeadCache; }
    // The printer of that name in the store, or null.
    Printer* printerByName(const std::string& name) const;

    mutable Signal<void(const Printer&)> activePrinterChanged;
    mutable Signal<void(const Printer&, const std::string&)> activePrintingModeChanged;
    mutable Signal<void(const Printer&, const std::string&)> printerBedChanged;
    mutable Signal<void(const Printer&, const std::string&, int)> headExtruderChanged;
    mutable Signal<void(const Printer&, const std::string&, int)> headFilamentChanged;
    mutable Signal<void(const Printer&)> printerHeadCountChanged;

Q_SIGNALS:
    void addPrinterQueued();
    void addBedQueued();
    void addExtruderQueued(int headIndex);
    void addFilamentQueued(int headIndex);

protected:
    void onSettings_settingsAdded(AppSettingType type, const DynamicArray<std::string>& names) override;
    void onSettings_settingRemoved(AppSettingType type, const std::string& name) override;
    void onSettings_settingRenamed(AppSettingType type, const std::string& oldName, const std::string& newName) override;
    void onSettings_actSettingChanged(AppSettingType type, const std::string& name) override;
    DynamicArray<PropertyItem*> createProperties(const std::string& name,
                                                 const DynamicArray<std::string>& excludedNames) override;
    void updateProperties(const std::string& name) override;
    void updateBindings(const std::string& name) override;
    void unbindItems() override;
    void onActiveSettingChanged(const std::string& name) override;
    bool resetFromTemplate(const std::string& name, std::string& id) override;

private:
    // Whether the printer is the one the page shows.
    bool isShown(const Printer& printer) const;
    // A head's extruder or filament set to the entry of that name (the first entry when it is
    // missing): through the store for a stored printer, shown in the head's selector, announced.
    template <typename Set, typename Component, typename Store>
    void setHeadComponent(const Set& set, Printer& printer, int headIndex, std::string name, Component Head::*component,
                          Store store, const DynamicArray<ChoicesPropertyItem*>& selectors,
                          Signal<void(const Printer&, const std::string&, int)>& changed) const;
    // The name under which the store holds the printer; empty when it holds no such object.
    std::string storedNameOf(const Printer& printer) const;
    // Points the printer's field items at the printer (null: none) and reloads them.
    void bindPrinterItems(Printer* printer);
    // Shows the printer's heads in the head categories (null: hides them all).
    void showHeads(Printer* printer);
    // Points every head item at the page's own head: before any head they show may go away.
    void releaseHeadItems();
    void bindHeadItems(int position, Head& head);
    void reevaluatePriorities() const;
    // The mode names that the printing-mode conditions of the listed overrides use.
    std::set<std::string> usedModeNames() const;
    // The wizard of the type, and what follows it when it made the set's active entry another one.
    void runAddWizard(AppSettingType type, const std::function<void(Printer&, const std::string&)>& after);

    ChoicesPropertyItem* mPrintingModeSelector = nullptr;
    ChoicesPropertyItem* mBedSelector = nullptr;
    ChoicesPropertyItem* mHeadCountSelector = nullptr;
    std::string mPrinterName;
    DynamicArray<ChoicesPropertyItem*> mExtruderSelectors;
    DynamicArray<ChoicesPropertyItem*> mFilamentSelectors;
    DynamicArray<Head> mHeadCache;
    // What the head items of hidden positions point at, so that they never refer to a dead head.
    std::unique_ptr<Head> mIdleHead;
    // Above zero while the page shows or refreshes: the selectors' changes are not choices then.
    mutable int mShowing = 0;
    QMetaObject::Connection mModesSync;
    // The mode names the overrides used before the latest change.
    std::set<std::string> mUsedModeNames;
    std::function<void(AppSettingType)> mAddSettingWizard;
};

} // namespace tarn::app
