/*
 * Builds the note in two steps: the postfix becomes plain text with a space before it, then the
 * two open flags choose the sentence. The number given for an open end is not used.
 */
#include "tarnAppCore/propertyItems/RangeNote.h"

#include "tarnAppCore/propertyItems/DisplayText.h"

namespace tarn::app {

namespace {

QString numberText(double value, int decimals)
{
    QString text = fixedText(value, decimals);
    // Zeros are dropped only when there is a decimal point, so "100" stays whole, while "2.50"
    // becomes "2.5" and "3.00" becomes "3".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

QString plainUnitText(const QString& postfix)
{
    QString text = postfix;
    text.replace(QStringLiteral("&micro;"), QStringLiteral("\u00b5"));
    text.replace(QStringLiteral("&deg;"), QStringLiteral("\u00b0"));
    // Comes after the other entities, so "&amp;deg;" ends as the text "&deg;" and not as a degree
    // sign.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("<sup>2</sup>"), QStringLiteral("\u00b2"));
    text.replace(QStringLiteral("<sup>3</sup>"), QStringLiteral("\u00b3"));
    return text;
}

QString rangeNoteText(double low, bool lowOpen, double high, bool highOpen, int decimals, const QString& postfix)
{
    const QString unit = plainUnitText(postfix);
    const QString suffix = unit.isEmpty() ? QString() : QStringLiteral(" ") + unit;
    // All arguments go into one arg call, so a percent sign in the unit is not taken for a
    // placeholder.
    if (!lowOpen && !highOpen)
        return QStringLiteral("From %1 to %2%3").arg(numberText(low, decimals), numberText(high, decimals), suffix);
    if (!lowOpen)
        return QStringLiteral("At least %1%2").arg(numberText(low, decimals), suffix);
    if (!highOpen)
        return QStringLiteral("At most %1%2").arg(numberText(high, decimals), suffix);
    return {};
}

} // namespace tarn::app
