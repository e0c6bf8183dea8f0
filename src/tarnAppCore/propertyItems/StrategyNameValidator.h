#pragma once

#include "tarnAppCore/propertyItems/NameValidatorBase.h"

namespace tarn::app {

class SequenceIdHandler;

// The names of new strategies: taken are the names of the strategy registry's strategies, read
// through the registry each time. The registry outlives the validator.
class StrategyNameValidator : public NameValidatorBase {
    Q_OBJECT
public:
    StrategyNameValidator(QObject& parent, SequenceIdHandler& handler);

    bool validateName(const QString& name) const override;
    QString resolvedName(const QString& name) const override;
    QString refusalReason(const QString& name) const override;

private:
    SequenceIdHandler& mHandler;
};

} // namespace tarn::app
