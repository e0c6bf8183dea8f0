#pragma once

#include <QString>

#include "tarnAppCore/settingsPages/WizardPageModel.h"

namespace tarn::app {

// A wizard page that shows an HTML text (the start-up welcome, the plain HTML page). The text is
// fixed once the page is made.
class HtmlPageModel : public WizardPageModel {
    Q_OBJECT
    Q_PROPERTY(QString text READ text CONSTANT)

public:
    HtmlPageModel(QObject& parent, SettingsWizard& wizard, WizardPageType type = WizardPageType_Html,
                  QString text = QString());

    const QString& text() const { return mText; }

private:
    QString mText;
};

} // namespace tarn::app
