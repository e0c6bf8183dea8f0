#include "tarnAppCore/qmlModels/ComboTreeFilterValidator.h"

namespace tarn::app {

QValidator::State ComboTreeFilterValidator::validate(QString&, int&) const
{
    return Acceptable;
}

void ComboTreeFilterValidator::fixup(QString&) const {}

} // namespace tarn::app
