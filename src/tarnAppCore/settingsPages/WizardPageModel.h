#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "core/DynamicArray.h"
#include "tarnAppCore/qmlModels/AppEnums.h"
#include "tarnAppCore/settings/AppSettingType.h"

namespace tarn::app {

class AppSettings;
class NameValidatorBase;
class PropertyItem;
class PropertyItemListModel;
class SettingsWizard;

// One page of the settings wizard: its name, its width factor, the property list its view shows
// and the handlers of the wizard's buttons, which the wizard calls on the active page (Cancel on
// every page). The wizard owns its pages.
class WizardPageModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant propertyItemListModel READ propertyItemListModelVariant NOTIFY propertyItemListModelChanged)
    Q_PROPERTY(QString propertyItemListTitle READ propertyItemListTitle NOTIFY propertyItemListTitleChanged)
    Q_PROPERTY(QString pageName READ pageName NOTIFY pageNameChanged)
    Q_PROPERTY(int pageType READ pageTypeInt CONSTANT)
    Q_PROPERTY(float widthMult READ widthMult CONSTANT)

public:
    WizardPageModel(QObject* parent, SettingsWizard& wizard, WizardPageType type);
    ~WizardPageModel() override;

    // Each time the page becomes the active one.
    virtual void activate();
    // The item of that name among the page's items (categories searched too), or null.
    virtual PropertyItem* getProperty(const QString& name) const;
    // Every item back to its default.
    virtual void resetPropertyValues();
    virtual QVariant propertyItemListModelVariant() const;
    virtual void onOKPressed();
    // After onOKPressed: whether the wizard may close (a page keeps it open to show a refusal).
    virtual bool okAccepted() const { return true; }
    virtual void onBackPressed();
    virtual void onNextPressed();
    virtual void onCancelPressed();
    virtual void updateProperties(bool update);

    SettingsWizard& wizard() const { return mWizard; }
    PropertyItemListModel* propertyItemListModel() const { return mPropertyItemListModel; }
    WizardPageType pageType() const { return mPageType; }
    int pageTypeInt() const { return static_cast<int>(mPageType); }
    float widthMult() const { return mWidthMult; }
    void setWidthMult(float mult) { mWidthMult = mult; }
    const QString& pageName() const { return mPageName; }
    void setPageName(const QString& name);
    const QString& propertyItemListTitle() const { return mPropertyItemListTitle; }
    void setPropertyItemListTitle(const QString& title);

Q_SIGNALS:
    void propertyItemListModelChanged();
    void propertyItemListTitleChanged();
    void pageNameChanged();

private:
    SettingsWizard& mWizard;
    PropertyItemListModel* mPropertyItemListModel = nullptr;
    WizardPageType mPageType;
    float mWidthMult = 1.0f;
    QString mPageName;
    QString mPropertyItemListTitle;
};

// A wizard page bound to the settings store and one setting type, with an optional validator of
// the names of the settings it makes.
class SettingsWizardPageModel : public WizardPageModel {
    Q_OBJECT
public:
    SettingsWizardPageModel(QObject* parent, SettingsWizard& wizard, AppSettings& settings, AppSettingType settingType,
                            WizardPageType type);

    // Off: every name the syntax allows is taken (the first start, where nothing can clash).
    void setUseNameValidation(bool use) { mUseNameValidation = use; }
    bool useNameValidation() const { return mUseNameValidation; }
    // The name may be given to a new setting of the page's type.
    bool nameAccepted(const QString& name) const;
    // A free name for it (the name itself while checking is off).
    QString freeName(const QString& name) const;
    // Why the name is refused, empty when it is not.
    QString refusalReason(const QString& name) const;
    // "0.4", "0.25", "1.8": two significant digits.
    QString numberToString(float value) const;

    AppSettings& appSettings() const { return mSettings; }
    AppSettingType settingType() const { return mSettingType; }

protected:
    void setNameValidator(NameValidatorBase* validator) { mNameValidator = validator; }
    NameValidatorBase* nameValidator() const { return mNameValidator; }

private:
    AppSettings& mSettings;
    AppSettingType mSettingType;
    NameValidatorBase* mNameValidator = nullptr;
    bool mUseNameValidation = true;
};

} // namespace tarn::app
