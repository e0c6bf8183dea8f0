/*
 * Judges a name by its syntax first and then against the store, giving the reason as text. An
 * empty reason means the name is accepted, which is all validateName tests.
 */
#include "tarnAppCore/propertyItems/SettingNameValidator.h"

#include "tarnAppCore/project/ObjectNameGenerator.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {

SettingNameValidator::SettingNameValidator(QObject& parent, AppSettings& settings, AppSettingType type)
    : NameValidatorBase(parent)
    , mSettings(settings)
    , mType(type)
{ }

bool SettingNameValidator::validateName(const QString& name) const
{
    return refusalReason(name).isEmpty();
}

QString SettingNameValidator::resolvedName(const QString& name) const
{
    // The store is asked on each call, so settings added since the last one count.
    return QString::fromStdString(
        ObjectNameGenerator::resolveNameIn(mSettings.settingNames(mType, false), name.toStdString()));
}

QString SettingNameValidator::refusalReason(const QString& name) const
{
    QString reason = syntaxRefusal(name);
    // A name with a syntax fault is not looked up.
    if (reason.isEmpty() && mSettings.hasSetting(mType, name.toStdString()))
        reason = takenRefusal(name);
    return reason;
}

} // namespace tarn::app
