/*
 * Judges number text in a single pass: it is either Acceptable or refused with a signal.
 */
#include "tarnAppCore/propertyItems/DecimalValidator.h"

#include "tarnAppCore/propertyItems/NumberTextSyntax.h"

namespace tarn::app {

DecimalValidator::DecimalValidator(QObject* parent)
    : QValidator(parent)
{ }

QValidator::State DecimalValidator::validate(QString& input, int&) const
{
    if (isNumberTextAcceptable(input, false))
        return Acceptable;
    // QValidator declares validate const, while emitting needs a non-const object, hence the cast.
    Q_EMIT const_cast<DecimalValidator*>(this)->validationFailed();
    return Invalid;
}

void DecimalValidator::fixup(QString&) const { }

} // namespace tarn::app
