#pragma once

#include <QObject>

#include "tarnAppCore/qmlModels/AppEnums.h"

namespace tarn::app {

class QuickStartPageModel;
class SettingsWizard;

// The pages of the quick start guide, one per page type from "Open Files" to "GCode".
class QuickStartPageFactory {
public:
    QuickStartPageFactory() = delete;

    // The page of the type under the parent, or null (logged) for a type that is not a tour page.
    static QuickStartPageModel* createPage(WizardPageType type, QObject& parent, SettingsWizard& wizard);
};

} // namespace tarn::app
