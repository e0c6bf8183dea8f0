#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QObject>
#include <QVariant>

#include "core/DynamicArray.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/settings/AppSettingType.h"

namespace tarn::app {

class AppSettings;
class ChoicesPropertyItem;
class ComboTabModel;
class PrinterSettingsPageModel;

// The two combos of one head in the configurator; it owns them.
class PrinterConfigHead {
public:
    PrinterConfigHead(ChoicesPropertyItem* extruder, ChoicesPropertyItem* filament);
    ~PrinterConfigHead();
    PrinterConfigHead(const PrinterConfigHead&) = delete;
    PrinterConfigHead& operator=(const PrinterConfigHead&) = delete;

    ChoicesPropertyItem* extruderCombo() const { return mExtruder; }
    ChoicesPropertyItem* filamentCombo() const { return mFilament; }

private:
    ChoicesPropertyItem* mExtruder;
    ChoicesPropertyItem* mFilament;
};

// The printer configurator of the prepare page: the active printer, its printing mode and bed,
// and head by head the extruder and filament. Every change goes through the printer page, whose
// signals announce it; the combos follow those signals and the store's notices. Filling a combo
// only shows: only the user's choice changes the printer. GUI thread only.
class PrinterConfigModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant printersCombo READ printersCombo CONSTANT)
    Q_PROPERTY(QVariant printingModeCombo READ printingModeCombo CONSTANT)
    Q_PROPERTY(QVariant bedCombo READ bedCombo CONSTANT)
    Q_PROPERTY(QVariant headExtruderCombo READ headExtruderCombo NOTIFY headExtruderComboChanged)
    Q_PROPERTY(QVariant headFilamentCombo READ headFilamentCombo NOTIFY headFilamentComboChanged)
    Q_PROPERTY(QVariant printerHeadTabs READ printerHeadTabs NOTIFY printerHeadTabsChanged)

public:
    using Printer = slicer::FdmPrinter<float>;
    // Opens the settings dialog on the page of the type with the named setting selected.
    using OpenSettings = std::function<void(AppSettingType, const std::string&)>;

    PrinterConfigModel(QObject& parent, AppSettings& settings, OpenSettings openSettings,
                       PrinterSettingsPageModel& printerPage);
    ~PrinterConfigModel() override;

    QVariant printersCombo() const;
    QVariant printingModeCombo() const;
    QVariant bedCombo() const;
    QVariant headExtruderCombo() const;
    QVariant headFilamentCombo() const;
    QVariant printerHeadTabs() const;

    ChoicesPropertyItem* printerComboItem() const { return mPrinterCombo; }
    ChoicesPropertyItem* printingModeComboItem() const { return mPrintingModeCombo; }
    ChoicesPropertyItem* bedComboItem() const { return mBedCombo; }
    ComboTabModel* headTabs() const { return mHeadTabs; }
    int selectedHeadIndex() const { return mSelectedHeadIndex; }
    const DynamicArray<PrinterConfigHead*>& heads() const { return mHeads; }

    Q_INVOKABLE void onClicked_GoToPrinterInSettings();
    Q_INVOKABLE void onClicked_GoToBedInSettings();
    Q_INVOKABLE void onClicked_GoToExtruderInSettings();
    Q_INVOKABLE void onClicked_GoToFilamentInSettings();

    void updateCurrentPrinterCombo();
    void updateCurrentPrintingModeCombo();
    void updateCurrentBedCombo();
    void updateHeadCombos();
    void createPrinterHeads();

    void onPrinter_ComboValueChanged(QVariant value);
    void onPrintingMode_ComboValueChanged(QVariant value);
    void onBed_ComboValueChanged(QVariant value);
    void onHeadExtruder_ComboValueChanged(QVariant value);
    void onHeadFilament_ComboValueChanged(QVariant value);

    void onSettings_settingsAdded(AppSettingType type, const DynamicArray<std::string>& names);
    void onSettings_settingRemoved(AppSettingType type, const std::string& name);
    void onSettings_settingRenamed(AppSettingType type, const std::string& oldName, const std::string& newName);
    void onSettings_actSettingChanged(AppSettingType type, const std::string& name);

    void onSettingsActivePrintingModeChanged(const Printer& printer, const std::string& name);
    void onSettingsPrinterBedChanged(const Printer& printer, const std::string& name);
    void onSettingsHeadExtruderChanged(const Printer& printer, const std::string& name, int head);
    void onSettingsHeadFilamentChanged(const Printer& printer, const std::string& name, int head);
    void onSettingsPrinterHeadCountChanged(const Printer& printer);

    void onSelectedHeadTabChanged(const QString& tabName);

Q_SIGNALS:
    void headExtruderComboChanged();
    void headFilamentComboChanged();
    void printerHeadTabsChanged();

private:
    Printer* activePrinter() const;
    bool isActive(const Printer& printer) const;
    // A printer notice: the printer combo is filled again and, as a new selection of the active
    // printer does, the other combos and the head tabs follow.
    void refreshFromActivePrinter();
    void setHeadTabColour(int head, const Printer& printer);
    void clearHeads();

    AppSettings& mSettings;
    OpenSettings mOpenSettings;
    PrinterSettingsPageModel& mPrinterPage;
    ChoicesPropertyItem* mPrinterCombo = nullptr;
    ChoicesPropertyItem* mPrintingModeCombo = nullptr;
    ChoicesPropertyItem* mBedCombo = nullptr;
    ComboTabModel* mHeadTabs = nullptr;
    int mSelectedHeadIndex = -1;
    DynamicArray<PrinterConfigHead*> mHeads;
    // Above zero while the configurator fills its combos: their changes are not choices then.
    int mFilling = 0;
};

} // namespace tarn::app
