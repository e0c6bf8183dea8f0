#include "tarnAppCore/propertyItems/NumberTextSyntax.h"

#include <QRegularExpression>

namespace tarn::app {

namespace {

// A sign, then a beginning of "infinity".
bool isInfinityBeginning(const QString& lower)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?i(n(f(i(n(i(ty?)?)?)?)?)?)?$"));
    return pattern.match(lower).hasMatch();
}

// A sign, a mantissa with at least one digit and a started exponent, or a sign and a lone point.
bool isFloatBeginning(const QString& lower)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?((\\d+\\.?\\d*|\\.\\d+)(e[+-]?)?|\\.)$"));
    return pattern.match(lower).hasMatch();
}

} // namespace

bool isNumberTextAcceptable(const QString& text, bool integer)
{
    const QString lower = text.toLower();
    if (lower.isEmpty() || lower == QLatin1String("-") || lower == QLatin1String("+") || lower == QLatin1String("."))
        return true;
    if (lower.endsWith(QLatin1String("inf")) || lower.endsWith(QLatin1String("infinity")))
        return true;
    bool parsed = false;
    if (integer)
        lower.toInt(&parsed, 10);
    else
        lower.toFloat(&parsed);
    if (parsed)
        return true;
    return isInfinityBeginning(lower) || (!integer && isFloatBeginning(lower));
}

} // namespace tarn::app
