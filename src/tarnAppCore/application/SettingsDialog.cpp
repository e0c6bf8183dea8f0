/*
 * Holds the open state and start tab of the settings dialog, and commits the edits once the view
 * reports the window hidden. setShowDialog only changes state and emits signals; the commit,
 * printer refresh and save run in onDialogClosed, so setShowDialog(false) saves nothing by itself.
 */
#include "tarnAppCore/application/SettingsDialog.h"

#include <algorithm>

#include "tarnAppCore/application/TarnApplication.h"
#include "core/log.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {

const std::array<AppSettingType, 7> SettingsDialog::PageIndexPerSettingType = {
    AppSettingType::General, AppSettingType::Slicer,   AppSettingType::Printer,  AppSettingType::Filament,
    AppSettingType::Extruder, AppSettingType::Bed,     AppSettingType::Keyboard,
};

SettingsDialog::SettingsDialog(TarnApplication& app) : QObject(&app), mApp(app) {}

int SettingsDialog::pageIndexBySettingType(AppSettingType type)
{
    // The position in the table is the tab index: Printer gives 2, and an unlisted type such as
    // None gives -1.
    const auto found = std::find(PageIndexPerSettingType.begin(), PageIndexPerSettingType.end(), type);
    return found != PageIndexPerSettingType.end() ? static_cast<int>(found - PageIndexPerSettingType.begin()) : -1;
}

void SettingsDialog::setShowDialog(bool show, AppSettingType type)
{
    if (show == mShowDialog)
        return;
    if (show) {
        // The tab is set before the dialog is announced as open, so handlers of showDialogChanged
        // already read the new index.
        const int index = pageIndexBySettingType(type);
        if (index >= 0 && index != mStartPageIndex) {
            mStartPageIndex = index;
            Q_EMIT startPageIndexChanged();
        }
    }
    mShowDialog = show;
    Q_EMIT showDialogChanged();
}

void SettingsDialog::onDialogClosed()
{
    mShowDialog = false;
    Q_EMIT showDialogChanged();
    mApp.actualizeSettings(false);
    AppSettings& settings = mApp.settings();
    settings.updatePrinters(settings.printers);
    const std::string printer = settings.actSetting(AppSettingType::Printer);
    // Sent even if the same printer stays active, because its values may have been edited; an
    // empty name is skipped.
    if (!printer.empty())
        settings.actSettingChanged(AppSettingType::Printer, printer);
    if (!mApp.saveSettings({}, false)) {
        log::error("The settings could not be saved after the settings dialog closed");
        mApp.showGeneralMessagePopup(
            QStringLiteral("SETTINGS NOT SAVED"),
            QStringLiteral("The settings could not be written to the settings folder. Your changes stay in effect "
                           "until the program ends; the settings file on disk was left as it was."),
            {QStringLiteral("OK")});
    }
}

} // namespace tarn::app
