/*
 * Judges an integer field's text while it is being typed, so a mere "-" already passes.
 */
#include "tarnAppCore/propertyItems/IntValidator.h"

#include "tarnAppCore/propertyItems/NumberTextSyntax.h"

namespace tarn::app {

IntValidator::IntValidator(QObject* parent)
    : QValidator(parent)
{ }

QValidator::State IntValidator::validate(QString& input, int&) const
{
    if (isNumberTextAcceptable(input, true))
        return Acceptable;
    // validate is const by QValidator's signature, while the signal is a non-const member.
    Q_EMIT const_cast<IntValidator*>(this)->validationFailed();
    return Invalid;
}

void IntValidator::fixup(QString&) const { }

} // namespace tarn::app
