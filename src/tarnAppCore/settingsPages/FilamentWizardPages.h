#pragma once

#include <memory>

#include "slicer/machine/Filament.h"
#include "tarnAppCore/settingsPages/EditingWizardPageModel.h"
#include "tarnAppCore/settingsPages/OverridesWizardPageModel.h"

namespace tarn::app {

class TreeDataObjectBase;

// The pages of the filament wizard after its template list: the filament's fields with the new
// setting's name, then its parameter overrides, whose Finish stores the filament. The filament
// page owns the edited filament; a page copies the chosen template only when the template list's
// choice changed since it was last shown. GUI thread only.
class FilamentWizardPage2Model : public EditingWizardPageModel {
    Q_OBJECT
public:
    using Filament = slicer::Filament<float>;

    FilamentWizardPage2Model(QObject& parent, SettingsWizard& wizard, AppSettings& settings);
    ~FilamentWizardPage2Model() override;

    void activate() override;
    void updateProperties(bool templateChanged) override;

    Filament* editedFilament() const { return mEditedFilament.get(); }
    QString settingName() const;

private:
    const Filament* selectedTemplate() const;

    std::unique_ptr<Filament> mEditedFilament;
};

class FilamentWizardOverridesPageModel : public OverridesWizardPageModel {
    Q_OBJECT
public:
    FilamentWizardOverridesPageModel(QObject& parent, SettingsWizard& wizard, AppSettings& settings);
    ~FilamentWizardOverridesPageModel() override;

    void activate() override;
    void onOKPressed() override;
    // Lets go of the filament's overrides before they are replaced; the next activation shows the
    // new ones.
    void releaseOverrides();

private:
    slicer::Filament<float>* mEditedFilamentPtr = nullptr;
    TreeDataObjectBase* mLastTemplateItem = nullptr;
};

} // namespace tarn::app
