/*
 * Judges a name by its syntax first and then against the registry's strategies; an empty reason
 * means the name is accepted. Suggestions and refusals draw on the same list of names, so both
 * follow the registry's current state.
 */
#include "tarnAppCore/propertyItems/StrategyNameValidator.h"

#include "tarnAppCore/project/ObjectNameGenerator.h"
#include "tarnAppCore/project/SequenceIdHandler.h"

namespace tarn::app {

StrategyNameValidator::StrategyNameValidator(QObject& parent, SequenceIdHandler& handler)
    : NameValidatorBase(parent)
    , mHandler(handler)
{ }

bool StrategyNameValidator::validateName(const QString& name) const
{
    return refusalReason(name).isEmpty();
}

QString StrategyNameValidator::resolvedName(const QString& name) const
{
    return QString::fromStdString(
        ObjectNameGenerator::resolveNameIn(SequenceIdHandler::entryNames(mHandler.strategies()), name.toStdString()));
}

QString StrategyNameValidator::refusalReason(const QString& name) const
{
    QString reason = syntaxRefusal(name);
    // The syntax reason takes precedence over the taken one.
    if (!reason.isEmpty())
        return reason;
    // Converted once, then compared exactly: "Infill" and "infill" are different names.
    const std::string text = name.toStdString();
    for (const std::string& taken : SequenceIdHandler::entryNames(mHandler.strategies()))
        if (taken == text)
            return takenRefusal(name);
    return {};
}

} // namespace tarn::app
