#pragma once

#include <memory>

#include "slicer/machine/Bed.h"
#include "slicer/machine/Extruder.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/Filament.h"
#include "tarnAppCore/settingsPages/NewSettingPageModelBase.h"

namespace tarn::app {

class ChoicesPropertyItem;
class TextPropertyItem;

// The one-page "add new" wizards: the template list, the selected template's descriptive values
// (read-only), the name of the new entry and, for extruders and filaments, the template's variants
// (nozzle diameters, colours). OK makes the entry and makes it the active one of its type. T is
// the component the page makes.
template <typename T>
class NewInstancePageModel : public NewSettingPageModelBase {
public:
    NewInstancePageModel(QObject* parent, SettingsWizard& wizard, AppSettings& settings);
    ~NewInstancePageModel() override;

    void onOKPressed() override;
    bool createInstance() override;
    void updateProperties(bool update) override;

    ChoicesPropertyItem* variantCombo() const { return mVariantCombo; }

private:
    void fillVariants(const T& component);
    void onVariantComboValueChanged();

    // The object the read-only items are made on before a template is selected.
    std::unique_ptr<T> mScratch;
    ChoicesPropertyItem* mVariantCombo = nullptr;
    TextPropertyItem* mBuildVolume = nullptr;
    TextPropertyItem* mNumberOfHeads = nullptr;
};

using NewPrinterInstancePageModel = NewInstancePageModel<slicer::FdmPrinter<float>>;
using NewBedInstancePageModel = NewInstancePageModel<slicer::Bed<float>>;
using NewExtruderInstancePageModel = NewInstancePageModel<slicer::Extruder<float>>;
using NewFilamentInstancePageModel = NewInstancePageModel<slicer::Filament<float>>;

extern template class NewInstancePageModel<slicer::FdmPrinter<float>>;
extern template class NewInstancePageModel<slicer::Bed<float>>;
extern template class NewInstancePageModel<slicer::Extruder<float>>;
extern template class NewInstancePageModel<slicer::Filament<float>>;

} // namespace tarn::app
