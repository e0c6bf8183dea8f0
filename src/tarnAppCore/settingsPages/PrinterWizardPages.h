#pragma once

#include <memory>

#include <QString>
#include <QVariant>

#include "core/DynamicArray.h"
#include "slicer/machine/Bed.h"
#include "slicer/machine/Extruder.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/Head.h"
#include "tarnAppCore/settingsPages/EditingWizardPageModel.h"
#include "tarnAppCore/settingsPages/OverridesWizardPageModel.h"

namespace tarn::app {

class ChoicesPropertyItem;
class PrinterSettingsPageModel;
class PropertyItem;
class TreeDataObjectBase;

// The pages of the printer wizard after its template list. They edit one printer, owned by the
// printer page; nothing reaches the store before Finish on the overrides page, the last one. Each
// page copies the chosen template only when the template list's choice changed since it was last
// shown, so going back and forth keeps every edit. GUI thread only.

// The head count, the new setting's name and the printer's own fields.
class PrinterWizardPage2Model : public EditingWizardPageModel {
    Q_OBJECT
public:
    using Printer = slicer::FdmPrinter<float>;

    PrinterWizardPage2Model(QObject& parent, SettingsWizard& wizard, AppSettings& settings);
    ~PrinterWizardPage2Model() override;

    void activate() override;
    void updateProperties(bool templateChanged) override;
    // The value of the "productName" item as text; empty (logged) without one.
    QString productName() const;
    // The setting name the name field holds.
    QString settingName() const;
    void onHeadCountChanged(QVariant count);

    Printer* editedPrinter() const { return mEditedPrinter.get(); }
    const DynamicArray<PropertyItem*>& interfaceItems() const { return mInterfaceItems; }

private:
    // The template printer the template list has selected, or null.
    const Printer* selectedTemplate() const;
    // Points every head page at the head it edits (the heads may have moved).
    void rebindHeadPages() const;

    std::unique_ptr<Printer> mEditedPrinter;
    DynamicArray<PropertyItem*> mInterfaceItems;
};

// The bed template and the bed's fields.
class PrinterWizardBedPageModel : public EditingWizardPageModel {
    Q_OBJECT
public:
    PrinterWizardBedPageModel(QObject& parent, SettingsWizard& wizard, AppSettings& settings);
    ~PrinterWizardBedPageModel() override;

    void activate() override;
    void updateProperties(bool templateChanged) override;
    void onBedComboValueChanged(QVariant value);

    ChoicesPropertyItem* bedCombo() const { return mBedCombo; }

private:
    void bindItems(slicer::Bed<float>* bed);

    slicer::FdmPrinter<float>* mEditedPrinterPtr = nullptr;
    ChoicesPropertyItem* mBedCombo = nullptr;
    // What the items point at before the first activation.
    std::unique_ptr<slicer::Bed<float>> mIdleBed;
};

// One printer head: its geometry, its extruder template and the extruder's fields.
class PrinterWizardHeadPageModel : public EditingWizardPageModel {
    Q_OBJECT
public:
    PrinterWizardHeadPageModel(QObject& parent, SettingsWizard& wizard, AppSettings& settings, int headIndex);
    ~PrinterWizardHeadPageModel() override;

    void activate() override;
    void updateProperties(bool templateChanged) override;
    void onHeadExtruderComboChanged(QVariant value);

    int headIndex() const { return mHeadIndex; }
    void setHeadIndex(int index) { mHeadIndex = index; }
    ChoicesPropertyItem* extruderSelector() const { return mExtruderSelector; }
    // Points the items at the printer's head of this page, or at the page's own idle objects when
    // there is no such head (null printer: always the idle ones).
    void bindTo(slicer::FdmPrinter<float>* printer);

private:
    slicer::FdmPrinter<float>* mEditedPrinterPtr = nullptr;
    ChoicesPropertyItem* mExtruderSelector = nullptr;
    int mHeadIndex = 0;
    DynamicArray<PropertyItem*> mHeadItems;
    DynamicArray<PropertyItem*> mExtruderItems;
    std::unique_ptr<slicer::Head<float>> mIdleHead;
};

// The printer's parameter overrides; Finish stores the printer with its bed and extruders.
class PrinterWizardOverridesPageModel : public OverridesWizardPageModel {
    Q_OBJECT
public:
    PrinterWizardOverridesPageModel(QObject& parent, SettingsWizard& wizard, AppSettings& settings);
    ~PrinterWizardOverridesPageModel() override;

    void activate() override;
    void onOKPressed() override;
    // Lets go of the printer's overrides before they are replaced; the next activation shows the
    // new ones.
    void releaseOverrides();

private:
    slicer::FdmPrinter<float>* mEditedPrinterPtr = nullptr;
    TreeDataObjectBase* mLastTemplateItem = nullptr;
};

} // namespace tarn::app
