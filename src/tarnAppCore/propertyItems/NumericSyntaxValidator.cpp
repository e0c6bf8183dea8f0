#include "tarnAppCore/propertyItems/NumericSyntaxValidator.h"

#include "tarnAppCore/propertyItems/NumberTextSyntax.h"
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"

namespace tarn::app {

namespace {

// The texts that pass without a numeric item: those every kind accepts, checked as an integer
// text that is no number.
bool acceptableWithoutItem(const QString& input)
{
    const QString lower = input.toLower();
    if (lower.isEmpty() || lower == QLatin1String("-") || lower == QLatin1String("+") || lower == QLatin1String("."))
        return true;
    return lower.endsWith(QLatin1String("inf")) || lower.endsWith(QLatin1String("infinity"));
}

} // namespace

NumericSyntaxValidator::NumericSyntaxValidator(QObject* parent)
    : QValidator(parent)
{ }

QValidator::State NumericSyntaxValidator::validate(QString& input, int&) const
{
    const auto* item = qobject_cast<const NumericPropertyItem*>(parent());
    const bool acceptable = item != nullptr ? isNumberTextAcceptable(input, item->type() == PropertyItemType::Int)
                                            : acceptableWithoutItem(input);
    if (acceptable)
        return Acceptable;
    Q_EMIT const_cast<NumericSyntaxValidator*>(this)->validationFailed();
    return Invalid;
}

void NumericSyntaxValidator::fixup(QString&) const { }

} // namespace tarn::app
