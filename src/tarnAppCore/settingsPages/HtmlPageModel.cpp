/*
 * Passes the page type on to WizardPageModel and takes over the text by move.
 */
#include "tarnAppCore/settingsPages/HtmlPageModel.h"

namespace tarn::app {

HtmlPageModel::HtmlPageModel(QObject& parent, SettingsWizard& wizard, WizardPageType type, QString text)
    : WizardPageModel(&parent, wizard, type), mText(std::move(text))
{
}

} // namespace tarn::app
