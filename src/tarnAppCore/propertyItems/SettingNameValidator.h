#pragma once

#include "tarnAppCore/propertyItems/NameValidatorBase.h"
#include "tarnAppCore/settings/AppSettingType.h"

namespace tarn::app {

class AppSettings;

// The names of new settings of one type: taken are the names of the store's user settings of that
// type, compared exactly (case and blanks count). The store outlives the validator.
class SettingNameValidator : public NameValidatorBase {
    Q_OBJECT
public:
    SettingNameValidator(QObject& parent, AppSettings& settings, AppSettingType type);

    bool validateName(const QString& name) const override;
    QString resolvedName(const QString& name) const override;
    QString refusalReason(const QString& name) const override;

private:
    AppSettings& mSettings;
    AppSettingType mType;
};

} // namespace tarn::app
