#pragma once

#include <QString>
#include <QVariant>

#include "tarnAppCore/settingsPages/WizardPageModel.h"

namespace tarn::app {

class NewSettingPageModelBase;
class TreeDataObjectBase;

// A wizard page that edits a setting the wizard is making: it shows why a name or the Finish was
// refused, and finds the wizard's other pages by their type.
class EditingWizardPageModel : public SettingsWizardPageModel {
    Q_OBJECT
    Q_PROPERTY(QString refusalText READ refusalText NOTIFY refusalTextChanged)

public:
    EditingWizardPageModel(QObject* parent, SettingsWizard& wizard, AppSettings& settings, AppSettingType settingType,
                           WizardPageType type);

    // A refusal keeps the wizard open.
    bool okAccepted() const override { return mRefusalText.isEmpty(); }

    const QString& refusalText() const { return mRefusalText; }
    void setRefusalText(const QString& text);

    // The wizard's first page of that type as a T, or null.
    template <typename T>
    T* findPage(WizardPageType type) const
    {
        return dynamic_cast<T*>(pageOfType(type));
    }
    WizardPageModel* pageOfType(WizardPageType type) const;
    // The template list of the wizard (the first page of that type), or null.
    NewSettingPageModelBase* templatePage(WizardPageType type) const;

    // The entry of the template list that the page last took its values from; null before.
    TreeDataObjectBase* lastTemplateItem() const { return mLastTemplateItem; }

Q_SIGNALS:
    void refusalTextChanged();

protected:
    enum class TemplateChoice { None, Same, Changed };
    // Takes the template list's choice as the one the page takes its values from, telling whether
    // it is another than last time; None, logged, without the list or a choice.
    TemplateChoice takeTemplateChoice(WizardPageType listType, const char* listName);

    // The name field takes a typed text only when the name may be given; the refusal is shown.
    bool onValidateName(QVariant name);

private:
    QString mRefusalText;
    TreeDataObjectBase* mLastTemplateItem = nullptr;
};

} // namespace tarn::app
