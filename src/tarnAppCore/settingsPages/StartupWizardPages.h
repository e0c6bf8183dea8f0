#pragma once

#include <QString>

#include "tarnAppCore/settingsPages/HtmlPageModel.h"

namespace tarn::app {

class AppSettings;
class PropertyItem;
struct WizardPageData;

// The first page of the start-up wizard: the welcome text.
class StartupWelcomePageModel : public HtmlPageModel {
    Q_OBJECT
public:
    static const char* const WelcomeText;

    StartupWelcomePageModel(QObject& parent, SettingsWizard& wizard);
};

// The last page of the start-up wizard: four application preferences (high-quality G-code
// shaders, UI scale, camera control mode, start on the Prepare page). Each activation shows the
// stored values again. Finish stores them and, when the wizard has an add-printer page, replaces
// the user's printers, beds, extruders and filaments by the printer chosen there; a replacement
// that cannot be made changes nothing, keeps the wizard open and tells why.
class StartupUISettingsPageModel : public SettingsWizardPageModel {
    Q_OBJECT
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
public:
    static constexpr const char* ListModelId = "WelcomeUISettings_properties";

    StartupUISettingsPageModel(QObject& parent, SettingsWizard& wizard, AppSettings& settings);

    void activate() override;
    void onOKPressed() override;
    bool okAccepted() const override { return mFailure.isEmpty(); }

    // Why the last Finish changed nothing; empty after a Finish that was carried out.
    const QString& failure() const { return mFailure; }

    PropertyItem* useHQGCodeShadersItem() const { return mUseHQGCodeShadersItem; }
    PropertyItem* uiScaleItem() const { return mUIScaleItem; }
    PropertyItem* cameraControlModeItem() const { return mCameraControlModeItem; }
    PropertyItem* startOnPrepareItem() const { return mStartOnPrepareItem; }

Q_SIGNALS:
    void failureChanged();

private:
    void setFailure(const QString& failure);
    void storeGeneralSettings();

    PropertyItem* mUseHQGCodeShadersItem = nullptr;
    PropertyItem* mUIScaleItem = nullptr;
    PropertyItem* mCameraControlModeItem = nullptr;
    PropertyItem* mStartOnPrepareItem = nullptr;
    QString mFailure;
};

// The page of a start-up wizard page type (welcome, UI settings, plain HTML), parented to the
// wizard; null for any other type.
WizardPageModel* createStartupWizardPage(const WizardPageData& page, SettingsWizard& wizard);

} // namespace tarn::app
